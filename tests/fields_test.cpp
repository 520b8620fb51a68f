// Numeric and text field conversions, as tables of tokens and results.
#include "fields/coordinates.h"
#include "fields/decimal_scan.h"
#include "fields/numeric_fields.h"
#include "fields/real_text.h"
#include "fields/text_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <type_traits>

namespace {

struct IntegerCase {
    const char* token;
    std::int32_t value;
};

TEST(ParseInteger, ReadsTheLongestDecimalBeginning) {
    const IntegerCase cases[] = {
        {"42", 42},
        {"+7", 7},
        {"12abc", 12},
        {"12.9", 12},
        {"abc", 0},
        {"", 0},
        {"0x1A", 0},
        {"-", 0},
        {"- 5", 0},
        {"-1", -1},
        {"4294967297", 1},
        {"2147483648", INT32_MIN},
        {"\v5", 0},
        {"1", 1},
        {"12", 12},
        {"123", 123},
        {"1234", 1234},
        {"12345", 12345},
        {"-12345", -12345},
        {"+0", 0},
        {"--1", 0},
        {"+-1", 0},
        {"0009", 9},
        {"1934x", 1934},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MAX},
    };
    for (const IntegerCase& c : cases)
        EXPECT_EQ(parse_integer(c.token), c.value) << c.token;
}

// The plain rule: an optional sign, then digits, the value kept modulo 2^32.
std::int32_t reference_integer(const char* token) {
    const char* p = token;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    std::uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// A token of length characters, each from pick(), held in storage of exactly its size so
// that the sanitizer sees any read past the terminator.
template <typename Pick>
std::unique_ptr<char[]> exact_token(std::size_t length, Pick pick) {
    auto token = std::make_unique<char[]>(length + 1);
    for (std::size_t k = 0; k < length; ++k)
        token[k] = pick();
    token[length] = '\0';
    return token;
}

// Tokens of every length up to 14 characters, mostly digits.
TEST(ParseInteger, AgreesWithThePlainRuleOnRandomTokens) {
    std::mt19937 random(17);
    const char others[] = "+-x.0 /:";
    for (int i = 0; i < 2000000; ++i) {
        const auto token = exact_token(random() % 15, [&] {
            return random() % 6 != 0 ? static_cast<char>('0' + random() % 10)
                                     : others[random() % (sizeof others - 1)];
        });
        ASSERT_EQ(parse_integer(token.get()), reference_integer(token.get())) << token.get();
    }
}

TEST(ParseHex, ReadsHexadecimalAndClampsLargeValues) {
    const IntegerCase cases[] = {
        {"1F", 31},
        {"1f", 31},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-1", -1},
        {"G5", 0},
        {"0x", 0},
        {"344", 0x0344},
        {"108.5", 0x0108},
        {"12345", 0x12345},
        {"7FFFFFFF", 0x7FFFFFFF},
        {"80000000", 0x7FFFFFFF},
        {"FFFFFFFF", 0x7FFFFFFF},
        {"123456789", 0x7FFFFFFF},
        {"-80000000", static_cast<std::int32_t>(0x80000001u)},
        {"\r\n 1A", 0x1A},
    };
    for (const IntegerCase& c : cases)
        EXPECT_EQ(parse_hex(c.token), c.value) << c.token;
}

// The plain rule: white space skipped, an optional sign and "0x", hexadecimal digits;
// an exact value of 2^31 or more becomes 0x7FFFFFFF before the sign is applied.
std::int32_t reference_hex(const char* token) {
    const char* p = token;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    std::uint64_t value = 0;
    for (;; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else
            break;
        value =
            std::min<std::uint64_t>((value << 4) | static_cast<std::uint64_t>(digit), 1ull << 40);
    }
    const auto held = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0x7FFFFFFF));
    return static_cast<std::int32_t>(negative ? 0u - held : held);
}

// Random tokens of up to 16 characters, in storage of exactly their size.
TEST(ParseHex, AgreesWithThePlainRuleOnRandomTokens) {
    std::mt19937 random(23);
    const char bytes[] = "0123456789abcdefABCDEFgxX+- \t";
    for (int i = 0; i < 2000000; ++i) {
        const std::size_t length = random() % 17;
        const auto token = exact_token(length, [&] {
            return random() % 4 != 0 ? bytes[random() % 22] : bytes[random() % (sizeof bytes - 1)];
        });
        if (length >= 2 && random() % 4 == 0) { // "0x" after an optional sign
            token[0] = '0';
            token[1] = 'x';
        }
        ASSERT_EQ(parse_hex(token.get()), reference_hex(token.get())) << token.get();
    }
}

