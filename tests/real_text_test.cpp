// Reals as text: a short decimal written from its own digits is what C's %f prints
// for the double nearest to it.
#include "fields/decimal_scan.h"
#include "fields/real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

namespace {

// The token written as format_short_decimal writes it, zero-terminated; -1 when it is
// not written.
int format_token(char* out, const std::string& token, double* value) {
    const int length = format_short_decimal(out, token.c_str(), value);
    out[length] = '\0';
    return length == 0 ? -1 : length;
}

struct ShortDecimalCase {
    const char* token;
    const char* text; // nullptr: not written
};

TEST(FormatShortDecimal, WritesTheDigitsAsPercentF) {
    const ShortDecimalCase cases[] = {
        {"108.00", "108.000000"},
        {"117.95", "117.950000"},
        {"108", "108.000000"},
        {"0108.05", "108.050000"},
        {"+110.3", "110.300000"},
        {"1.234567", "1.234567"},
        {"-.5", "-0.500000"},
        {".5", "0.500000"},
        {"-0", "-0.000000"},
        {"000.000", "0.000000"},
        {"00", "0.000000"},
        {"7.", "7.000000"},
        {"7", "7.000000"},
        {"108.00x", "108.000000"},
        {"108.00.5", "108.000000"},
        {"999999999.9", "999999999.900000"},
        {"-000999999999.123456", "-999999999.123456"},
        {"1000000000", nullptr}, // ten whole digits
        {"1.2345678", nullptr},  // more fraction digits than six
        {"1e5", nullptr},        // an exponent
        {"1.5E", nullptr},
        {".", nullptr},
        {"-", nullptr},
        {"", nullptr},
        {"x1", nullptr},
    };
    for (const ShortDecimalCase& c : cases) {
        char text[32] = "";
        double value = 0;
        const int length = format_token(text, c.token, &value);
        if (c.text == nullptr) {
            EXPECT_EQ(length, -1) << c.token;
        } else {
            EXPECT_STREQ(text, c.text) << c.token;
            EXPECT_EQ(length, static_cast<int>(std::strlen(c.text))) << c.token;
        }
    }
}

// Every short decimal that format_short_decimal writes gives the double scan_decimal
// gives and the text that format_fixed gives for it, leading zeros, signs, points and
// what follows the number of every kind; and it turns down only what it must.
TEST(FormatShortDecimal, AgreesWithFormatFixedOnTheNearestDouble) {
    static const char* const tails[] = {"", "", "", "x", ".", " 1", "e", "E5", "d"};
    std::mt19937_64 random(31);
    int written = 0;
    for (int i = 0; i < 3000000; ++i) {
        const int fraction_digits = static_cast<int>(random() % 8);
        const int whole_digits = static_cast<int>(random() % 11);
        std::string token = random() % 3 == 0 ? (random() % 2 == 0 ? "-" : "+") : "";
        token.append(static_cast<std::size_t>(random() % 8 == 0 ? random() % 25 : random() % 3),
                     '0');
        for (int k = 0; k < whole_digits; ++k)
            token += static_cast<char>('0' + random() % 10);
        if (token.find_first_of("0123456789") == std::string::npos && fraction_digits == 0)
            token += '0'; // a number needs a digit
        if (fraction_digits > 0 || random() % 4 == 0) token += '.';
        for (int k = 0; k < fraction_digits; ++k)
            token += static_cast<char>('0' + random() % 10);
        const char* tail = tails[random() % std::size(tails)];
        token += tail;
        double value = 0;
        ASSERT_NE(scan_decimal(token.c_str(), ExponentLetters::e_only, &value), nullptr) << token;
        char ours[32];
        double our_value = 0;
        const int length = format_token(ours, token, &our_value);
        if (length < 0) {
            ASSERT_TRUE(fraction_digits > 6 || std::abs(value) >= 1e9 || tail[0] == 'e' ||
                        tail[0] == 'E')
                << token;
            continue;
        }
        ++written;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(our_value), std::bit_cast<std::uint64_t>(value))
            << token;
        char expected[real_text_capacity];
        format_fixed(expected, value, 6, 0);
        ASSERT_STREQ(ours, expected) << token;
    }
    EXPECT_GT(written, 1500000);
}

} // namespace
