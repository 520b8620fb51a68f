// How much of a token each field conversion reads: the count of its first characters
// that the conversion takes in, so that everything from there on is text it ignores
// (a hemisphere letter, a decimal comma, a runway letter). 0 means the conversion reads
// nothing: the token does not begin with a number, and converts to 0.
#pragma once

#include <cstddef>

// parse_latitude and parse_longitude: D, D:M or D:M:S ("'" for any ":"). A ":" after a
// number is read even when no number follows it (47:30: reads whole, 47::15 as 47:).
std::size_t coordinate_read_length(const char* token);

// parse_integer: an optional sign and decimal digits.
std::size_t integer_read_length(const char* token);

// parse_hex: white space, an optional sign and "0x", then hexadecimal digits; without
// any digit (a lone "0x"), nothing.
std::size_t hex_read_length(const char* token);

// parse_real and parse_angle: a decimal number with an E, e, D or d exponent.
std::size_t real_read_length(const char* token);

// The frequency of a VOR or ILS: white space, then a decimal number with an e or E
// exponent.
std::size_t frequency_read_length(const char* token);

// The position in degrees as the coordinate conversions read it, with their sign
// (-0:30 is -0.5), in plain double arithmetic: for range checks, not bit for bit the
// value the conversions scale into units. 0.0 when the token does not begin with a
// number.
double coordinate_degrees(const char* token);
