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

// The RunwayRecord's place in the block: behind the position and the two constant
// records, and ahead of the closing one.
inline constexpr int runway_record_offset =
    position_size + sizeof runway_header_record + sizeof runway_length_record;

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
inline constexpr ZeroSpan runway_zero_spans[] = {{1, 3}, {8, 2}, {14, 2}, {32, 8}};
static_assert(runway_record_offset + runway_size + sizeof runway_closing_record ==
              runway_block_size);

// The word behind the elevation: the simulator reads the whole metres as a signed 32-bit
// count at 16..19, so the upper word carries the sign, and a runway below sea level
// stays below it.
inline constexpr std::uint32_t runway_elevation_sign_word(std::int32_t elevation) {
    return elevation < 0 ? 0xFFFFu : 0u;
}

// The identifier: the runway's number in the low six bits, its side above them (64 for
// L, 128 for R, 192 for C).
enum class RunwaySide : std::uint8_t { none, left, right, centre };

struct RunwayDesignator {
    int number;
    RunwaySide side;
};

inline constexpr int runway_number_bits = 6;
// The numbers painted on a runway's ends: 10 degrees a number, 36 for north.
inline constexpr int highest_runway_number = 36;
inline constexpr double degrees_per_runway_number = 10.0;

inline constexpr bool is_runway_number(int number) {
    return number >= 1 && number <= highest_runway_number;
}

inline constexpr int runway_side_value(RunwaySide side) {
    return static_cast<int>(side) << runway_number_bits;
}

inline constexpr RunwayDesignator runway_designator(std::int64_t ident) {
    return {static_cast<int>(ident & ((1 << runway_number_bits) - 1)),
            static_cast<RunwaySide>((ident >> runway_number_bits) & 3)};
}

// The other end of a runway: 27L for 09R, 36 for 18.
inline constexpr RunwayDesignator opposite_designator(RunwayDesignator end) {
    const RunwaySide side = end.side == RunwaySide::left    ? RunwaySide::right
                            : end.side == RunwaySide::right ? RunwaySide::left
                                                            : end.side;
    constexpr int half_turn = highest_runway_number / 2;
    return {(end.number + half_turn - 1) % highest_runway_number + 1, side};
}

// The side that a letter names (upper case), RunwaySide::none for any other.
inline constexpr RunwaySide runway_side_of_letter(char letter) {
    return letter == 'L'   ? RunwaySide::left
           : letter == 'R' ? RunwaySide::right
           : letter == 'C' ? RunwaySide::centre
                           : RunwaySide::none;
}

// "L", "R", "C" or "".
inline constexpr const char* runway_side_letter(RunwaySide side) {
    constexpr const char* letters[] = {"", "L", "R", "C"};
    return letters[static_cast<int>(side) & 3];
}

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
inline constexpr int group_size = 12;
static_assert(runway_group_2 == runway_group_1 + group_size);

inline constexpr std::uint16_t group_constant = 30;
// Group 2 holds the negatives of group 1's offsets.
inline constexpr int runway_groups[2] = {runway_group_1, runway_group_2};
inline constexpr int group_end_sign[2] = {1, -1};

// The lights' place beside and along the runway, from its length and width taken
// signed and the group's end sign.
inline constexpr std::int32_t vasi_side_offset(std::int32_t width, int end_sign) {
    return -end_sign * (width / 2 + 50);
}
inline constexpr std::int32_t vasi_along_offset(std::int32_t length, int end_sign) {
    return end_sign * (200 - length / 2);
}

// The VASI count: any value of either sign is kept, but only 1..127 (the byte taken
// signed) stores the angle and the lights' position.
inline constexpr IntegerField group_count_field{8, FieldSign::either};

inline bool stores_vasi(std::uint32_t count) {
    return signed_in(group_count_field, count) > 0;
}
