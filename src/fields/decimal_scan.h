// The one reader of decimal numbers: the syntax is checked here by hand and only the
// accepted characters are converted (correctly rounded, locale-free). No hexadecimal
// form, no inf, no nan.
#pragma once

enum class ExponentLetters {
    e_only,  // coordinates and frequencies: e or E
    e_and_d, // real-number fields: E, e, D or d
};

// Reads an optional sign, digits with at most one point (at least one digit), and an
// optional exponent (a letter, an optional sign and digits; a letter without digits
// belongs to the number and adds nothing). Gives the end of the number and stores its
// value (a magnitude beyond the double range becomes an infinity, one below it zero),
// or gives nullptr when the text does not begin with a number.
const char* scan_decimal(const char* text, ExponentLetters letters, double* value);

// The white space that C's number scanning skips: blank and 0x09..0x0D.
inline bool is_c_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline const char* skip_c_space(const char* text) {
    while (is_c_space(*text))
        ++text;
    return text;
}
