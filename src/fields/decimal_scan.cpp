#include "fields/decimal_scan.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

static bool is_exponent_letter(char c, ExponentLetters letters) {
    if (c == 'e' || c == 'E') return true;
    return letters == ExponentLetters::e_and_d && (c == 'd' || c == 'D');
}

// The power of ten of the number's leading digit, saturated far beyond the double
// range; only used to tell an overflow from an underflow.
static long long decimal_magnitude(const char* digits, const char* digits_end, long long exponent) {
    long long position = 0; // digits before the point, minus leading zeros
    bool seen_point = false;
    bool seen_nonzero = false;
    for (const char* p = digits; p != digits_end; ++p) {
        if (*p == '.') {
            seen_point = true;
        } else if (!seen_nonzero && *p == '0') {
            if (seen_point) --position;
        } else {
            seen_nonzero = true;
            if (!seen_point) ++position;
        }
    }
    if (!seen_nonzero) return std::numeric_limits<int>::min();
    return position + exponent;
}

// The powers of ten that are exactly doubles.
static constexpr double powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits of a number as one integer, as long as there are at most 19
// significant ones (they fit 64 bits).
struct DigitValue {
    std::uint64_t whole = 0;
    int significant = 0;
    int count = 0; // digits read
};

static const char* take_digits(const char* p, DigitValue* digits) {
    for (; is_digit(*p); ++p) {
        ++digits->count;
        if (digits->significant == 0 && *p == '0') continue;
        if (++digits->significant <= 19)
            digits->whole = digits->whole * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    return p;
}

// Clinger's fast path: an integer of at most 2^53 is exactly a double, and so is a
// power of ten up to 10^22; one correctly rounded division or multiplication of the
// two gives the nearest double. A larger power is first taken into the integer
// where that stays exact. These are just the numbers that C++ libraries convert
// with a floating-point shortcut of their own, which on 32-bit x86 runs through x87
// registers and can round twice; here it runs in plain doubles (SSE2 there).
static bool exact_short_value(const DigitValue& digits, long long scale, double* value) {
    constexpr std::uint64_t exact_limit = 1ull << 53;
    if (digits.significant > 19 || digits.whole > exact_limit) return false;
    if (digits.whole == 0) {
        *value = 0.0;
        return true;
    }
    std::uint64_t whole = digits.whole;
    for (; scale > 22; --scale) {
        if (whole > exact_limit / 10) return false;
        whole *= 10;
    }
    if (scale < -22) return false;
    const auto w = static_cast<double>(whole);
    *value = scale < 0 ? w / powers[-scale] : w * powers[scale];
    return true;
}

// Any other number: the accepted characters go to the library's correctly rounded,
// locale-free conversion.
static double converted(const char* digits, const char* mantissa_end, bool has_exponent,
                        long long exponent) {
    std::string normal(digits, mantissa_end);
    if (has_exponent) normal += 'e' + std::to_string(exponent);
    double magnitude = 0.0;
    const std::from_chars_result result =
        std::from_chars(normal.data(), normal.data() + normal.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range)
        magnitude = decimal_magnitude(digits, mantissa_end, exponent) > 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
    return magnitude;
}

// Most numbers in a script are short: a sign, a few digits and a point. They are read
// in one pass and converted by the same exact division as above; any other number
// (more digits, an exponent, a large value) gives false and takes the general path.
static bool scan_short_decimal(const char* text, ExponentLetters letters, double* value,
                               const char** end) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    std::uint64_t whole = 0; // wraps when there are too many digits, and is then not used
    const char* q = p;
    for (; is_digit(*q); ++q)
        whole = whole * 10 + static_cast<std::uint64_t>(*q - '0');
    long digit_count = q - p;
    long fraction_digits = 0;
    if (*q == '.') {
        const char* fraction = ++q;
        for (; is_digit(*q); ++q)
            whole = whole * 10 + static_cast<std::uint64_t>(*q - '0');
        fraction_digits = q - fraction;
        digit_count += fraction_digits;
    }
    if (digit_count == 0 || digit_count > 19 || whole > (1ull << 53) ||
        is_exponent_letter(*q, letters))
        return false;
    const double magnitude = static_cast<double>(whole) / powers[fraction_digits];
    *value = negative ? -magnitude : magnitude;
    *end = q;
    return true;
}

static const char* scan_any_decimal(const char* text, ExponentLetters letters, double* value) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* digits_begin = p;
    DigitValue digits;
    const char* end = take_digits(p, &digits);
    int fraction_digits = 0;
    if (*end == '.') {
        const int before = digits.count;
        end = take_digits(end + 1, &digits);
        fraction_digits = digits.count - before;
    }
    if (digits.count == 0) return nullptr;
    const char* mantissa_end = end;

    long long exponent = 0;
    bool has_exponent = false;
    if (is_exponent_letter(*end, letters)) {
        const char* q = end + 1;
        const bool exponent_negative = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        if (is_digit(*q)) {
            has_exponent = true;
            for (; is_digit(*q); ++q)
                if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
            if (exponent_negative) exponent = -exponent;
        }
        end = q; // without digits, the letter and its sign still belong to the number
    }

    double magnitude = 0.0;
    if (!exact_short_value(digits, exponent - fraction_digits, &magnitude))
        magnitude = converted(digits_begin, mantissa_end, has_exponent, exponent);
    *value = negative ? -magnitude : magnitude;
    return end;
}

const char* scan_decimal(const char* text, ExponentLetters letters, double* value) {
    const char* short_end = nullptr;
    if (scan_short_decimal(text, letters, value, &short_end)) return short_end;
    return scan_any_decimal(text, letters, value);
}