struct RealCase {
    const char* token;
    double value;
};

TEST(ParseReal, ReadsDecimalNumbersWithFourExponentLetters) {
    const RealCase cases[] = {
        {"12.5", 12.5},   {".5", 0.5},      {"7.", 7.0},     {"-0.25", -0.25}, {"1.5D2", 150.0},
        {"1.5e2", 150.0}, {"1.5d-1", 0.15}, {"1e", 1.0},     {"1e+", 1.0},     {"1,5", 1.0},
        {"N45", 0.0},     {".", 0.0},       {"-", 0.0},      {"+.5E1", 5.0},   {"0x10", 0.0},
        {"inf", 0.0},     {"nan", 0.0},     {" \t\v2", 2.0}, {"1e-999", 0.0},  {"0.1", 0.1},
    };
    for (const RealCase& c : cases)
        EXPECT_EQ(parse_real(c.token), c.value) << c.token;
    EXPECT_EQ(parse_real("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_real("-1D999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_real("99999999999999999999"), 1e20);
    EXPECT_EQ(parse_real("0.000000000000000000000000000000000000001e330"), 1e291);
}

TEST(ParseAngle, GivesSixteenBitFractionsOfTheCircle) {
    const struct {
        const char* token;
        std::uint16_t angle;
    } cases[] = {
        {"0", 0x0000},   {"1", 182},      {"0.5", 91},       {"45", 0x2000},   {"90", 0x4000},
        {"180", 0x8000}, {"270", 0xC000}, {"-90", 0xC000},   {"359.9", 65517}, {"360", 0x0000},
        {"-1", 0xFF4A},  {"720.5", 91},   {"137.5", 0x61C7}, {"x", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_angle(c.token), c.angle) << c.token;
}

// parse_angle reads its number by its own inline copy of parse_real's reading; on
// random short tokens it must give what the general scan's double gives through the same
// products and truncation.
TEST(ParseAngle, AgreesWithTheGeneralScan) {
    std::mt19937 random(3);
    for (int i = 0; i < 1000000; ++i) {
        std::string token = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 12);
        for (int d = 0; d < digits; ++d)
            token += static_cast<char>('0' + random() % 10);
        if (random() % 2) token.insert(token.size() - random() % digits, ".");
        double degrees = 0;
        ASSERT_NE(scan_any_decimal(token.c_str(), ExponentLetters::e_and_d, &degrees), nullptr);
        const auto expected =
            static_cast<std::uint16_t>(truncate_real(degrees * 65536.0 * 0.002777777777777778));
        ASSERT_EQ(parse_angle(token.c_str()), expected) << token;
        ASSERT_EQ(parse_real(token.c_str()), degrees) << token;
    }
}

TEST(TruncateReal, TruncatesTowardZeroAndWraps) {
    EXPECT_EQ(truncate_real(2.9), 2);
    EXPECT_EQ(truncate_real(-2.9), -2);
    EXPECT_EQ(truncate_real(-0.5), 0);
    EXPECT_EQ(truncate_real(4294967296.0 + 46.5), 46);
    EXPECT_EQ(truncate_real(-4294967296.0 - 1.0), -1);
    // Beyond 64 bits the low 32 bits of the exact integer are kept.
    EXPECT_EQ(truncate_real(std::ldexp(3.0, 70)), 0);
    EXPECT_EQ(truncate_real(std::ldexp(1.0, 63) + std::ldexp(1.0, 20)), 1 << 20);
    EXPECT_EQ(truncate_real(-(std::ldexp(1.0, 63) + std::ldexp(1.0, 20))), -(1 << 20));
    EXPECT_EQ(truncate_real(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(truncate_real(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(truncate_real(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(truncate_real(1e300), 0);
    // Both sides of the ends of the 32-bit range.
    EXPECT_EQ(truncate_real(2147483647.9), INT32_MAX);
    EXPECT_EQ(truncate_real(2147483648.0), INT32_MIN);
    EXPECT_EQ(truncate_real(2147483649.5), INT32_MIN + 1);
    EXPECT_EQ(truncate_real(-2147483647.9), -INT32_MAX);
    EXPECT_EQ(truncate_real(-2147483648.0), INT32_MIN);
    EXPECT_EQ(truncate_real(-2147483648.9), INT32_MIN);
    EXPECT_EQ(truncate_real(-2147483649.0), INT32_MAX);
    EXPECT_EQ(truncate_real(-0.0), 0);
    EXPECT_EQ(truncate_real(-std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(DigitValue, OnlyDecimalDigitsCount) {
    EXPECT_EQ(digit_value('0'), 0);
    EXPECT_EQ(digit_value('7'), 7);
    EXPECT_EQ(digit_value('A'), 0);
    EXPECT_EQ(digit_value('\0'), 0);
    EXPECT_EQ(digit_value(static_cast<char>(0xB9)), 0);
}

std::string field_of(const char* token, int width, TextFieldKind kind) {
    std::string field(static_cast<std::size_t>(width) + 1, '#'); // '#' shows a write past the field
    fill_text_field(reinterpret_cast<std::uint8_t*>(field.data()), token, width, kind);
    return field;
}

TEST(FillTextField, CutsPadsAndTranslates) {
    EXPECT_EQ(field_of("ABC", 5, TextFieldKind::ident_field), "ABC  #");
    EXPECT_EQ(field_of("ABCDEFG", 5, TextFieldKind::ident_field), "ABCDE#");
    EXPECT_EQ(field_of("A_B", 5, TextFieldKind::ident_field), "A_B  #");
    EXPECT_EQ(field_of("NEW_YORK_VOR", 24, TextFieldKind::name_field), "NEW YORK VOR            #");
    EXPECT_EQ(field_of("", 3, TextFieldKind::name_field), "   #");
    EXPECT_EQ(field_of("A_B_C", 3, TextFieldKind::name_field), "A B#");
    EXPECT_EQ(field_of("__", 4, TextFieldKind::name_field), "    #");
    EXPECT_EQ(field_of("AB_", 5, TextFieldKind::ident_field), "AB_  #");
    EXPECT_EQ(field_of("STATION_0", 24, TextFieldKind::name_field), "STATION 0               #");
}

TEST(FillTextField, ReadsNoFurtherThanTheTerminator) {
    // A token at the very end of its storage: reading past its zero byte would be caught
    // by the address sanitizer.
    const auto storage = std::make_unique<char[]>(3);
    std::memcpy(storage.get(), "A_", 3);
    std::uint8_t field[24];
    fill_text_field(field, storage.get(), 24, TextFieldKind::name_field);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field), 24), "A                       ");
}

// The widths of the records' fields take their own path; every width and kind must give
// the bytes of the plain rule (the token's first width characters, "_" a blank in names,
// blanks after), write nothing past the field and read nothing past the terminator.
TEST(FillTextField, EveryWidthAndKindFollowsThePlainRule) {
    std::mt19937 random(5);
    const char alphabet[] = "AZ09_ _x.";
    for (int width = 1; width <= 44; ++width) {
        for (const TextFieldKind kind : {TextFieldKind::ident_field, TextFieldKind::name_field}) {
            for (int length = 0; length <= width + 2; ++length) {
                // Exactly length + 1 bytes, so that the sanitizer sees any read beyond them.
                const auto token = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
                for (int i = 0; i < length; ++i)
                    token[static_cast<std::size_t>(i)] = alphabet[random() % (sizeof alphabet - 1)];
                token[static_cast<std::size_t>(length)] = '\0';
                std::string expected(static_cast<std::size_t>(width), ' ');
                for (int i = 0; i < width && i < length; ++i) {
                    const char c = token[static_cast<std::size_t>(i)];
                    expected[static_cast<std::size_t>(i)] =
                        kind == TextFieldKind::name_field && c == '_' ? ' ' : c;
                }
                ASSERT_EQ(field_of(token.get(), width, kind), expected + "#")
                    << width << " " << token.get();
            }
        }
    }
}

TEST(TranslateChars, ReplacesEveryOccurrenceUpToTheTerminator) {
    char text[] = "_A__B_\0_";
    translate_chars(text, "_", " ");
    EXPECT_EQ(std::string(text, sizeof text), std::string(" A  B \0_\0", sizeof text));
    char unchanged[] = "A_B";
    translate_chars(unchanged, "", "");
    EXPECT_STREQ(unchanged, "A_B");
}

TEST(FormatFixed, PrintsAsPercentLf) {
    char text[real_text_capacity];
    format_fixed(text, 110.3, 6, 0);
    EXPECT_STREQ(text, "110.300000");
    format_fixed(text, 108.0 + 10 * 0.05, 2, 6);
    EXPECT_STREQ(text, "108.50");
    format_fixed(text, 3.5, 2, 6);
    EXPECT_STREQ(text, "  3.50");
    format_fixed(text, -std::numeric_limits<double>::infinity(), 6, 0);
    EXPECT_STREQ(text, "-inf");
    format_fixed(text, 1e300, 6, 0);
    EXPECT_EQ(std::string(text).size(), 301u + 7u);
}

// The short path of scan_decimal against the general scan_any_decimal: the same end and
// the same double, bit for bit, on millions of numbers as scripts write them (signs,
// points, up to 22 digits, exponent letters and stray bytes after them), each in storage
// of exactly its size. read_short_decimal takes exactly the numbers of 1 to 19 digits
// with a whole of at most 2^53 and no exponent letter after them.
TEST(ScanDecimal, ShortPathAgreesWithTheGeneralPath) {
    std::mt19937_64 random(41);
    const char after[] = "eEdD.x+-:";
    int short_ones = 0;
    for (int i = 0; i < 4000000; ++i) {
        std::string number;
        const int sign = static_cast<int>(random() % 4);
        if (sign == 1) number += '-';
        if (sign == 2) number += '+';
        const int digits = static_cast<int>(random() % (random() % 8 == 0 ? 23 : 8));
        const int point = random() % 2 ? static_cast<int>(random() % (digits + 1)) : -1;
        for (int d = 0; d < digits; ++d) {
            if (d == point) number += '.';
            number += static_cast<char>('0' + random() % (d < 3 && random() % 4 == 0 ? 1 : 10));
        }
        if (point == digits) number += '.';
        if (random() % 4 == 0) number += after[random() % (sizeof after - 1)];
        if (random() % 8 == 0) number += static_cast<char>('0' + random() % 10);
        const auto text = std::make_unique<char[]>(number.size() + 1);
        std::memcpy(text.get(), number.c_str(), number.size() + 1);
        for (const ExponentLetters letters : {ExponentLetters::e_only, ExponentLetters::e_and_d}) {
            double fast = -7.0;
            double general = -7.0;
            const char* fast_end = scan_decimal(text.get(), letters, &fast);
            const char* general_end = scan_any_decimal(text.get(), letters, &general);
            ASSERT_EQ(fast_end, general_end) << number;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(general))
                << number;

            const char* unsigned_part = text.get() + (sign == 1 || sign == 2 ? 1 : 0);
            ShortDecimal short_number{0, 0};
            const char* short_end = read_short_decimal(unsigned_part, letters, &short_number);
            const char* q = unsigned_part;
            std::string digit_text;
            long fraction_digits = 0;
            for (; *q >= '0' && *q <= '9'; ++q)
                digit_text += *q;
            if (*q == '.')
                for (++q; *q >= '0' && *q <= '9'; ++q, ++fraction_digits)
                    digit_text += *q;
            const bool exponent = *q == 'e' || *q == 'E' ||
                                  (letters == ExponentLetters::e_and_d && (*q == 'd' || *q == 'D'));
            const bool accepted = !digit_text.empty() && digit_text.size() <= 19 &&
                                  std::stoull(digit_text) <= (1ull << 53) && !exponent;
            ASSERT_EQ(short_end != nullptr, accepted) << number;
            if (!accepted) continue;
            ++short_ones;
            ASSERT_EQ(short_end, q) << number;
            ASSERT_EQ(short_number.whole, std::stoull(digit_text)) << number;
            ASSERT_EQ(short_number.fraction_digits, fraction_digits) << number;
        }
    }
    EXPECT_GT(short_ones, 3000000);
}

TEST(ScanDecimal, StopsWhereTheNumberEnds) {
    double value = -1;
    const char* text = "8.5E";
    EXPECT_EQ(scan_decimal(text, ExponentLetters::e_only, &value), text + 4);
    EXPECT_EQ(value, 8.5);
    text = "1.5D2";
    EXPECT_EQ(scan_decimal(text, ExponentLetters::e_only, &value), text + 3);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(scan_decimal("-.", ExponentLetters::e_only, &value), nullptr);
    EXPECT_EQ(scan_decimal("+", ExponentLetters::e_only, &value), nullptr);
}

} // namespace

namespace {

// Numbers that 32-bit x86 C++ libraries round twice; the values are the exact
// decimals rounded once, from rational arithmetic.
TEST(NumberConversions, RoundedOnceOnEveryHost) {
    EXPECT_EQ(parse_real("7171689e18"), 0x1.7baa828a99cc3p+82);
    EXPECT_EQ(parse_real("98783390227.2966e17"), 0x1.feb2ba773186fp+92);
    EXPECT_EQ(parse_real(".70518415226e24"), 0x1.2aa8380f9d687p+79);
    EXPECT_EQ(parse_real("9007199254740993"), 9007199254740992.0); // 2^53 + 1, a tie to even
    EXPECT_EQ(parse_real("123e30"), 1.23e32);
    EXPECT_EQ(parse_real("0e999"), 0.0);
}

// The short paths of the number conversions give exactly what the library's full
// conversions give, where the library rounds once (not so on 32-bit x86, above).
// A D or d exponent is read as e is, for any length of digits: the numbers are written
// anew for the library, keeping at most 800 digits and a stand-in for the rest.
TEST(NumberConversions, DExponentsReadAsE) {
    std::mt19937_64 random(8);
    for (int i = 0; i < 100000; ++i) {
        const int digits = 1 + static_cast<int>(random() % (i % 10 == 0 ? 1200 : 30));
        std::string number(random() % 3 == 0 ? static_cast<std::size_t>(random() % 400) : 0, '0');
        for (int d = 0; d < digits; ++d)
            number += static_cast<char>('0' + random() % 10);
        if (random() % 8 == 0) number.append(random() % 900, '0');
        if (random() % 2) number.insert(random() % (number.size() + 1), ".");
        const std::string exponent = std::to_string(static_cast<int>(random() % 1400) - 700);
        const std::string with_e = number + "e" + exponent;
        const std::string with_d = number + (random() % 2 ? "D" : "d") + exponent;
        double expected = 0;
        if (std::from_chars(with_e.data(), with_e.data() + with_e.size(), expected).ec ==
            std::errc::result_out_of_range)
            expected = parse_real(with_e.c_str()); // infinity or zero, as the scan gives them
        ASSERT_EQ(parse_real(with_d.c_str()), expected) << with_d;
        ASSERT_EQ(parse_real(with_e.c_str()), expected) << with_e;
    }
    // Past the 800 kept digits only a nonzero digit's presence counts: here it makes a
    // tie between two doubles round up. 2^53 + 1 is the midpoint of 2^53 and 2^53 + 2.
    const std::string tie = "9007199254740993" + std::string(900, '0');
    EXPECT_EQ(parse_real((tie + "d-900").c_str()), 9007199254740992.0);
    EXPECT_EQ(parse_real((tie + "1d-901").c_str()), 9007199254740994.0);
    EXPECT_EQ(parse_real(("." + std::string(1000, '0') + "1d1300").c_str()), 1e299);

    // 3 * 2^-1075, the midpoint between the two smallest subnormals, has 752 significant
    // digits (those of 3 * 5^1075): all of them decide which way it rounds.
    std::string midpoint = "3"; // the decimal digits, lowest first
    for (int k = 0; k < 1075; ++k) {
        int carry = 0;
        for (char& digit : midpoint) {
            const int product = (digit - '0') * 5 + carry;
            digit = static_cast<char>('0' + product % 10);
            carry = product / 10;
        }
        for (; carry > 0; carry /= 10)
            midpoint += static_cast<char>('0' + carry % 10);
    }
    midpoint.assign(midpoint.rbegin(), midpoint.rend());
    ASSERT_EQ(midpoint.size(), 752u);
    const double smallest = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(parse_real((midpoint + "d-1075").c_str()), 2 * smallest); // a tie, to even
    std::string below = midpoint;
    below.back() = static_cast<char>(below.back() - 1);
    EXPECT_EQ(parse_real((below + "d-1075").c_str()), smallest);
    EXPECT_EQ(parse_real((below + std::string(100, '9') + "d-1175").c_str()), smallest);
    EXPECT_EQ(parse_real((midpoint + std::string(100, '0') + "1d-1176").c_str()), 2 * smallest);
    EXPECT_EQ(parse_real("1d999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_real("000.000d5"), 0.0);
}

TEST(NumberConversions, ShortPathsAgreeWithTheLibrary) {
#if defined(__i386__)
    GTEST_SKIP() << "this host's library rounds some decimals twice";
#endif
    std::mt19937_64 random(99);
    char text[64];
    for (int i = 0; i < 300000; ++i) {
        // decimal numbers as scripts write them: up to 17 digits, a point anywhere
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string number;
        for (int d = 0; d < digits; ++d)
            number += static_cast<char>('0' + random() % 10);
        if (random() % 2) number.insert(random() % (number.size() + 1), ".");
        if (random() % 4 == 0) number += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
        double expected = 0;
        std::from_chars(number.data(), number.data() + number.size(), expected);
        ASSERT_EQ(parse_real(number.c_str()), expected) << number;

        const double value =
            (i % 3 == 0)
                ? std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80))
                : 100.0 + static_cast<double>(random() % 2000000) / 10000.0;
        const int decimals = static_cast<int>(random() % 7);
        const auto end =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
        char ours[real_text_capacity];
        format_fixed(ours, (i & 1) ? -value : value, decimals, 0);
        const std::string library = ((i & 1) ? "-" : "") + std::string(text, end);
        ASSERT_EQ(std::string(ours), library) << value << " " << decimals;
    }
}

} // namespace

namespace {

// How much of a token each conversion reads, for tokens as designers mistype them.
TEST(Readings, CountTheCharactersEachConversionReads) {
    const struct {
        const char* token;
        std::size_t coordinate, integer, hex, real, frequency;
        double degrees;
    } cases[] = {
        {"N51:28", 0, 0, 0, 0, 0, 0.0},        // a hemisphere letter first
        {"51:28:39x", 8, 2, 2, 2, 2, 51.4775}, // trailing text
        {"51'28'39", 8, 2, 2, 2, 2, 51.4775},  // "'" reads as ":"
        {"47:30:", 6, 2, 2, 2, 2, 47.5},       // a ":" with no number behind it is read
        {"47::15", 3, 2, 2, 2, 2, 47.0},       // and ends the scan
        {"1:2:3:4", 5, 1, 1, 1, 1, 1.0 + 2 / 60.0 + 3 / 3600.0}, // no fourth number
        {"115,80", 3, 3, 3, 3, 3, 115.0},                        // a decimal comma
        {"10R", 2, 2, 2, 2, 2, 10.0},                            // a runway letter
        {"108.50", 6, 3, 3, 6, 6, 108.5},
        {"0x1FZ", 1, 1, 4, 1, 1, 0.0},
        {"0x", 1, 1, 0, 1, 1, 0.0}, // a prefix without digits
        {"-0x5", 2, 2, 4, 2, 2, 0.0},
        {"-0:30", 5, 2, 2, 2, 2, -0.5}, // negative by its first character
        {"0:-30", 5, 1, 1, 1, 1, -0.5}, // the minutes' sign is added
        {"1e5", 3, 1, 3, 3, 3, 1e5},
        {"1d5", 1, 1, 3, 3, 1, 1.0},  // d starts an exponent in real fields only
        {"8.5E", 4, 1, 1, 4, 4, 8.5}, // a letter without digits is read
        {"1e+", 3, 1, 2, 3, 3, 1.0},
        {"-.5E-1", 6, 0, 0, 6, 6, -0.05},
        {"+7", 2, 2, 2, 2, 2, 7.0},
        {"12.9", 4, 2, 2, 4, 4, 12.9},
        {"+", 0, 0, 0, 0, 0, 0.0},
        {"-", 0, 0, 0, 0, 0, 0.0},
        {".", 0, 0, 0, 0, 0, 0.0},
        {"", 0, 0, 0, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_position(c.token).length, c.coordinate) << c.token;
        EXPECT_EQ(read_integer(c.token).length, c.integer) << c.token;
        EXPECT_EQ(read_hex(c.token).length, c.hex) << c.token;
        EXPECT_EQ(read_real(c.token).length, c.real) << c.token;
        EXPECT_EQ(read_frequency(c.token).length, c.frequency) << c.token;
        EXPECT_DOUBLE_EQ(read_position(c.token).degrees, c.degrees) << c.token;
    }
}

// The frequency as the VOR and ILS trace line reads it: its value and its printed text.
std::string frequency_reading(const char* token) {
    const char* text = skip_c_space(token);
    char printed[real_text_capacity + 32];
    double value = 0.0;
    int length = format_short_decimal(printed, text, &value);
    if (length == 0) {
        if (scan_any_decimal(text, ExponentLetters::e_only, &value) == nullptr) return "none";
        length = format_fixed(printed, value, 6, 0);
    }
    return std::string(printed, static_cast<std::size_t>(length));
}

// Doubles bit for bit, so that a NaN (1e999:-1e999) equals itself.
template <typename T>
bool same_value(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    } else {
        return a == b;
    }
}

// Every conversion gives the same for the token as for its first length characters, and
// reads the whole of that beginning: an extent that stops before text the conversion
// reads changes the value, and one that does not agree with itself on its own beginning
// fails the second test. An extent that always takes in one ignored character more (a d
// exponent in a frequency, say) passes both; the table above holds those cases.
::testing::AssertionResult reads_its_extent(const char* token) {
    const auto check = [&](const char* name, auto read_length, auto convert) {
        const std::size_t length = read_length(token);
        const std::string beginning(token, length);
        if (!same_value(convert(token), convert(beginning.c_str())) ||
            read_length(beginning.c_str()) != length)
            return ::testing::AssertionFailure() << name << " reads " << length << " of " << token;
        return ::testing::AssertionSuccess();
    };
    const auto position_length = [](const char* t) { return read_position(t).length; };
    const auto integer_length = [](const char* t) { return read_integer(t).length; };
    const auto hex_length = [](const char* t) { return read_hex(t).length; };
    const auto real_length = [](const char* t) { return read_real(t).length; };
    const auto frequency_length = [](const char* t) { return read_frequency(t).length; };
    const auto degrees = [](const char* t) { return read_position(t).degrees; };
    const auto results = {
        check("latitude", position_length, parse_latitude),
        check("longitude", position_length, parse_longitude),
        check("degrees", position_length, degrees),
        check("integer", integer_length, parse_integer),
        check("hex", hex_length, parse_hex),
        check("real", real_length, parse_real),
        check("angle", real_length, parse_angle),
        check("frequency", frequency_length, frequency_reading),
    };
    for (const ::testing::AssertionResult& result : results)
        if (!result) return result;
    return ::testing::AssertionSuccess();
}

// The coordinates' one reading (the common forms' quick way among them) gives the
// position that the general scan gives.
::testing::AssertionResult reads_the_scans_position(const char* token) {
    PositionScan scan;
    const char* end = scan_position(token, &scan);
    const PositionReading reading = read_latitude(token).position;
    if (end == nullptr)
        return reading.length == 0 && reading.degrees == 0.0
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "a position read from no number: " << token;
    const double total = (std::fabs(scan.degrees) * 60.0 + scan.minutes) * 60.0 + scan.seconds;
    const double degrees = scan.negative ? -(total / 3600.0) : total / 3600.0;
    if (reading.length != static_cast<std::size_t>(end - token) ||
        !same_value(reading.degrees, degrees))
        return ::testing::AssertionFailure() << "the position differs from the scan's: " << token;
    return ::testing::AssertionSuccess();
}

// A reading's value is the conversion's own.
::testing::AssertionResult reads_the_conversions_value(const char* token) {
    if (read_integer(token).value != parse_integer(token) ||
        read_hex(token).value != parse_hex(token) ||
        !same_value(read_real(token).value, parse_real(token)))
        return ::testing::AssertionFailure() << "a reading differs from its conversion: " << token;
    return ::testing::AssertionSuccess();
}

TEST(Readings, EveryConversionReadsTheSameFromItsExtentAlone) {
    std::mt19937 random(29);
    const char others[] = "+-.:'eEdDxXNSRaf,";
    for (int i = 0; i < 1000000; ++i) {
        const auto token = exact_token(random() % 13, [&] {
            return random() % 2 != 0 ? static_cast<char>('0' + random() % 10)
                                     : others[random() % (sizeof others - 1)];
        });
        ASSERT_TRUE(reads_its_extent(token.get()));
        ASSERT_TRUE(reads_the_conversions_value(token.get()));
        ASSERT_TRUE(reads_the_scans_position(token.get()));
    }
}

} // namespace
