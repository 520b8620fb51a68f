// RUNWAY: the five records of a runway block in section 9.
// Record layouts as byte offsets, for the compiler, veskar-dump and veskar-import.
#pragma once

#include "format/bgl_format.h"
#include "format/record_bytes.h"

#include <cstdint>

inline constexpr int runway_block_size = 88;

// Position record, 12 bytes.
inline constexpr int position_size = 12;
inline constexpr int position_type = 0;      // 0x0B
inline constexpr int position_latitude = 1;  // 32-bit, metre form
inline constexpr int position_longitude = 5; // 32-bit, full form
inline constexpr int position_power = 9;     // parameter 1, low 8 bits
inline constexpr int position_block = 10;    // 16-bit, 88: the whole block

inline constexpr std::uint8_t runway_header_record[6] = {0x74, 0x00, 0x0A, 0x00, 0x18, 0x00};
inline constexpr std::uint8_t runway_length_record[4] = {0x0D, 0x00, 0x46, 0x00};
inline constexpr std::uint8_t runway_closing_record[2] = {0x22, 0x00};

// RunwayRecord, 64 bytes.
inline constexpr int runway_size = 64;
inline constexpr int runway_type = 0;       // 0x44
inline constexpr int runway_latitude = 4;   // 32-bit, metre form
inline constexpr int runway_longitude = 10; // 32-bit, full form
inline constexpr int runway_elevation = 16; // 16-bit metres; 14..19 read as a 16.32 fixed point
inline constexpr int runway_elevation_sign = 18;
inline constexpr int runway_heading = 20;  // 16-bit angle
inline constexpr int runway_length = 22;   // 16-bit, L
inline constexpr int runway_width = 24;    // 16-bit, W
inline constexpr int runway_markings = 26; // 8-bit, hexadecimal
inline constexpr int runway_ident = 27;    // 8-bit
inline constexpr int runway_lights = 28;   // 16-bit, parameter 11
inline constexpr int runway_surface = 30;  // 16-bit, parameter 10
inline constexpr int runway_group_1 = 40;
inline constexpr int runway_group_2 = 52;

inline constexpr IntegerField position_power_field{8, FieldSign::unsigned_value};
// The elevation is signed, and its sign fills the word behind it. The length and
// width are taken signed for the VASI offsets as well.
inline constexpr IntegerField runway_elevation_field{16, FieldSign::signed_value};
inline constexpr IntegerField runway_length_field{16, FieldSign::signed_value};
inline constexpr IntegerField runway_width_field{16, FieldSign::signed_value};
inline constexpr IntegerField runway_markings_field{8, FieldSign::either};
inline constexpr IntegerField runway_ident_field{8, FieldSign::unsigned_value};
inline constexpr IntegerField runway_surface_field{16, FieldSign::unsigned_value};
inline constexpr IntegerField runway_lights_field{16, FieldSign::unsigned_value};

// One group per runway end, offsets within the group.
inline constexpr int group_digits = 0;       // three digit values
inline constexpr int group_count = 3;        // 8-bit
inline constexpr int group_angle = 4;        // 16-bit angle
inline constexpr int group_side = 6;         // 16-bit
inline constexpr int group_along = 8;        // 16-bit
inline constexpr int group_constant_30 = 10; // 16-bit

// The VASI count: any value of either sign is kept, but only 1..127 (the byte taken
// signed) stores the angle and the lights' position.
inline constexpr IntegerField group_count_field{8, FieldSign::either};

inline bool stores_vasi(std::uint32_t count) {
    return signed_in(group_count_field, count) > 0;
}
