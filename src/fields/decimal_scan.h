// The one reader of decimal numbers: the syntax is checked here by hand and only the
// accepted characters are converted (correctly rounded, locale-free). No hexadecimal
// form, no inf, no nan.
#pragma once

#include <cstdint>

enum class ExponentLetters {
    e_only,  // coordinates and frequencies: e or E
    e_and_d, // real-number fields: E, e, D or d
};

// Reads an optional sign, digits with at most one point (at least one digit), and an
// optional exponent (a letter, an optional sign and digits; a letter without digits
// belongs to the number and adds nothing). Gives the end of the number and stores its
// value (a magnitude beyond the double range becomes an infinity, one below it zero),
// or gives nullptr when the text does not begin with a number.
inline const char* scan_decimal(const char* text, ExponentLetters letters, double* value);

// The same for any number; scan_decimal reads the short ones itself.
const char* scan_any_decimal(const char* text, ExponentLetters letters, double* value);

// The powers of ten that are exactly doubles.
inline constexpr double exact_powers_of_ten[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool is_decimal_digit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

inline bool is_exponent_letter(char c, ExponentLetters letters) {
    if (c == 'e' || c == 'E') return true;
    return letters == ExponentLetters::e_and_d && (c == 'd' || c == 'D');
}

// Most numbers in a script are short: digits with at most one point, at most 19 of
// them, a whole of at most 2^53 and no exponent. They are read in one pass and
// converted exactly: an integer of at most 2^53 is a double, and so is a power of ten
// up to 10^22, and one correctly rounded division gives the nearest double to their
// quotient.
struct ShortDecimal {
    std::uint64_t whole;  // the digits as one integer, the point left out
    long fraction_digits; // digits behind the point
};

// The decimal digits at p, appended to *whole (which wraps when there are more than 19
// of them); gives their end, and in *next the byte there less '0', which the caller tests
// instead of loading the byte again. Unsigned bytes, so that each digit costs no widening.
inline const char* read_decimal_digits(const char* p, std::uint64_t* whole, std::uint32_t* next) {
    std::uint64_t value = *whole;
    std::uint32_t digit;
    for (; (digit = static_cast<unsigned char>(*p) - 48u) <= 9; ++p)
        value = value * 10 + digit;
    *whole = value;
    *next = digit;
    return p;
}

// Reads an unsigned short number; gives its end, or nullptr for any other text.
inline const char* read_short_decimal(const char* p, ExponentLetters letters,
                                      ShortDecimal* number) {
    std::uint64_t whole = 0; // wraps when there are too many digits, and is then not used
    std::uint32_t next;
    const char* q = read_decimal_digits(p, &whole, &next);
    long digit_count = q - p;
    long fraction_digits = 0;
    if (next == static_cast<std::uint32_t>('.' - '0')) {
        const char* fraction = q + 1;
        q = read_decimal_digits(fraction, &whole, &next);
        fraction_digits = q - fraction;
        digit_count += fraction_digits;
    }
    if (is_exponent_letter(static_cast<char>(next + 48u), letters)) return nullptr;
    // Up to 15 digits the whole is below 10^15 < 2^53: one test for the common lengths.
    // Otherwise 1 to 19 digits (a count of 0 wraps to the largest unsigned value) whose
    // whole is at most 2^53.
    if (static_cast<unsigned long>(digit_count) - 1 >= 15 &&
        (static_cast<unsigned long>(digit_count) - 1 > 18 || whole > (1ull << 53))) [[unlikely]]
        return nullptr;
    *number = ShortDecimal{whole, fraction_digits};
    return q;
}

inline double value_of(const ShortDecimal& number) {
    // At most 2^53, so the signed conversion (one instruction on every 64-bit host) is exact.
    return static_cast<double>(static_cast<std::int64_t>(number.whole)) /
           exact_powers_of_ten[number.fraction_digits];
}

// Short numbers are read here; any other takes the general path.
inline const char* scan_decimal(const char* text, ExponentLetters letters, double* value) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    ShortDecimal number;
    const char* end = read_short_decimal(p, letters, &number);
    if (end == nullptr) [[unlikely]]
        return scan_any_decimal(text, letters, value);
    const double magnitude = value_of(number);
    *value = negative ? -magnitude : magnitude;
    return end;
}

// The white space that C's number scanning skips: blank and 0x09..0x0D.
inline bool is_c_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline const char* skip_c_space(const char* text) {
    while (is_c_space(*text))
        ++text;
    return text;
}
