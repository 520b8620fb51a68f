// ATIS: the record of section 13.
// Record layouts as byte offsets, for the compiler, veskar-dump and veskar-import.
#pragma once

#include "format/bgl_format.h"

#include <cstdint>

inline constexpr int atis_head_size = 16;
inline constexpr int atis_message_limit = 255;
inline constexpr int atis_type = 0;      // 4
inline constexpr int atis_frequency = 1; // 16-bit, four packed decimal digits
inline constexpr int atis_latitude = 3;  // Coord24
inline constexpr int atis_longitude = 6; // Coord24
inline constexpr int atis_half = 9;      // parameter 1 halved, low 8 bits
inline constexpr int atis_length = 10;   // 16-bit: message length + 17
inline constexpr int atis_small_1 = 12;  // parameters 5..8, low 8 bits each
inline constexpr int atis_message = 16;
// Parameter 1 is taken as a signed 16-bit number and stored halved in 8 bits.
inline constexpr IntegerField atis_taken_field{16, FieldSign::signed_value};
inline constexpr IntegerField atis_half_field{8, FieldSign::either};
inline constexpr IntegerField atis_small_field{8, FieldSign::either}; // parameters 5..8
