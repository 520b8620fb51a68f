// NDB (section 14) and the marker beacons IM, MM and OM (section 16).
// Record layouts as byte offsets, for the compiler, veskar-dump and veskar-import.
#pragma once

#include "fields/numeric_fields.h"
#include "format/bgl_format.h"

#include <cstdint>
#include <cstring>

// NdbRecord, 42 bytes.
inline constexpr int ndb_size = 42;
inline constexpr int ndb_type = 0;       // 4
inline constexpr int ndb_khz = 1;        // 16-bit: whole kHz in packed decimal
inline constexpr int ndb_tenths = 3;     // tenths of a kHz
inline constexpr int ndb_latitude = 4;   // Coord24
inline constexpr int ndb_longitude = 7;  // Coord24
inline constexpr int ndb_elevation = 10; // 16-bit
inline constexpr int ndb_range = 12;     // parameter 1, low 8 bits
inline constexpr int ndb_ident = 13;     // 5-character ident field
inline constexpr int ndb_name = 18;      // 24-character name field
inline constexpr int ndb_ident_width = 5;
inline constexpr int ndb_name_width = 24;
inline constexpr IntegerField ndb_range_field{8, FieldSign::unsigned_value};
inline constexpr IntegerField ndb_elevation_field{16, FieldSign::signed_value};
// Four packed decimal digits: the whole kHz up to 9999.
inline constexpr IntegerField ndb_khz_field{16, FieldSign::unsigned_value};
// The tenths of a kHz: the digit right after the first point of the frequency's token.
inline int ndb_tenths_of(const char* frequency) {
    const char* point = std::strchr(frequency, '.');
    return point == nullptr ? 0 : digit_value(point[1]);
}
// The band that NDBs send on, in whole kHz.
inline constexpr int lowest_ndb_khz = 190;
inline constexpr int highest_ndb_khz = 1750;

// An airport's locator NDBs, out on the approach to each end of a runway (some 4 km
// before its threshold), share a frequency by design as its localizers do: two NDBs on
// one frequency this close together are taken as one airport's.
inline constexpr double one_airport_locators_m = 15000.0;

// MarkerRecord, 11 bytes.
inline constexpr int marker_size = 11;
inline constexpr int marker_type = 0;      // 4 inner, 5 middle, 6 outer
inline constexpr int marker_length = 1;    // 11
inline constexpr int marker_latitude = 2;  // Coord24
inline constexpr int marker_longitude = 5; // Coord24
inline constexpr int marker_elevation = 8; // 16-bit; 10 stays zero
inline constexpr IntegerField marker_elevation_field{16, FieldSign::signed_value};
inline constexpr ZeroSpan marker_zero_spans[] = {{10, 1}};
