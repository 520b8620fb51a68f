#include "fields/numeric_fields.h"

#include "fields/decimal_scan.h"

#include <cmath>
#include <cstring>

// The digits at p, the first of which is known to be one, modulo 2^32 in *value; gives
// their end. The first four are read at fixed offsets, without a counter; a fifth and
// more take the loop.
static inline const char* decimal_digits_value(const char* p, std::uint32_t* value) {
    std::uint32_t sum = static_cast<unsigned char>(p[0]) - static_cast<std::uint32_t>('0');
    for (int i = 1; i < 4; ++i) {
        const std::uint32_t digit =
            static_cast<unsigned char>(p[i]) - static_cast<std::uint32_t>('0');
        if (digit > 9) {
            *value = sum;
            return p + i;
        }
        sum = sum * 10u + digit;
    }
    for (p += 4;; ++p) {
        const std::uint32_t digit =
            static_cast<unsigned char>(*p) - static_cast<std::uint32_t>('0');
        if (digit > 9) {
            *value = sum;
            return p;
        }
        sum = sum * 10u + digit;
    }
}

// Most tokens begin with a digit; a sign is looked for only when they do not.
static inline Reading integer_reading(const char* token) {
    std::uint32_t value = 0;
    if (is_decimal_digit(token[0])) {
        const char* end = decimal_digits_value(token, &value);
        return Reading{static_cast<std::int32_t>(value), static_cast<std::size_t>(end - token)};
    }
    if ((token[0] != '+' && token[0] != '-') || !is_decimal_digit(token[1])) return Reading{0, 0};
    const char* end = decimal_digits_value(token + 1, &value);
    return Reading{static_cast<std::int32_t>(token[0] == '-' ? 0u - value : value),
                   static_cast<std::size_t>(end - token)};
}

std::int32_t parse_integer(const char* token) {
    return integer_reading(token).value;
}

Reading read_integer(const char* token) {
    return integer_reading(token);
}

// The sign applied to the digits' value, held at 0x7FFFFFFF first.
static inline std::int32_t hex_value(bool negative, std::uint32_t value) {
    if (value >= 0x80000000u) value = 0x7FFFFFFFu;
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int32_t parse_hex(const char* token) {
    bool negative;
    std::uint32_t value;
    scan_hex(token, &negative, &value);
    return hex_value(negative, value);
}

Reading read_hex(const char* token) {
    bool negative;
    std::uint32_t value;
    const char* end = scan_hex(token, &negative, &value);
    return Reading{hex_value(negative, value),
                   end == nullptr ? 0 : static_cast<std::size_t>(end - token)};
}

// parse_real's reading, inline so that parse_angle makes no call for it.
static inline double real_of(const char* token) {
    double value; // set whenever the scan finds a number
    if (scan_real(token, &value) == nullptr) return 0.0;
    return value;
}

double parse_real(const char* token) {
    return real_of(token);
}

RealReading read_real(const char* token) {
    double value = 0.0;
    const char* end = scan_real(token, &value);
    return end == nullptr ? RealReading{0.0, 0}
                          : RealReading{value, static_cast<std::size_t>(end - token)};
}

RealReading read_frequency(const char* token) {
    double value = 0.0;
    const char* end = scan_any_decimal(skip_c_space(token), ExponentLetters::e_only, &value);
    return end == nullptr ? RealReading{0.0, 0}
                          : RealReading{value, static_cast<std::size_t>(end - token)};
}

static inline std::uint16_t angle_units(double degrees) {
    const double units = degrees * 65536.0 * 0.002777777777777778;
    return static_cast<std::uint16_t>(truncate_real(units));
}

std::uint16_t parse_angle(const char* token) {
    return angle_units(real_of(token));
}

std::uint16_t angle_of_degrees(double degrees) {
    return angle_units(degrees);
}

double degrees_of_angle(std::uint16_t angle) {
    return static_cast<double>(angle) * 360.0 / 65536.0;
}

std::int32_t truncate_real(double value) {
    // Inside the 32-bit range the conversion itself truncates toward zero.
    if (std::fabs(value) < 2147483648.0) return static_cast<std::int32_t>(value);
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(value);
    std::uint32_t low;
    if (std::fabs(whole) < 9223372036854775808.0) {
        low = static_cast<std::uint32_t>(
            static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)));
    } else {
        // |whole| >= 2^63: an integer multiple of 2^(exponent - 52) with exponent >= 63.
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(whole), &exponent); // [0.5, 1)
        const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        const int shift = exponent - 53;
        low = shift >= 32 ? 0u : static_cast<std::uint32_t>(significand << shift);
        if (whole < 0) low = 0u - low;
    }
    return static_cast<std::int32_t>(low);
}

int digit_value(char c) {
    return is_decimal_digit(c) ? c - '0' : 0;
}
