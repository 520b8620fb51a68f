// Real numbers as text, exactly as C's "%.Nf" / "%W.Nlf" print them in the C
// locale, on every platform.
#pragma once

#include "fields/decimal_scan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// "00" to "99": two digits written at once.
inline constexpr char digit_pairs[] = "00010203040506070809101112131415161718192021222324"
                                      "25262728293031323334353637383940414243444546474849"
                                      "50515253545556575859606162636465666768697071727374"
                                      "75767778798081828384858687888990919293949596979899";

// Room for any double printed with up to 6 decimals.
constexpr int real_text_capacity = 400;

// Writes value with the given decimals, right-aligned in width characters (no
// padding when it is longer), zero-terminated; gives the length.
int format_fixed(char* out, double value, int decimals, int width);

// Copies count bytes, 1 to 16, without a call: two loads that may overlap.
inline void copy_short_text(char* out, const char* from, std::size_t count) {
    if (count >= 8) {
        std::uint64_t first, last;
        std::memcpy(&first, from, 8);
        std::memcpy(&last, from + count - 8, 8);
        std::memcpy(out, &first, 8);
        std::memcpy(out + count - 8, &last, 8);
    } else if (count >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, from, 4);
        std::memcpy(&last, from + count - 4, 4);
        std::memcpy(out, &first, 4);
        std::memcpy(out + count - 4, &last, 4);
    } else {
        out[0] = from[0];
        out[count / 2] = from[count / 2];
        out[count - 1] = from[count - 1];
    }
}

// Reads the number at text when it is a short decimal of a kind that prints as its own
// digits: an optional sign, digits with at most one point (at least one digit) and no
// exponent letter behind them, a whole part of at most 9 digits besides leading zeros
// and at most 6 digits behind the point. Stores the double nearest to it (as
// scan_decimal gives it) and writes what format_fixed(out, value, 6, 0) writes for
// that double, not zero-terminated; gives the length, or 0 for any other text (out's
// contents and *value are then unspecified). out needs room for 23 characters.
//
// Why the digits are the text: the number v has at most 6 fraction digits, so it is a
// multiple of 10^-6, and the double x nearest to it lies within half a unit in the last
// place of it, at most 2^-24 for v below 10^9. %f prints x rounded to the nearest
// multiple of 10^-6, and that is v, as |x - v| is far below 5 * 10^-7. So the text is
// v's own digits: its whole part without leading zeros ("0" when it has none), then
// its fraction filled with zeros.
inline int format_short_decimal(char* out, const char* text, double* value) {
    const bool negative = *text == '-';
    const char* digits = text + (negative || *text == '+' ? 1 : 0);
    while (digits[0] == '0' && is_decimal_digit(digits[1]))
        ++digits;
    std::uint64_t whole = 0; // at most 15 digits when it is used
    std::uint32_t next;
    const char* const point = read_decimal_digits(digits, &whole, &next);
    const char* end = point;
    if (next == static_cast<std::uint32_t>('.' - '0'))
        end = read_decimal_digits(point + 1, &whole, &next);
    const long whole_digits = point - digits;
    const long fraction_digits = end == point ? 0 : end - point - 1;
    if (whole_digits > 9 || fraction_digits > 6 || whole_digits + fraction_digits == 0 ||
        is_exponent_letter(static_cast<char>(next + 48u), ExponentLetters::e_only))
        return 0;
    const double magnitude = value_of(ShortDecimal{whole, fraction_digits});
    *value = negative ? -magnitude : magnitude;
    char* p = out;
    *p = '-';
    p += negative ? 1 : 0;
    *p = '0'; // ".5" prints as "0.500000"
    p += whole_digits == 0 ? 1 : 0;
    const auto length = static_cast<std::size_t>(end - digits);
    copy_short_text(p, digits, length);
    p += length;
    if (end == point) *p++ = '.';
    std::memcpy(p, "000000", 6);
    p += 6 - fraction_digits;
    return static_cast<int>(p - out);
}
