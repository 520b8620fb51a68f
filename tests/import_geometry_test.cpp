// A runway's centre, heading and length, and an airport's reference position, against
// an independent computation on unit vectors; runway numbers and the frequency digits.
#include "import/airport_plan.h"
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct Vector {
    double x, y, z;
};

constexpr double degree = std::numbers::pi / 180.0;

Vector unit_of(double latitude, double longitude) {
    return {std::cos(latitude * degree) * std::cos(longitude * degree),
            std::cos(latitude * degree) * std::sin(longitude * degree),
            std::sin(latitude * degree)};
}

Vector cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double norm(Vector a) {
    return std::sqrt(dot(a, a));
}

// The angle between the two points, and the bearing as the angle between the great
// circle's plane and the meridian's plane at the first point.
double vector_distance_m(GeoPoint a, GeoPoint b) {
    const Vector u = unit_of(a.latitude, a.longitude), v = unit_of(b.latitude, b.longitude);
    return std::atan2(norm(cross(u, v)), dot(u, v)) * mean_earth_radius_m;
}

// The bearing of the direction towards the second point in the plane that touches
// the globe at the first, between its north and east vectors.
double vector_bearing_deg(GeoPoint a, GeoPoint b) {
    const Vector u = unit_of(a.latitude, a.longitude), v = unit_of(b.latitude, b.longitude);
    const double phi = a.latitude * degree, lambda = a.longitude * degree;
    const Vector north{-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda),
                       std::cos(phi)};
    const Vector east{-std::sin(lambda), std::cos(lambda), 0};
    const double along = dot(u, v);
    const Vector towards{v.x - along * u.x, v.y - along * u.y, v.z - along * u.z};
    const double bearing = std::atan2(dot(towards, east), dot(towards, north)) / degree;
    return bearing < 0 ? bearing + 360 : bearing;
}

GeoPoint vector_midpoint(GeoPoint a, GeoPoint b) {
    const Vector u = unit_of(a.latitude, a.longitude), v = unit_of(b.latitude, b.longitude);
    const Vector m{u.x + v.x, u.y + v.y, u.z + v.z};
    return {std::atan2(m.z, std::hypot(m.x, m.y)) / degree, std::atan2(m.y, m.x) / degree};
}

LandRunway runway_between(const char* number, GeoPoint first, GeoPoint second) {
    LandRunway runway{};
    runway.width_m = 45.0;
    runway.ends[0] = DataRunwayEnd{number, first.latitude, first.longitude, 0, 0};
    runway.ends[1] = DataRunwayEnd{"X", second.latitude, second.longitude, 0, 0};
    return runway;
}

TEST(RunwayGeometry, AgreesWithAnIndependentComputation) {
    // Runways of many lengths and headings, at the equator, at the poles' edges, across
    // Greenwich and across the 180th meridian.
    const GeoPoint pairs[][2] = {
        {{51.47747035, -0.48962591}, {51.47767520, -0.43326100}}, // Heathrow 09L/27R
        {{-33.9643, 151.1803}, {-33.9265, 151.1686}},             // Sydney 16R/34L
        {{0.0010, 9.9990}, {-0.0100, 10.0150}},
        {{64.8200, -147.8800}, {64.8400, -147.8400}},
        {{-16.8000, 179.9900}, {-16.7800, -179.9950}},
        {{51.4800, -0.0100}, {51.4810, 0.0200}},
        {{-77.8500, 166.6000}, {-77.8600, 166.7500}},
    };
    for (const auto& pair : pairs) {
        const RunwayPlan plan = plan_runway(runway_between("09", pair[0], pair[1]));
        const double length_m = vector_distance_m(pair[0], pair[1]);
        EXPECT_EQ(plan.length_ft, std::lround(length_m / 0.3048)) << pair[0].latitude;
        EXPECT_NEAR(plan.heading_deg, vector_bearing_deg(pair[0], pair[1]), 1e-7)
            << pair[0].latitude;
        const GeoPoint centre = vector_midpoint(pair[0], pair[1]);
        EXPECT_NEAR(plan.centre.latitude, centre.latitude, 1e-9) << pair[0].latitude;
        EXPECT_NEAR(plan.centre.longitude, centre.longitude, 1e-9) << pair[0].latitude;
        EXPECT_EQ(plan.width_ft, 148);
        EXPECT_TRUE(plan.fault.empty());
    }
}

TEST(RunwayGeometry, HeathrowAsTheChartsGiveIt) {
    // 09L/27R: 3902 m and a true heading of 089.67 on the charts; the data's ends give
    // 89.64 on the great circle.
    const RunwayPlan plan =
        plan_runway(runway_between("09L", {51.47747035, -0.48962591}, {51.47767520, -0.43326100}));
    EXPECT_NEAR(plan.length_ft, 12802, 10);
    EXPECT_NEAR(plan.heading_deg, 89.67, 0.05);
}

