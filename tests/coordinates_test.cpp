// Coordinates: the published tables of latitudes and longitudes, the stored forms,
// and the extended-precision arithmetic against the host's 80-bit long double where
// there is one.
#include "fields/coordinates.h"
#include "fields/extended_real.h"
#include "format/record_bytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

struct CoordinateCase {
    const char* text;
    std::int32_t units;
};

std::int32_t latitude_of(const char* text) {
    std::string copy = text;
    return parse_latitude(copy.data());
}

std::int32_t longitude_of(const char* text) {
    std::string copy = text;
    return parse_longitude(copy.data());
}

TEST(ParseLatitude, PublishedTable) {
    const CoordinateCase cases[] = {
        {"0", 0},
        {"1", 14224711},
        {"47", 668561422},
        {"47N", 668561422},
        {"47::15", 668561422},
        {"47:30", 675673777},
        {"47'30", 675673777},
        {"47:30:", 675673777},
        {"47:30S", 675673777},
        {"47:30E", 675673777},
        {"+47:30", 675673777},
        {"-47:30", -675673777},
        {"47:30:15", 675733047},
        {"47'30'15", 675733047},
        {"47:30:15.5", 675735023},
        {"10.5", 149359466},
        {"10:30", 149359466},
        {"47:-30", 661449066},
        {"46.5", 661449066},
        {"-47:-30", -661449066},
        {"-46.5", -661449066},
        {"-0:30", -7112355},
        {"0:-30", -7112355},
        {"0:0:1", 3951},
        {"0:1:21", 320055},
        {"9", 128022399},
        {"45", 640111999},
        {"90", 1280223999},
        {"-90", -1280223999},
        {"N47", 0},
        {"-", 0},
        {".", 0},
        {"", 0},
    };
    for (const CoordinateCase& c : cases)
        EXPECT_EQ(latitude_of(c.text), c.units) << c.text;
}

TEST(ParseLongitude, PublishedTable) {
    const CoordinateCase cases[] = {
        {"1", 11930464},       {"4:52", 58061594},   {"-122:21:30", -1459791777},
        {"0:0:1", 3314},       {"90", 1073741823},   {"180", 2147483647},
        {"-180", -2147483647}, {"200", -1908874354}, {"360", -1},
        {"2:48:45", 33554431}, {"45", 536870911},
    };
    for (const CoordinateCase& c : cases)
        EXPECT_EQ(longitude_of(c.text), c.units) << c.text;
}

TEST(ParseCoordinate, NumberSyntaxEdges) {
    const CoordinateCase cases[] = {
        {"1.5D2", latitude_of("1.5")}, // only e and E start an exponent
        {"4.75e1", latitude_of("47.5")},
        {"8.5E", latitude_of("8.5")},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"47\xB0"
         "30",
         latitude_of("47")}, // a degree sign ends the scan
        {"47:30:15:10", latitude_of("47:30:15")},
        {"-0", 0},
        {"1e999", 0},        // an infinity has no integer part to keep
        {"1e999:-1e999", 0}, // nor has a NaN
        {"1e-999", 0},
    };
    for (const CoordinateCase& c : cases)
        EXPECT_EQ(latitude_of(c.text), c.units) << c.text;
}

TEST(ParseCoordinate, LeavesTheTokenAsItIs) {
    char text[] = "47'27'29";
    EXPECT_EQ(parse_latitude(text), 675077130);
    EXPECT_STREQ(text, "47'27'29");
    EXPECT_EQ(latitude_of("47:27:29"), 675077130);
}

// Texts of the forms that parse_latitude and parse_longitude read quickly, and texts
// just beside them (too many digits, exponents, signs, blanks, missing numbers), each
// against the general chain.
struct TextMaker {
    std::mt19937_64 random{20260101};
    char text[96] = {};
    int length = 0;

