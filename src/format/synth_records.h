// SYNTH and BLOCK: the records of the synthetic-scenery sections 1..6.
// Record layouts as byte offsets, for the compiler, veskar-dump and veskar-import.
#pragma once

#include "format/bgl_format.h"

#include <cstdint>

// SynthHeader, 7 bytes.
inline constexpr int synth_header_size = 7;
inline constexpr int synth_type = 0;        // 0x16, never 0: a zero ends the header list
inline constexpr int synth_value = 1;       // 16-bit
inline constexpr int synth_data_offset = 3; // 32-bit: the entry's block list in the section
inline constexpr IntegerField synth_value_field{16, FieldSign::either};
// The level is not stored: taken as a signed 16-bit number, 1..6 picks the section.
inline constexpr IntegerField synth_level_field{16, FieldSign::signed_value};

// BlockRecord, 10 bytes.
inline constexpr int block_size = 10;
inline constexpr int block_type = 0;              // 4
inline constexpr int block_column = 1;            // 16-bit, decimal
inline constexpr int block_seed_low = 3;          // 8-bit, hexadecimal
inline constexpr int block_seed_high = 4;         // 8-bit, hexadecimal
inline constexpr int block_class = 5;             // 16-bit, hexadecimal
inline constexpr int block_altitude_fraction = 7; // always zero
inline constexpr int block_altitude = 8;          // 16-bit whole metres
inline constexpr IntegerField block_column_field{16, FieldSign::either};
inline constexpr IntegerField block_seed_field{8, FieldSign::either}; // each of the two bytes
inline constexpr IntegerField block_class_field{16, FieldSign::either};
inline constexpr IntegerField block_altitude_field{16, FieldSign::either};
