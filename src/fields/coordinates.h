// Latitudes and longitudes in the simulator's units. A token is written as D, D:M or
// D:M:S (any ":" may be "'"), each number decimal with an optional e/E exponent.
//
//   latitude:  signed 32-bit, 90 degrees = 1280224000 units (1/128 m)
//   longitude: signed 32-bit, 90 degrees = 2^30 units, wrapping around the circle
//
// Text that does not begin with a number gives 0.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr double latitude_units_per_90 = 1280224000.0;
inline constexpr double longitude_units_per_90 = 1073741824.0;
inline constexpr double latitude_units_per_degree = latitude_units_per_90 / 90.0;
inline constexpr double longitude_units_per_degree = longitude_units_per_90 / 90.0;

std::int32_t parse_latitude(const char* text);
std::int32_t parse_longitude(const char* text);

// The same conversion for any units per 90 degrees, through the general chain of
// extended-precision operations alone: the quicker reading of the common forms in
// parse_latitude and parse_longitude gives the same on every text.
std::int32_t parse_coordinate_in_general(const char* text, double units_per_90);

// The numbers of a token as the conversions scan it, "%lf:%lf:%lf" with "'" read as ":":
// minutes and seconds are 0.0 when they are not written. The position is negative when
// the degrees are below zero or the text begins with "-", so that -0:30 is negative
// although its degrees are -0.0; the signs of the minutes and seconds are not looked at.
struct PositionScan {
    double degrees;
    double minutes;
    double seconds;
    bool negative;
};

// The scan that both conversions read a token with (parse_latitude and parse_longitude
// read the common forms more quickly, with the same result). Gives the end of what it
// reads, or nullptr when the text does not begin with a number. A ":" after a number is
// matched by the scan even when no number follows it, and so lies inside what is read.
const char* scan_position(const char* text, PositionScan* scan);

// What the scan of a coordinate gives the checks: the count of the token's first
// characters it reads (0 when the token does not begin with a number) and the position
// in degrees with the conversion's sign (-0:30 is -0.5), summed in plain double
// arithmetic in the conversion's order: for range checks, not bit for bit the value the
// conversions scale into units.
struct PositionReading {
    double degrees;
    std::size_t length;
};
PositionReading read_position(const char* token);

// A coordinate token read once, for a line that is both checked and compiled: the units
// of parse_latitude or parse_longitude, and the position of read_position.
struct CoordinateReading {
    std::int32_t units;
    PositionReading position;
};
CoordinateReading read_latitude(const char* token);
CoordinateReading read_longitude(const char* token);