    unsigned below(unsigned n) { return static_cast<unsigned>(random() % n); }
    void put(char c) { text[length++] = c; }
    void put_digits(int count) {
        for (int i = 0; i < count; ++i)
            put(static_cast<char>('0' + below(10)));
    }
    void put_number(unsigned long long value) {
        length = static_cast<int>(std::to_chars(text + length, text + 80, value).ptr - text);
    }
    // A whole part: mostly as positions are written, at times a long run of digits.
    void put_whole(unsigned limit) {
        if (below(8) == 0) {
            put_digits(1 + static_cast<int>(below(18)));
        } else {
            if (below(16) == 0) put('0');
            put_number(below(limit));
        }
    }
    void put_fraction() {
        put('.');
        if (below(8) == 0) { // a small fraction: where its double has the most bits
            for (unsigned zeros = below(8); zeros > 0; --zeros)
                put('0');
        }
        put_digits(below(4) == 0 ? static_cast<int>(below(17)) : 1 + static_cast<int>(below(3)));
    }
    void put_separator() { put(below(4) == 0 ? '\'' : ':'); }
    void put_odd_ending() {
        static const char* const endings[] = {"",  "",  "",  "",    "N",   "e",  "E5",  "e-3",
                                              ".", ":", "'", ":-5", ": 5", "D2", "\xB0"};
        for (const char* e = endings[below(15)]; *e != '\0'; ++e)
            put(*e);
    }

    const char* make() {
        length = 0;
        const unsigned sign = below(16);
        if (sign < 7) put('-');
        if (sign == 7) put('+');
        if (sign == 8) put(' ');
        const unsigned form = below(6);
        if (form == 0 && below(3) == 0) {
            put('.');
            put_digits(1 + static_cast<int>(below(5)));
        } else {
            put_whole(form == 0 ? 200 : 181);
        }
        if (form == 0) put_fraction(); // decimal degrees
        if (form >= 2) {
            put_separator();
            put_whole(60);
            if (form == 5 && below(4) == 0) put_fraction();
        }
        if (form >= 3) {
            put_separator();
            put_whole(below(4) == 0 ? 1 : 60);
            if (form >= 4) put_fraction();
        }
        put_odd_ending();
        text[length] = '\0';
        return text;
    }
};

// The one reading of a coordinate gives the conversion's units and the scan's position,
// the degrees bit for bit.
bool reads_as_scanned(const CoordinateReading& reading, std::int32_t units,
                      const PositionReading& position) {
    return reading.units == units && reading.position.length == position.length &&
           std::bit_cast<std::uint64_t>(reading.position.degrees) ==
               std::bit_cast<std::uint64_t>(position.degrees);
}

// The fast path's latitude and longitude of the text against the general chain's, and
// the reading of the checked compile against both.
::testing::AssertionResult agrees_with_general_chain(const char* text) {
    const std::int32_t latitude = parse_latitude(text);
    const std::int32_t longitude = parse_longitude(text);
    const std::int32_t general_latitude = parse_coordinate_in_general(text, latitude_units_per_90);
    const std::int32_t general_longitude =
        parse_coordinate_in_general(text, longitude_units_per_90);
    if (latitude != general_latitude || longitude != general_longitude)
        return ::testing::AssertionFailure()
               << text << ": latitude " << latitude << " against " << general_latitude
               << ", longitude " << longitude << " against " << general_longitude;
    const PositionReading position = read_position(text);
    if (!reads_as_scanned(read_latitude(text), latitude, position) ||
        !reads_as_scanned(read_longitude(text), longitude, position))
        return ::testing::AssertionFailure()
               << text << ": the reading differs from the conversion or the scan";
    return ::testing::AssertionSuccess();
}

TEST(ParseCoordinate, CommonFormsAgreeWithTheGeneralChain) {
    TextMaker maker;
    for (int i = 0; i < 2000000; ++i) {
        const char* text = maker.make();
        ASSERT_TRUE(agrees_with_general_chain(text));
    }
}

// Whole seconds, where the sum of the seconds is exact, and the seconds of one to three
// decimals scripts write, over a whole quadrant and beyond: every rounding of the sum
// that these give, against the general chain.
TEST(ParseCoordinate, SecondsOfEveryQuadrantAgreeWithTheGeneralChain) {
    char text[48];
    std::mt19937_64 random(77);
    for (int i = 0; i < 1000000; ++i) {
        const unsigned degrees = static_cast<unsigned>(random() % 400);
        const unsigned minutes = static_cast<unsigned>(random() % 60);
        const unsigned seconds = static_cast<unsigned>(random() % 60000);
        const int decimals = static_cast<int>(random() % 4);
        const unsigned scale = decimals == 1 ? 100 : decimals == 2 ? 10 : 1;
        const char* sign = (i & 1) ? "-" : "";
        if (decimals == 0) {
            std::snprintf(text, sizeof text, "%s%u:%u:%u", sign, degrees, minutes, seconds / 1000);
        } else {
            std::snprintf(text, sizeof text, "%s%u:%u:%u.%0*u", sign, degrees, minutes,
                          seconds / 1000, decimals, seconds % 1000 / scale);
        }
        ASSERT_TRUE(agrees_with_general_chain(text));
    }
}

