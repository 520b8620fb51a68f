// Numeric fields of the script. None reports an error: text that is not a number
// gives the value of its longest valid beginning, or 0.
#pragma once

#include <cstdint>

// Decimal integer: optional sign, digits; wraps modulo 2^32. Tokens never begin with a
// blank, so none is skipped.
std::int32_t parse_integer(const char* token);

// Hexadecimal integer: optional sign and "0x"; a value of 2^31 or more becomes
// 0x7FFFFFFF before the sign is applied. Decimal digits give their packed-decimal form.
std::int32_t parse_hex(const char* token);

// Real number with an E, e, D or d exponent; 0.0 when there is none.
double parse_real(const char* token);

// Degrees to a 16-bit angle, 65536 to the full circle, truncated toward zero.
std::uint16_t parse_angle(const char* token);

// Truncation toward zero, keeping the low 32 bits of the integer. Beyond 64 bits the
// wrap simply continues (the low 32 bits of the exact integer part); an infinity or a
// NaN gives 0.
std::int32_t truncate_real(double value);

// "0".."9" give 0..9, every other character 0.
int digit_value(char c);