TEST(RunwayGeometry, RunwaysThatCannotBeWrittenSayWhy) {
    EXPECT_EQ(plan_runway(runway_between("18", {47, 8}, {47, 8})).fault,
              "both its ends are at one place");
    EXPECT_EQ(plan_runway(runway_between("18", {47, 8}, {47.1, 8})).fault,
              "its length of 36481 ft is more than the field holds");
}

struct NumberCase {
    const char* written;
    int byte;
    const char* note;
};

TEST(RunwayGeometry, NumbersWithTheirLetters) {
    // The runway heads east (about 90 degrees) where the number is worked out; the
    // others head as their number says.
    const GeoPoint west{47, 7.99}, north{47.01, 8}, north_east{47.007, 8.01};
    const struct {
        GeoPoint towards;
        NumberCase number;
    } heading_as_numbered[] = {
        {west, {"27R", 27 + 128, ""}},
        {north, {"36C", 36 + 192, ""}},
        {north, {"1", 1, ""}},
        {north_east, {"04S", 4, "the letter \"S\" of 04S has no place in the field"}},
    };
    for (const auto& c : heading_as_numbered) {
        const RunwayPlan plan = plan_runway(runway_between(c.number.written, {47, 8}, c.towards));
        EXPECT_EQ(plan.number_byte, c.number.byte) << c.number.written;
        EXPECT_EQ(plan.note, c.number.note) << c.number.written;
        EXPECT_EQ(plan.rewrite, "") << c.number.written;
    }
    const NumberCase cases[] = {
        {"09", 9, ""},
        {"09L", 9 + 64, ""},
        {"xxx", 9, "number 9 from the heading, the data gives \"xxx\""},
        {"00", 9, "number 9 from the heading, the data gives \"00\""},
        {"45", 9, "number 9 from the heading, the data gives \"45\""},
        // What the data writes is quoted as a message quotes it: no raw byte.
        {"\xff\xff\x1b", 9, "number 9 from the heading, the data gives \"\\xFF\\xFF\\x1B\""},
        {"09\x07", 9, "the letter \"\\x07\" of 09\\x07 has no place in the field"},
        // Names that are no number: the number of the heading, as for any other.
        {"N", 9, "number 9 from the heading, the data gives \"N\""},
        {"E", 9, "number 9 from the heading, the data gives \"E\""},
        {"H1", 9, "number 9 from the heading, the data gives \"H1\""},
        {"xx", 9, "number 9 from the heading, the data gives \"xx\""},
        // Three digits: a leading zero ahead of the number, or a heading in degrees,
        // whichever agrees with the true heading.
        {"009", 9, "\"009\" read as number 9, as the true heading 90.0 agrees"},
        {"009L", 9 + 64, "\"009\" read as number 9, as the true heading 90.0 agrees"},
        {"090", 9, "\"090\" read as number 9, as the true heading 90.0 agrees"},
        {"087R", 9 + 128, "\"087\" read as number 9, as the true heading 90.0 agrees"},
        {"009X", 9,
         "\"009\" read as number 9, as the true heading 90.0 agrees; the letter \"X\" of 009X "
         "has no place in the field"},
        {"015", 9,
         "number 9 from the heading, the data gives \"015\", which agrees with the true heading "
         "90.0 neither as a number nor as a heading"},
        {"361", 9,
         "number 9 from the heading, the data gives \"361\", which agrees with the true heading "
         "90.0 neither as a number nor as a heading"},
        // Four digits are neither.
        {"0009", 9, "number 9 from the heading, the data gives \"0009\""},
    };
    for (const NumberCase& c : cases) {
        const RunwayPlan plan = plan_runway(runway_between(c.written, {47, 8}, {47, 8.01}));
        EXPECT_EQ(plan.number_byte, c.byte) << c.written;
        EXPECT_EQ(plan.note, c.note) << c.written;
    }
}