// Texts at the limits of the quicker reading: digit counts on either side of those read
// without branches and of those that keep the double of the seconds exact, fractions of
// a second so small that their last bit falls below 2^-63, zero wholes of seconds, and
// seconds whose sum with the whole rounds up across a power of two.
TEST(ParseCoordinate, LimitsOfTheCommonFormsAgreeWithTheGeneralChain) {
    const char* const texts[] = {
        "0:0:0",
        "0:0:0.5",
        "-0:0:0.0001",
        "0:0:0.000001",
        "1:0:0.0001",
        "1:0:0.00048828125",
        "1:0:0.00048828124",
        "0:1:0.000000000001",
        "7:8:9.1",
        "12:34:56.7",
        "123:45:6.78",
        "1234:5:6.7",
        "0123:4:5.6",
        "9:59:59.99",
        "9:123:4.5",
        "9:0123:4.5",
        "1:2:345.6",
        "1:2:34567890123456",
        "1:2:345678901234567",
        "0:0:59.999999999999",
        "0:0:59.9999999999999",
        "0:0:5.99999999999999",
        "0:0:5.999999999999999",
        "179:59:59.9999999999",
        "359:59:59.999999999",
        "999999999:59:59.9",
        "1000000000:0:0",
        "0:999999999:1.5",
        "180:0:0.",
        "180:0:0.e",
        "180:0:0.5e1",
        "180:0:5e-1",
        "45:0:0.0",
        "45:0:0.00000000000",
        "47.123456789012",
        "47.1234567890123",
        "0.0000001",
        "0.0000000000001",
        "123456789.5",
        "1234567890.5",
        "12'34'56.7",
        "12'34:56.7",
    };
    for (const char* text : texts) {
        EXPECT_TRUE(agrees_with_general_chain(std::string(text).c_str()));
    }
}

// Positions whose unit count lies next to a whole number: the last product's rounding
// decides the integer part there. Whole seconds make the longitude an exact multiple of
// 2^30 / 324000 units; the tenths and hundredths beside them, against the general chain.
TEST(ParseCoordinate, UnitCountsNextToWholeNumbersAgreeWithTheGeneralChain) {
    char text[48];
    for (unsigned total = 0; total < 648000; total += 7) {
        const unsigned degrees = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
        for (const char* tail : {"", ".0", ".01", ".99", ".1", ".9"}) {
            std::snprintf(text, sizeof text, "%u:%u:%u%s", degrees, minutes, seconds, tail);
            ASSERT_TRUE(agrees_with_general_chain(text));
        }
    }
}

TEST(CoordinateForms, MetreHighWordAndCoord24) {
    EXPECT_EQ(metre_form(675673777), 5278701);
    EXPECT_EQ(high_word_form(675673777), 0x2845);
    EXPECT_EQ(metre_form(-7112355), -55565);
    EXPECT_EQ(metre_form(1280223999), 10001749);
    EXPECT_EQ(metre_form(-1280223999), -10001749);
    std::uint8_t bytes[4] = {0, 0, 0, 0xAA};
    put_coord24(bytes, 675673777);
    EXPECT_EQ(bytes[0], 0xF6);
    EXPECT_EQ(bytes[1], 0x45);
    EXPECT_EQ(bytes[2], 0x28);
    EXPECT_EQ(bytes[3], 0xAA);
    put_coord24(bytes, -7112355);
    EXPECT_EQ(bytes[0], 0x79);
    EXPECT_EQ(bytes[1], 0x93);
    EXPECT_EQ(bytes[2], 0xFF);
    put_coord24(bytes, 0x12345678);
    EXPECT_EQ(bytes[0], 0x56);
    put_coord24(bytes, -257);
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0xFF);
}

TEST(ExtendedReal, TruncationKeepsTheLowBits) {
    const ExtendedReal big = extended_multiply(extended_from_double(std::ldexp(1.0, 62)),
                                               extended_from_double(6.0)); // 3 * 2^63
    EXPECT_EQ(extended_truncate(big), 0);
    const ExtendedReal wrapped =
        extended_add(extended_from_double(4294967296.0), extended_from_double(46.75));
    EXPECT_EQ(extended_truncate(wrapped), 46);
    EXPECT_EQ(extended_truncate(extended_negate(wrapped)), -46);
    EXPECT_EQ(extended_truncate(extended_from_double(0.999)), 0);
    EXPECT_EQ(extended_truncate(extended_from_double(std::numeric_limits<double>::infinity())), 0);
}

