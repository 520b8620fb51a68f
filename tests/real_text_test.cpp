// Reals as text: a short decimal written from its own digits is what C's %f prints
// for the double nearest to it.
#include "fields/decimal_scan.h"
#include "fields/real_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// The token as a script gives it: an optional sign, then the digits.
int format_token(char* out, const std::string& token, int decimals) {
    const char* text = token.c_str();
    const bool negative = *text == '-';
    const char* digits = text + (*text == '-' || *text == '+' ? 1 : 0);
    ShortDecimal number;
    const char* end = read_short_decimal(digits, ExponentLetters::e_only, &number);
    return end == nullptr
               ? -1
               : format_short_decimal(out, digits, end, number.fraction_digits, negative, decimals);
}

struct ShortDecimalCase {
    const char* token;
    int decimals;
    const char* text; // nullptr: not written
};

TEST(FormatShortDecimal, WritesTheDigitsAsPercentF) {
    const ShortDecimalCase cases[] = {
        {"108.00", 6, "108.000000"},
        {"117.95", 6, "117.950000"},
        {"108", 6, "108.000000"},
        {"0108.05", 6, "108.050000"},
        {"+110.3", 6, "110.300000"},
        {"1.234567", 6, "1.234567"},
        {"-.5", 6, "-0.500000"},
        {"-0", 6, "-0.000000"},
        {"000.000", 6, "0.000000"},
        {"7.", 6, "7.000000"},
        {"72", 0, "72"},
        {"0", 0, "0"},
        {"999999999.9", 1, "999999999.9"},
        {"-000999999999.25", 2, "-999999999.25"},
        {"1000000000", 6, nullptr}, // ten whole digits
        {"1.2345678", 6, nullptr},  // more fraction digits than decimals
        {"1", 7, nullptr},
        {"1", -1, nullptr},
    };
    for (const ShortDecimalCase& c : cases) {
        char text[32] = "";
        const int length = format_token(text, c.token, c.decimals);
        ASSERT_GE(length, 0) << c.token;
        if (c.text == nullptr) {
            EXPECT_EQ(length, 0) << c.token;
        } else {
            EXPECT_STREQ(text, c.text) << c.token;
            EXPECT_EQ(length, static_cast<int>(std::strlen(c.text))) << c.token;
        }
    }
}

// Every short decimal that format_short_decimal writes gives the text that format_fixed
// gives for the double nearest to it, leading zeros, signs and points of every kind.
TEST(FormatShortDecimal, AgreesWithFormatFixedOnTheNearestDouble) {
    std::mt19937_64 random(31);
    int written = 0;
    for (int i = 0; i < 3000000; ++i) {
        const int fraction_digits = static_cast<int>(random() % 7);
        const int decimals = fraction_digits + static_cast<int>(random() % 3);
        const int whole_digits = static_cast<int>(random() % 11);
        std::string token = random() % 3 == 0 ? (random() % 2 == 0 ? "-" : "+") : "";
        token.append(static_cast<std::size_t>(random() % 3), '0');
        for (int k = 0; k < whole_digits; ++k)
            token += static_cast<char>('0' + random() % 10);
        if (token.find_first_of("0123456789") == std::string::npos && fraction_digits == 0)
            token += '0'; // a number needs a digit
        if (fraction_digits > 0 || random() % 4 == 0) token += '.';
        for (int k = 0; k < fraction_digits; ++k)
            token += static_cast<char>('0' + random() % 10);
        double value = 0;
        ASSERT_NE(scan_decimal(token.c_str(), ExponentLetters::e_only, &value), nullptr) << token;
        char ours[32];
        const int length = format_token(ours, token, decimals);
        if (length < 0) continue; // not a short decimal: printed from its value
        if (length == 0) {
            ASSERT_TRUE(decimals > 6 || std::abs(value) >= 1e9) << token;
            continue;
        }
        ++written;
        char expected[real_text_capacity];
        format_fixed(expected, value, decimals, 0);
        ASSERT_STREQ(ours, expected) << token;
    }
    EXPECT_GT(written, 2000000);
}

} // namespace
