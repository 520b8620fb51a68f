// Numeric fields of the script. None reports an error: text that is not a number
// gives the value of its longest valid beginning, or 0.
#pragma once

#include "fields/decimal_scan.h"

#include <cstddef>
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
// The same for degrees already read (parse_real's value).
std::uint16_t angle_of_degrees(double degrees);
// A 16-bit angle as degrees, 0 to below 360.
double degrees_of_angle(std::uint16_t angle);

// Truncation toward zero, keeping the low 32 bits of the integer. Beyond 64 bits the
// wrap simply continues (the low 32 bits of the exact integer part); an infinity or a
// NaN gives 0.
std::int32_t truncate_real(double value);

// "0".."9" give 0..9, every other character 0.
int digit_value(char c);

// A conversion's value together with the count of the token's first characters it
// read: all that follows is text the conversion ignores (0 when the token does not
// begin with a number, whose value is then 0).
struct Reading {
    std::int32_t value;
    std::size_t length;
};

struct RealReading {
    double value;
    std::size_t length;
};

// parse_integer's value and extent.
Reading read_integer(const char* token);
// parse_hex's value and extent; a lone "0x" holds no digit and reads nothing.
Reading read_hex(const char* token);
// parse_real's value and extent.
RealReading read_real(const char* token);
// The frequency of a VOR or ILS: white space, then a decimal number with an e or E
// exponent.
RealReading read_frequency(const char* token);

// The readings of parse_hex and parse_real, for callers that also need to know where the
// number ends.

// The value of each hexadecimal digit, 16 for every other byte: one load per digit.
struct HexDigits {
    std::uint8_t of[256];
    constexpr HexDigits() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = c >= '0' && c <= '9'   ? static_cast<std::uint8_t>(c - '0')
                    : c >= 'A' && c <= 'F' ? static_cast<std::uint8_t>(c - 'A' + 10)
                    : c >= 'a' && c <= 'f' ? static_cast<std::uint8_t>(c - 'a' + 10)
                                           : 16;
    }
};
inline constexpr HexDigits hex_digits;

// parse_hex's reading: steps over white space, an optional sign (stored in *negative)
// and "0x", then reads hexadecimal digits; gives their end, or nullptr when there are
// none ("0x" alone holds no number). *magnitude is their value, held at 2^31 or more once
// it gets there: once a prefix reaches 2^27 the value is held at 2^27 before each shift,
// so that it stays at 2^31 or more without overflowing, and a prefix below 2^27 shifts
// exactly.
inline const char* scan_hex(const char* token, bool* negative, std::uint32_t* magnitude) {
    const char* p = token;
    if (static_cast<unsigned char>(*p) <= ' ') [[unlikely]]
        p = skip_c_space(p);
    *negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    const char* const digits = p;
    std::uint32_t value = 0;
    for (std::uint32_t digit; (digit = hex_digits.of[static_cast<unsigned char>(*p)]) < 16; ++p)
        value = ((value < 0x08000000u ? value : 0x08000000u) << 4) | digit;
    *magnitude = value;
    return p == digits ? nullptr : p;
}

// parse_real's reading: white space, then a number as scan_decimal reads it with any of the
// four exponent letters; gives its end and stores its value, or gives nullptr when the
// token holds none. Every white space character lies at or below the blank, so a token
// that begins above it (as they all do) is not looked at for any. Inline, so that
// parse_angle makes no call for it.
inline const char* scan_real(const char* token, double* value) {
    const char* text = token;
    if (static_cast<unsigned char>(*text) <= ' ') [[unlikely]]
        text = skip_c_space(text);
    return scan_decimal(text, ExponentLetters::e_and_d, value);
}
