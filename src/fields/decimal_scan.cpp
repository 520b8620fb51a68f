#include "fields/decimal_scan.h"

#include <charconv>
#include <cstdint>
#include <limits>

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

// The digits of a number as one integer, as long as there are at most 19
// significant ones (they fit 64 bits).
struct DigitValue {
    std::uint64_t whole = 0;
    int significant = 0;
    int count = 0; // digits read
};

static const char* take_digits(const char* p, DigitValue* digits) {
    for (; is_decimal_digit(*p); ++p) {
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
    *value = scale < 0 ? w / exact_powers_of_ten[-scale] : w * exact_powers_of_ten[scale];
    return true;
}

// The value the library's correctly rounded, locale-free conversion gives for text
// that it reads whole; a magnitude beyond the double range is told from one below it
// by the power of ten of the number's leading digit.
static double library_value(const char* text, const char* text_end, const char* digits,
                            const char* mantissa_end, long long exponent) {
    double magnitude = 0.0;
    if (std::from_chars(text, text_end, magnitude).ec == std::errc::result_out_of_range)
        magnitude = decimal_magnitude(digits, mantissa_end, exponent) > 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
    return magnitude;
}

// The significant digits kept where a number is written anew.
constexpr int kept_digits = 800;

// A number whose exponent letter the library does not read (D or d) is written anew
// in a stack buffer as "." and its significant digits, "e" and the power of ten of its
// leading digit. At most 800 digits are kept, and a "1" after them stands for any
// nonzero digits beyond: this keeps the rounding, as a double's rounding boundaries
// (the midpoints between neighbours, and where overflow and underflow begin) have at
// most 768 significant digits, so none lies strictly between the number and the
// stand-in, which share their first 800 digits.
static double rewritten_value(const char* digits, const char* mantissa_end, long long exponent) {
    char text[kept_digits + 32];
    char* out = text;
    *out++ = '.';
    long long position = 0; // digits before the point, less leading zeros
    bool seen_point = false;
    bool dropped_nonzero = false;
    int kept = 0;
    for (const char* p = digits; p != mantissa_end; ++p) {
        if (*p == '.') {
            seen_point = true;
            continue;
        }
        if (kept == 0 && *p == '0') {
            if (seen_point) --position;
            continue;
        }
        if (!seen_point) ++position;
        if (kept < kept_digits) {
            *out++ = *p;
            ++kept;
        } else if (*p != '0') {
            dropped_nonzero = true;
        }
    }
    if (kept == 0) return 0.0;
    if (dropped_nonzero) *out++ = '1';
    *out++ = 'e';
    out = std::to_chars(out, text + sizeof text, position + exponent).ptr;
    return library_value(text, out, digits, mantissa_end, exponent);
}

const char* scan_any_decimal(const char* text, ExponentLetters letters, double* value) {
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
        if (is_decimal_digit(*q)) {
            has_exponent = true;
            for (; is_decimal_digit(*q); ++q)
                if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
            if (exponent_negative) exponent = -exponent;
        }
        end = q; // without digits, the letter and its sign still belong to the number
    }

    double magnitude = 0.0;
    if (!exact_short_value(digits, exponent - fraction_digits, &magnitude)) {
        // The library reads the validated characters themselves, but for a D or d.
        if (!has_exponent) {
            magnitude = library_value(digits_begin, mantissa_end, digits_begin, mantissa_end, 0);
        } else if (*mantissa_end == 'e' || *mantissa_end == 'E') {
            magnitude = library_value(digits_begin, end, digits_begin, mantissa_end, exponent);
        } else {
            magnitude = rewritten_value(digits_begin, mantissa_end, exponent);
        }
    }
    *value = negative ? -magnitude : magnitude;
    return end;
}
