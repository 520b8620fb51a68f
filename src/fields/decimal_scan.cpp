#include "fields/decimal_scan.h"

#include <charconv>
#include <limits>
#include <string>

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

static bool is_exponent_letter(char c, ExponentLetters letters) {
    if (c == 'e' || c == 'E') return true;
    return letters == ExponentLetters::e_and_d && (c == 'd' || c == 'D');
}

static const char* skip_digits(const char* p) {
    while (is_digit(*p))
        ++p;
    return p;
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

const char* scan_decimal(const char* text, ExponentLetters letters, double* value) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    const char* int_end = skip_digits(p);
    const char* end = int_end;
    bool any_digit = int_end != digits;
    if (*end == '.') {
        const char* frac_end = skip_digits(end + 1);
        any_digit = any_digit || frac_end != end + 1;
        end = frac_end;
    }
    if (!any_digit) return nullptr;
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
            end = q;
        } else {
            end = q; // the letter and its sign still belong to the number
        }
    }

    std::string normal(digits, mantissa_end);
    if (has_exponent) normal += 'e' + std::to_string(exponent);
    double magnitude = 0.0;
    const std::from_chars_result result =
        std::from_chars(normal.data(), normal.data() + normal.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range)
        magnitude = decimal_magnitude(digits, mantissa_end, exponent) > 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;
    *value = negative ? -magnitude : magnitude;
    return end;
}