// 2^128 - (2^63 + 1) lies just below the midpoint between 2^128 and the value below
// it, 2^128 - 2^64: only the last bit of the subtrahend, which its alignment shifts
// out of the 128-bit window and keeps as a sticky bit, tells that it is below.
TEST(ExtendedReal, BitsShiftedOutOfTheAlignmentStillRound) {
    const ExtendedReal subtrahend =
        extended_multiply(extended_from_double(119537721.0), extended_from_double(77158673929.0));
    ASSERT_EQ(subtrahend.significand, (1ull << 63) | 1u); // 2^63 + 1, exactly
    const ExtendedReal difference =
        extended_add(extended_from_double(std::ldexp(1.0, 128)), extended_negate(subtrahend));
    EXPECT_EQ(difference.kind, ExtendedKind::finite);
    EXPECT_FALSE(difference.negative);
    EXPECT_EQ(difference.exponent, 127);
    EXPECT_EQ(difference.significand, ~0ull);
}

// The rest compares with the host's long double, where it is the x87 format.
constexpr bool host_has_x87_long_double = std::numeric_limits<long double>::digits == 64 &&
                                          std::numeric_limits<long double>::max_exponent == 16384;

ExtendedReal from_long_double(long double value) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &value, sizeof value);
    std::uint64_t significand = 0;
    std::memcpy(&significand, raw, 8); // the x87 layout on a little-endian host
    const int sign_exponent = raw[8] | (raw[9] << 8);
    const bool negative = (sign_exponent & 0x8000) != 0;
    const int biased = sign_exponent & 0x7FFF;
    if (std::isnan(value)) return ExtendedReal{ExtendedKind::nan, false, 0, 0};
    if (std::isinf(value)) return ExtendedReal{ExtendedKind::infinite, negative, 0, 0};
    if (value == 0) return ExtendedReal{ExtendedKind::zero, negative, 0, 0};
    return ExtendedReal{ExtendedKind::finite, negative, biased - 16383, significand};
}

::testing::AssertionResult same_value(const ExtendedReal& ours, long double host) {
    const ExtendedReal expected = from_long_double(host);
    const bool same =
        ours.kind == expected.kind &&
        (ours.kind == ExtendedKind::nan ||
         (ours.negative == expected.negative &&
          (ours.kind != ExtendedKind::finite ||
           (ours.exponent == expected.exponent && ours.significand == expected.significand))));
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "ours kind " << static_cast<int>(ours.kind) << " sign " << ours.negative << " exp "
           << ours.exponent << " sig " << std::hex << ours.significand << ", host " << std::dec
           << static_cast<int>(expected.kind) << " sign " << expected.negative << " exp "
           << expected.exponent << " sig " << std::hex << expected.significand;
}