TEST(RunwayGeometry, ThreeDigitsAreReadAsTheTrueHeadingAgrees) {
    // Leverkusen's runway heads 150.53 degrees true: its "015" is runway 15, not 1 and not
    // a heading of 15 degrees (runway 2).
    const GeoPoint first{51.0, 7.0}, second{50.9913, 7.0078102};
    const NumberCase cases[] = {
        {"015", 15, "\"015\" read as number 15, as the true heading 150.53 agrees"},
        {"15", 15, ""},
        {"150", 15, "\"150\" read as number 15, as the true heading 150.53 agrees"},
        {"033", 15,
         "number 15 from the heading, the data gives \"033\", which agrees with the true "
         "heading 150.53 neither as a number nor as a heading"},
        // Within the magnetic variation the number may point away from the true heading.
        {"018", 18, "\"018\" read as number 18, as the true heading 150.53 agrees"},
        {"012", 12, "\"012\" read as number 12, as the true heading 150.53 agrees"},
        {"011", 15,
         "number 15 from the heading, the data gives \"011\", which agrees with the true "
         "heading 150.53 neither as a number nor as a heading"},
    };
    for (const NumberCase& c : cases) {
        const RunwayPlan plan = plan_runway(runway_between(c.written, first, second));
        EXPECT_NEAR(plan.heading_deg, 150.53, 0.001);
        EXPECT_EQ(plan.number_byte, c.byte) << c.written;
        EXPECT_EQ(plan.note, c.note) << c.written;
    }
}

// Where the ends' positions and the number disagree by more than magnetic variation
// reaches, what the positions support is written, and the rewrite says what the data gave.
TEST(RunwayGeometry, NumbersTheEndsDisagreeWithAreWrittenAsThePositionsSay) {
    const struct {
        const char* written;
        GeoPoint first, second;
        int byte;
        double heading;
        const char* rewrite;
    } cases[] = {
        // Lognes: the first end's number is the second end's.
        {"08R",
         {48.8231, 2.6358},
         {48.8217, 2.6216},
         26 + 64,
         261.49,
         "08R is 179 degrees from the true heading 261.49 from its end to the other: the data "
         "gives each end the other's number; written as 26L"},
        // Far from the heading either way: the number of the heading, with the letter.
        {"06C",
         {-12.97266863, -56.18525786},
         {-12.96122026, -56.18251992},
         1 + 192,
         13.12,
         "06C is 47 degrees from the true heading 13.12 from its end to the other, and 24C 133, "
         "more than magnetic variation reaches (30 degrees at its latitude): written as 01C, "
         "the number of the heading"},
        // 36 degrees off: too far at 47 degrees of latitude, not at 64.
        {"12",
         {47, 8},
         {47.001, 8.014},
         8,
         84.02,
         "12 is 36 degrees from the true heading 84.02 from its end to the other, and 30 144, "
         "more than magnetic variation reaches (30 degrees at its latitude): written as 08, "
         "the number of the heading"},
        {"12", {64, -147}, {64.001, -146.979}, 12, 83.79, ""},
        // Kleinsee's 08 heads 50.0, which VESKAR stores a step below: 30 degrees off is
        // still within reach.
        {"08", {-29.69541736, 17.08805572}, {-29.68674264, 17.09995628}, 8, 50.0, ""},
        // Poleward of 70 degrees the number stands as the data gives it.
        {"27", {78, 15}, {78, 15.05}, 27, 90.0, ""},
        // A pad no longer than it is wide gives no heading: its number's is written.
        {"09",
         {59.39988385, 18.056648},
         {59.40015815, 18.056648},
         9,
         90.0,
         "its ends lie 100 ft apart on a 148 ft wide runway, which gives no heading (0.0 from "
         "end to end, 90 degrees from 09): written on the heading 90.0 of its number"},
    };
    for (const auto& c : cases) {
        const RunwayPlan plan = plan_runway(runway_between(c.written, c.first, c.second));
        EXPECT_EQ(plan.number_byte, c.byte) << c.written;
        EXPECT_NEAR(plan.heading_deg, c.heading, 0.03) << c.written;
        EXPECT_EQ(plan.rewrite, c.rewrite) << c.written;
        EXPECT_EQ(plan.note, "") << c.written;
    }
}

