// The scenery as typed records: one plain struct for each kind of record, holding its
// values as the file stores them (the file's units and forms), and the place on a
// script line it came from (0 for a record read from a file). The tools read and write
// these; the layouts and rules that turn them into bytes are beside them in src/format.
#pragma once

#include "format/airport_records.h"
#include "format/beacon_records.h"
#include "format/nav_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Where a record's line stood in its script: 0 and 0 for a record read from a file.
struct SourcePlace {
    int line = 0;
    int column = 0;
};

// SCENERY: the header's world-set word and bounds.
struct SceneryHeaderValues {
    std::uint16_t world = 0;
    std::int32_t north = 0; // metre form
    std::int32_t south = 0; // metre form
    std::int32_t east = 0;  // full form
    std::int32_t west = 0;  // full form
    SourcePlace place;
};

// LAT_RANGE: the band of the range prefix, in high-word form.
struct RangePrefixValues {
    std::int16_t south = 0;
    std::int16_t north = 0;
    SourcePlace place;
};

struct AreaValues {
    std::array<char, area_name_width> name{};
    SourcePlace place;
};

struct AirportValues {
    std::int32_t latitude = 0;  // full form
    std::int32_t longitude = 0; // full form
    std::int32_t altitude = 0;  // 1/256 m
    std::uint16_t heading = 0;  // 1/65536 of a circle
    std::uint16_t com = 0;      // four packed digits behind the leading 1; 0 for none
    std::uint16_t nav_1 = 0;    // the same
    std::int16_t course_1 = 0;  // degrees
    std::uint16_t nav_2 = 0;
    std::int16_t course_2 = 0;
    std::array<char, airport_name_width> name{};
    SourcePlace place;
};

// The lights and VASI of one end of a runway.
struct RunwayEndValues {
    std::array<std::uint8_t, 3> digits{};
    std::int8_t vasi_count = 0;
    std::uint16_t vasi_angle = 0; // 1/65536 of a circle
};

struct RunwayValues {
    std::uint8_t power = 0;
    std::int32_t latitude = 0;  // metre form
    std::int32_t longitude = 0; // full form
    std::int16_t elevation = 0; // metres
    std::uint16_t heading = 0;  // 1/65536 of a circle, true
    std::int16_t length = 0;    // feet
    std::int16_t width = 0;     // feet
    std::uint8_t markings = 0;
    std::uint8_t ident = 0; // the number, + 64 L, + 128 R, + 192 C
    std::uint16_t surface = 0;
    std::uint16_t lights = 0;
    std::array<RunwayEndValues, 2> ends{};
    SourcePlace place;
};

// VOR and ILS; the course and glide slope are an ILS's only.
struct StationValues {
    bool ils = false;
    std::uint8_t range = 0;      // 2048 m steps
    std::int32_t latitude = 0;   // Coord24
    std::int32_t longitude = 0;  // Coord24
    std::int16_t elevation = 0;  // metres
    std::uint16_t variation = 0; // 1/65536 of a circle
    int channel = 0;             // 0..199, which its frequency picks
    std::uint8_t flags = 0;
    std::array<char, station_ident_width> ident{};
    std::array<char, station_name_width> name{};
    std::uint16_t course = 0;      // 1/65536 of a circle
    std::uint16_t glide_slope = 0; // 131072 times the sine of the angle
    SourcePlace place;
};

struct AtisValues {
    std::int8_t half = 0;                // parameter 1, halved
    std::int32_t latitude = 0;           // Coord24
    std::int32_t longitude = 0;          // Coord24
    std::uint16_t frequency = 0;         // four packed digits behind the leading 1; 0 for none
    std::array<std::uint8_t, 4> small{}; // parameters 5..8
    std::string message;                 // the coded bytes, without the zero byte
    SourcePlace place;
};

struct NdbValues {
    std::uint8_t range = 0;     // 2048 m steps
    std::int32_t latitude = 0;  // Coord24
    std::int32_t longitude = 0; // Coord24
    std::int16_t elevation = 0; // metres
    std::uint16_t khz = 0;      // packed decimal whole kHz; with the tenths 0 for none
    std::uint8_t tenths = 0;
    std::array<char, ndb_ident_width> ident{};
    std::array<char, ndb_name_width> name{};
    SourcePlace place;
};

enum class MarkerKind : std::uint8_t { inner, middle, outer };

struct MarkerValues {
    MarkerKind kind = MarkerKind::inner;
    std::int32_t latitude = 0;  // Coord24
    std::int32_t longitude = 0; // Coord24
    std::int16_t elevation = 0; // metres
    SourcePlace place;
};

// A SYNTH line's entry: its section is its level.
struct SynthValues {
    int level = 0; // 1..6
    std::int16_t row = 0;
    std::uint32_t blocks_at = 0; // the entry's block list, from the section's start
    SourcePlace place;
};

struct BlockValues {
    int level = 0; // the section of its SYNTH entry
    std::int16_t column = 0;
    std::uint8_t seed_low = 0;
    std::uint8_t seed_high = 0;
    std::uint16_t class_and_status = 0;
    std::uint8_t altitude_fraction = 0; // zero in every record VESKAR writes
    std::int16_t altitude = 0;          // whole metres
    SourcePlace place;
};

using SceneryRecord = std::variant<AreaValues, AirportValues, RunwayValues, StationValues,
                                   AtisValues, NdbValues, MarkerValues, SynthValues, BlockValues>;

// A whole scenery: the header's values, the band when LAT_RANGE set one, and the
// records in file order.
struct Scenery {
    bool has_bounds = false;
    SceneryHeaderValues header;
    bool has_lat_range = false;
    RangePrefixValues lat_range;
    std::vector<SceneryRecord> records;
};

// A frequency field of four packed digits holds none when it is zero (LOC_AIRPORT's
// 0000): 100.00 MHz, which the digits would stand for, is no COM or NAV frequency.
inline constexpr bool is_no_packed_frequency(std::uint16_t packed) {
    return packed == 0;
}

// An NDB's frequency is none when its whole kHz and its tenths are zero.
inline constexpr bool is_no_ndb_frequency(std::uint16_t khz, std::uint8_t tenths) {
    return khz == 0 && tenths == 0;
}
