// The portable sine against the C library's, where that is accurate (glibc's is
// correctly rounded in practice), and the glide-slope values it gives.
#include "fields/sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

std::int64_t ulps_apart(double a, double b) {
    std::int64_t ia, ib;
    std::memcpy(&ia, &a, 8);
    std::memcpy(&ib, &b, 8);
    if (ia < 0) ia = std::numeric_limits<std::int64_t>::min() - ia;
    if (ib < 0) ib = std::numeric_limits<std::int64_t>::min() - ib;
    return ia > ib ? ia - ib : ib - ia;
}

TEST(Sine, CorrectlyRoundedValues) {
    // Reference values from exact rational arithmetic (pi to 3400 bits).
    const struct {
        double x;
        double sine;
    } cases[] = {
        {1e+22, -0.8522008497671888},
        {1e+300, -0.8178819121159085},
        {1.0715086071862673e+301, -0.15920170308624243},
        {1.7976931348623157e+308, 0.004961954789184062},
        {0.19073049062781072, 0.1895761894138119},
        {1.1470976279657672, 0.9115745149492248},
        {0.05235987755833334, 0.052335956241449336}, // 3 degrees
        {0.04363323129861111, 0.04361938736409006},  // 2.5 degrees
        {1000000.0, -0.34999350217129294},
        {104348.0, -1.1015017584240557e-05}, // close to a multiple of pi
        {355.0, -3.014435335948845e-05},
        {7.0, 0.6569865987187891},
        {0.7853981633974483, 0.7071067811865475},
        {0.7853981633974484, 0.7071067811865476},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sine(c.x), c.sine) << c.x;
        EXPECT_EQ(sine(-c.x), -c.sine) << c.x;
    }
    EXPECT_EQ(sine(0.0), 0.0);
    EXPECT_TRUE(std::signbit(sine(-0.0)));
    EXPECT_EQ(sine(1e-300), 1e-300);
    EXPECT_EQ(sine(5e-324), 5e-324);
    EXPECT_TRUE(std::isnan(sine(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(sine(std::numeric_limits<double>::quiet_NaN())));
}

// The comparisons with the C library need an accurate one: glibc's is (within one
// unit, and correctly rounded in most cases); others, such as MinGW's, are not.
#if defined(__GLIBC__)
constexpr bool library_sine_is_accurate = true;
#else
constexpr bool library_sine_is_accurate = false;
#endif

TEST(Sine, WithinOneUnitOfTheCLibrary) {
    if (!library_sine_is_accurate)
        GTEST_SKIP() << "this C library's sine is not accurate enough to compare with";
    std::mt19937_64 random(11);
    for (int range = -30; range <= 1020; range += 3) {
        for (int i = 0; i < 400; ++i) {
            const double x =
                std::ldexp(1.0 + static_cast<double>(random() >> 11) / 9007199254740992.0, range) *
                ((i & 1) ? -1.0 : 1.0);
            ASSERT_LE(ulps_apart(sine(x), std::sin(x)), 1) << x;
        }
    }
}

TEST(Sine, GlideSlopeValuesAgreeWithTheLibrary) {
    if (!library_sine_is_accurate)
        GTEST_SKIP() << "this C library's sine is not accurate enough to compare with";
    std::mt19937_64 random(5);
    for (int i = 0; i < 200000; ++i) {
        const double degrees = (i % 3 == 0)
                                   ? std::uniform_real_distribution<double>(-90, 90)(random)
                                   : std::ldexp(static_cast<double>(random() >> 11),
                                                static_cast<int>(random() % 80) - 53);
        const double x = degrees * 0.017453292519444445;
        ASSERT_EQ(std::trunc(sine(x) * 131072.0), std::trunc(std::sin(x) * 131072.0)) << degrees;
    }
}

} // namespace
