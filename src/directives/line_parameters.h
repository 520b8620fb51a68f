// How a handler reads its parameters: from the tokens, converting each, in a plain
// compile; from the readings of the checks, which have converted each already, when
// they ran on the line. Handlers are written once for either kind of line.
#pragma once

#include "base/tokens.h"
#include "directives/script_checks.h"
#include "fields/coordinates.h"
#include "fields/numeric_fields.h"

#include <cstdint>

// A line that the checks have read.
struct CheckedLine {
    const TokenTable& tokens;
    const LineReadings& readings;
};

inline char* token_at(const TokenTable& line, int k) {
    return line.token[k];
}
inline char* token_at(const CheckedLine& line, int k) {
    return line.tokens.token[k];
}

// A decimal integer (parse_integer).
inline std::int32_t integer_at(const TokenTable& line, int k) {
    return parse_integer(line.token[k]);
}
inline std::int32_t integer_at(const CheckedLine& line, int k) {
    return line.readings.of[k].value;
}

// A hexadecimal integer (parse_hex), and the whole kHz of an NDB frequency.
inline std::int32_t hex_at(const TokenTable& line, int k) {
    return parse_hex(line.token[k]);
}
inline std::int32_t hex_at(const CheckedLine& line, int k) {
    return line.readings.of[k].value;
}

// A real number (parse_real).
inline double real_at(const TokenTable& line, int k) {
    return parse_real(line.token[k]);
}
inline double real_at(const CheckedLine& line, int k) {
    return line.readings.of[k].real;
}

// An angle (parse_angle).
inline std::uint16_t angle_at(const TokenTable& line, int k) {
    return parse_angle(line.token[k]);
}
inline std::uint16_t angle_at(const CheckedLine& line, int k) {
    return angle_of_degrees(line.readings.of[k].real);
}

// A latitude and a longitude in units (parse_latitude, parse_longitude).
inline std::int32_t latitude_at(const TokenTable& line, int k) {
    return parse_latitude(line.token[k]);
}
inline std::int32_t latitude_at(const CheckedLine& line, int k) {
    return line.readings.of[k].value;
}
inline std::int32_t longitude_at(const TokenTable& line, int k) {
    return parse_longitude(line.token[k]);
}
inline std::int32_t longitude_at(const CheckedLine& line, int k) {
    return line.readings.of[k].value;
}