// Looking east, the data's 09L stands south of its 09R: the letters are exchanged. A
// runway of two such pairs keeps its letter.
TEST(AirportPlans, AnLRPairTheOtherWayRoundIsWrittenAsThePositionsSay) {
    const std::string south = " 47.000 8.00 0 0 3 4 1 1 27R 47.000 8.04 0 0 3 4 1 1\n";
    const std::string north = " 47.005 8.00 0 0 3 4 1 1 27L 47.005 8.04 0 0 3 4 1 1\n";
    const AptReader apt =
        apt_of(apt_head + "1 10 0 0 XLRP Pair\n" + "100 45 1 0 0.25 1 3 0 09L" + south +
               "100 45 1 0 0.25 1 3 0 09R" + north + "1 10 0 0 XTWO Two pairs\n" +
               "100 45 1 0 0.25 1 3 0 09L" + south + "100 45 1 0 0.25 1 3 0 09R" + north +
               "100 45 1 0 0.25 1 3 0 09R 47.010 8.00 0 0 3 4 1 1 27L 47.010 "
               "8.04 0 0 3 4 1 1\n99\n");
    ASSERT_EQ(apt.data.airports.size(), 2u);
    const AirportPlan pair = plan_airport(apt.data.airports[0], {});
    ASSERT_EQ(pair.runways.size(), 2u);
    EXPECT_EQ(pair.runways[0].number_byte, 9 + 128);
    EXPECT_EQ(pair.runways[0].rewrite,
              "09L stands 556 m to the right of 09R (runway 09R/27L), looking along the heading "
              "89.99, and L is the left one of a pair: written as 09R");
    EXPECT_EQ(pair.runways[1].number_byte, 9 + 64);
    EXPECT_EQ(pair.runways[1].rewrite,
              "09R stands 556 m to the left of 09L (runway 09L/27R), looking along the heading "
              "89.99, and L is the left one of a pair: written as 09L");
    const AirportPlan two = plan_airport(apt.data.airports[1], {});
    ASSERT_EQ(two.runways.size(), 3u);
    for (const RunwayPlan& runway : two.runways)
        EXPECT_EQ(runway.rewrite, "") << runway.runway->line;
    EXPECT_EQ(two.runways[0].number_byte, 9 + 64);
}

TEST(AirportPlans, ReferenceElevationComAndNav) {
    const AptReader apt = apt_of(fixture_text("apt.dat"));
    const NavReader nav = nav_of(fixture_text("nav.dat"));
    const Stations stations = assemble_stations(nav.data);
    const AirportPlan plan = plan_airport(apt.data.airports[0], ils_by_airport(stations));
    // The box around every runway end: 47.44..47.46, 8.50..8.53.
    EXPECT_NEAR(plan.reference.latitude, 47.45, 1e-12);
    EXPECT_NEAR(plan.reference.longitude, 8.515, 1e-12);
    EXPECT_NEAR(plan.elevation_m, 426.72, 1e-9);
    ASSERT_NE(plan.com, nullptr); // the tower before the unicom
    EXPECT_EQ(plan.com->ten_khz, 11850);
    ASSERT_NE(plan.nav[0], nullptr);
    ASSERT_NE(plan.nav[1], nullptr);
    EXPECT_EQ(plan.nav[0]->localizer->ident, "ITA");
    EXPECT_EQ(plan.nav[1]->localizer->ident, "ITB");
    EXPECT_EQ(plan.runways.size(), 4u);
    EXPECT_EQ(plan.runways_written, 3);
    // The longest of the runways written, 09L/27R and 09R/27L alike long: the first.
    EXPECT_NEAR(plan.heading_deg, plan.runways[0].heading_deg, 1e-12);
    // Only a unicom: it is the COM frequency.
    const AirportPlan small = plan_airport(apt.data.airports[1], ils_by_airport(stations));
    ASSERT_NE(small.com, nullptr);
    EXPECT_EQ(small.com->code, apt_unicom);
    EXPECT_EQ(small.nav[0], nullptr);
}

TEST(AirportPlans, AnAirportOnThe180thMeridianStaysTogether) {
    const AptReader apt =
        apt_of(apt_head +
               "1 10 0 0 XDAT Dateline\n"
               "100 45 1 0 0.25 1 3 0 09 -16.8 179.99 0 0 3 4 1 1 27 -16.8 -179.97 0 0 3 4 1 1\n"
               "99\n");
    const AirportPlan plan = plan_airport(apt.data.airports[0], {});
    EXPECT_NEAR(plan.reference.longitude, -179.99, 1e-9);
    EXPECT_NEAR(plan.runways[0].centre.longitude, -179.99, 1e-6);
}

TEST(AirportPlans, FrequencyDigitsAfterTheLeadingOne) {
    EXPECT_EQ(packed_digits(12447), "2447");
    EXPECT_EQ(packed_digits(10950), "0950");
    EXPECT_EQ(packed_digits(11800), "1800");
    const AptReader apt = apt_of(apt_head + "1 10 0 0 XLOW Low\n"
                                            "100 45 1 0 0.25 1 3 0 09 1 1 0 0 3 4 1 1 27 1 1.01 0 "
                                            "0 3 4 1 1\n54 11650 Low Tower\n51 12280 Unicom\n99\n");
    const AirportPlan plan = plan_airport(apt.data.airports[0], {});
    ASSERT_NE(plan.com, nullptr);
    EXPECT_EQ(plan.com->ten_khz, 12280);
    EXPECT_EQ(plan.com_fault, "the tower frequency 11650 is outside 118.00 to 136.99 MHz");
}

} // namespace