// Doubles of every exponent and sign, and values as scripts write them.
double random_double(std::mt19937_64& random) {
    switch (random() % 4) {
    case 0: {
        double value;
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case 1:
        return std::ldexp(static_cast<double>(random() >> 11),
                          static_cast<int>(random() % 200) - 150);
    case 2:
        return static_cast<double>(static_cast<std::int64_t>(random() % 400) - 200) +
               static_cast<double>(random() % 1000000) / 1e6;
    default:
        return static_cast<double>(static_cast<std::int64_t>(random() % 121) - 60);
    }
}

TEST(ExtendedReal, MatchesTheX87FormatOverAMillionConversions) {
    if (!host_has_x87_long_double) GTEST_SKIP() << "long double is not the x87 format here";
    std::mt19937_64 random(20261222);
    const double constants[] = {1280224000.0, 1073741824.0};
    const double r = 3.0864197530864196e-06;
    int failures = 0;
    for (int i = 0; i < 1000000 && failures < 10; ++i) {
        const double d = random_double(random), m = random_double(random),
                     s = random_double(random);
        const double k = constants[i & 1];
        // The conversion's chain of operations, each step in both arithmetics.
        long double host = std::fabs(static_cast<long double>(d));
        ExtendedReal ours = extended_from_double(d);
        ours.negative = false;
        host = host * 60.0L;
        ours = extended_multiply(ours, extended_from_double(60.0));
        failures += !same_value(ours, host);
        host = host + static_cast<long double>(m);
        ours = extended_add(ours, extended_from_double(m));
        failures += !same_value(ours, host);
        host = host * 60.0L;
        ours = extended_multiply(ours, extended_from_double(60.0));
        host = host + static_cast<long double>(s);
        ours = extended_add(ours, extended_from_double(s));
        failures += !same_value(ours, host);
        if (i % 3 == 0) {
            host = -host;
            ours = extended_negate(ours);
        }
        host = host * static_cast<long double>(k);
        ours = extended_multiply(ours, extended_from_double(k));
        host = host * static_cast<long double>(r);
        ours = extended_multiply(ours, extended_from_double(r));
        const bool final_same = same_value(ours, host);
        EXPECT_TRUE(final_same) << "D " << d << " M " << m << " S " << s;
        failures += !final_same;
        if (std::isfinite(host) && std::fabs(host) < 9.2e18L) {
            const auto expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(
                static_cast<std::uint64_t>(static_cast<std::int64_t>(host))));
            EXPECT_EQ(extended_truncate(ours), expected);
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(ExtendedReal, MatchesTheX87FormatOnCloseSums) {
    if (!host_has_x87_long_double) GTEST_SKIP() << "long double is not the x87 format here";
    // Sums and differences of nearly equal magnitudes, where rounding and
    // cancellation are hardest.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const double a = random_double(random);
        const double b = std::nextafter(a, 0.0) * ((i & 1) ? -1.0 : 1.0) *
                         std::ldexp(1.0, static_cast<int>(random() % 130) - 65);
        const long double host_product = static_cast<long double>(a) * 60.0L;
        const ExtendedReal product =
            extended_multiply(extended_from_double(a), extended_from_double(60.0));
        ASSERT_TRUE(same_value(extended_add(product, extended_from_double(b)),
                               host_product + static_cast<long double>(b)))
            << a << " " << b;
    }
}

// Whole coordinate texts as scripts write them, and odd ones (negative minutes, -0,
// infinities, subnormals), against the chain computed in the host's x87 format from
// the same three numbers.
std::string random_number_text(std::mt19937_64& random) {
    switch (random() % 8) {
    case 0:
        return std::to_string(random() % 200);
    case 1:
        return "-" + std::to_string(random() % 60) + "." + std::to_string(random() % 1000);
    case 2:
        return std::to_string(random() % 60) + "." + std::to_string(random() % 100000000000ull);
    case 3: {
        const char* odd[] = {"-0", "0", "1e999", "-1e999", "4e-320", "1e300", ".5", "00"};
        return odd[random() % 8];
    }
    case 4:
        return std::to_string(random() % 1000000) + "e" +
               std::to_string(static_cast<int>(random() % 40) - 20);
    default:
        return std::to_string(random() % 60) + "." + std::to_string(random() % 10);
    }
}

double number_of(const std::string& text) {
    if (text == "1e999") return std::numeric_limits<double>::infinity();
    if (text == "-1e999") return -std::numeric_limits<double>::infinity();
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::int32_t x87_units(double d, double m, double s, bool negative, double units_per_90) {
    long double total = std::fabs(static_cast<long double>(d)) * 60.0L;
    total = (total + static_cast<long double>(m)) * 60.0L;
    total = total + static_cast<long double>(s);
    if (negative) total = -total;
    const long double units = total * static_cast<long double>(units_per_90) *
                              static_cast<long double>(3.0864197530864196e-06);
    if (!std::isfinite(units) || std::fabs(units) >= 9.2e18L) return INT32_MIN; // not compared
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(units))));
}

TEST(ParseCoordinate, WholeTextsMatchTheX87Chain) {
    if (!host_has_x87_long_double) GTEST_SKIP() << "long double is not the x87 format here";
    std::mt19937_64 random(1222);
    for (int i = 0; i < 300000; ++i) {
        const std::string d = random_number_text(random), m = random_number_text(random),
                          s = random_number_text(random);
        const char* separator = (i & 4) ? "'" : ":";
        std::string text = d;
        if (i % 5 != 0) text += separator + m;
        if (i % 5 > 1) text += separator + s;
        const double dv = number_of(d), mv = i % 5 != 0 ? number_of(m) : 0.0,
                     sv = i % 5 > 1 ? number_of(s) : 0.0;
        const bool negative = dv < 0.0 || text[0] == '-';
        const std::int32_t latitude = x87_units(dv, mv, sv, negative, latitude_units_per_90);
        const std::int32_t longitude = x87_units(dv, mv, sv, negative, longitude_units_per_90);
        if (latitude != INT32_MIN) {
            ASSERT_EQ(latitude_of(text.c_str()), latitude) << text;
        }
        if (longitude != INT32_MIN) {
            ASSERT_EQ(longitude_of(text.c_str()), longitude) << text;
        }
    }
}

} // namespace
