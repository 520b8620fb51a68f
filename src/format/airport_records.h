// LOC_AREA and LOC_AIRPORT: the records of section 11.
// Record layouts as byte offsets, for the compiler, veskar-dump and veskar-import.
#pragma once

#include "format/bgl_format.h"

#include <cstdint>

// AreaRecord, 29 bytes.
inline constexpr int area_size = 29;
inline constexpr int area_type = 0;        // 1
inline constexpr int area_constant_28 = 1; // 16-bit
inline constexpr int area_length = 3;      // 16-bit, 29
inline constexpr int area_name = 7;        // 20-character name field; 27..28 stay zero
inline constexpr int area_name_width = 20;
inline constexpr std::uint16_t area_constant = 28; // at area_constant_28
inline constexpr ZeroSpan area_zero_spans[] = {{5, 2}, {27, 2}};

// AirportRecord, 68 bytes.
inline constexpr int airport_size = 68;
inline constexpr int airport_type = 0;      // 3
inline constexpr int airport_length = 1;    // 16-bit, 68
inline constexpr int airport_latitude = 3;  // 32-bit, full form
inline constexpr int airport_longitude = 7; // 32-bit, full form
inline constexpr int airport_altitude = 11; // 32-bit, metres with 8 fraction bits
inline constexpr int airport_heading = 15;  // 16-bit angle
inline constexpr int airport_com = 17;      // 16-bit, packed decimal as written in hexadecimal
inline constexpr int airport_nav_1 = 19;    // 16-bit, hexadecimal
inline constexpr int airport_course_1 = 21; // 16-bit, decimal
inline constexpr int airport_nav_2 = 23;    // 16-bit, hexadecimal
inline constexpr int airport_course_2 = 25; // 16-bit, decimal
inline constexpr int airport_name = 27;     // 40-character name field; 67 stays zero
inline constexpr int airport_name_width = 40;
inline constexpr ZeroSpan airport_zero_spans[] = {{67, 1}};
// The COM and NAV frequencies are packed decimal written in hexadecimal; the courses
// are degrees, of either sign.
inline constexpr IntegerField airport_frequency_field{16, FieldSign::either};
inline constexpr IntegerField airport_course_field{16, FieldSign::either};
// The altitude in 1/256 m, a signed 32-bit field.
inline constexpr double airport_altitude_scale = 256.0;
