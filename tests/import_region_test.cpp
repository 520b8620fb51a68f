// Choosing a region: boxes (also across the 180th meridian), the bounds grown to take
// in every position written, named airports with the navaids near them, the section
// limits, and the texts of positions and numbers.
#include "import/region.h"
#include "import/script_lines.h"
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::int64_t degree = centiseconds_per_degree;

RegionBox box_of(double south, double west, double north, double east) {
    return RegionBox{std::llround(south * degree), std::llround(north * degree),
                     std::llround(west * degree), std::llround(east * degree)};
}

ScriptPoint at(double latitude, double longitude) {
    return script_point(GeoPoint{latitude, longitude});
}

TEST(RegionBoxes, HoldTheirEdgesAndReachAcrossTheDateLine) {
    const RegionBox europe = box_of(47, 5, 52, 10);
    EXPECT_TRUE(box_holds(europe, at(47, 5)));
    EXPECT_TRUE(box_holds(europe, at(52, 10)));
    EXPECT_FALSE(box_holds(europe, at(46.99999, 7)));
    EXPECT_FALSE(box_holds(europe, at(50, 10.00001)));
    const RegionBox fiji = box_of(-19, 177, -15, -178);
    EXPECT_TRUE(box_holds(fiji, at(-17, 178)));
    EXPECT_TRUE(box_holds(fiji, at(-17, 180)));
    EXPECT_TRUE(box_holds(fiji, at(-17, -180)));
    EXPECT_TRUE(box_holds(fiji, at(-17, -179)));
    EXPECT_FALSE(box_holds(fiji, at(-17, 0)));
    EXPECT_FALSE(box_holds(fiji, at(-17, -177)));
    const RegionBox world = box_of(-90, -180, 90, 180);
    for (const double longitude : {-180.0, -90.0, 0.0, 0.001, 179.999, 180.0})
        EXPECT_TRUE(box_holds(world, at(-89, longitude))) << longitude;
}

TEST(RegionBoxes, GrowTheShorterWay) {
    RegionBox box = box_of(47, 5, 52, 10);
    box_take_in(box, at(52.5, 10.25));
    EXPECT_EQ(box.north, 52.5 * degree);
    EXPECT_EQ(box.east, 10.25 * degree);
    EXPECT_EQ(box.west, 5 * degree);
    RegionBox east_edge = box_of(-19, 170, -15, 179.9);
    box_take_in(east_edge, at(-17, -179.9)); // across the meridian, 0.2 degrees on
    EXPECT_EQ(east_edge.east, -179.9 * degree);
    EXPECT_EQ(east_edge.west, 170 * degree);
    RegionBox west_edge = box_of(-19, -179.9, -15, -170);
    box_take_in(west_edge, at(-17, 179.9));
    EXPECT_EQ(west_edge.west, 179.9 * degree);
}

TEST(RegionSelection, ABoxTakesWhatLiesInItAndGrowsForRunways) {
    const NavReader nav = nav_of(fixture_text("nav.dat"));
    const AptReader apt = apt_of(fixture_text("apt.dat"));
    const Stations stations = assemble_stations(nav.data);
    RegionRequest request;
    request.has_box = true;
    // XTST's reference (47.45, 8.515) is inside; its runway 09L/27R (47.46) is not.
    request.box = box_of(47, 8, 47.455, 9);
    const Region region = select_region(request, apt.data, stations);
    ASSERT_EQ(region.airports.size(), 3u);
    EXPECT_EQ(region.airports[0].airport->icao, "XTST");
    EXPECT_EQ(region.bounds.north, 47.46 * degree);
    EXPECT_EQ(region.asked.north, 47.455 * degree);
    std::vector<std::string> ils;
    for (const IlsStation* station : region.ils)
        ils.push_back(station->localizer->ident);
    EXPECT_EQ(ils, std::vector<std::string>{"ITB"}); // on the edge; ITA lies north of it
    EXPECT_EQ(region.vors.size(), 3u);               // TST, TAC and NOD; FAD is north
    EXPECT_EQ(region.ndbs.size(), 0u);
    EXPECT_EQ(region.lone_dmes, 0);
}

TEST(RegionSelection, AShortestRunwayLeavesOutTheSmallerAirportsOfTheBox) {
    const AptReader apt = apt_of(fixture_text("apt.dat"));
    RegionRequest request;
    request.has_box = true;
    request.box = box_of(47, 8, 48, 9);
    request.min_runway_ft = 3706; // XEDG's runway is 3705 ft, XSML's 3074, XTST's 7400
    request.airports = {"XSML"};  // named: taken whatever its runways
    const Region region = select_region(request, apt.data, Stations{});
    std::vector<std::string> written;
    for (const AirportPlan& plan : region.airports)
        written.push_back(plan.airport->icao);
    EXPECT_EQ(written, (std::vector<std::string>{"XTST", "XSML"}));
    EXPECT_EQ(region.airports_too_short, 1);
    request.min_runway_ft = 3705;
    EXPECT_EQ(select_region(request, apt.data, Stations{}).airports.size(), 3u);
}

TEST(RegionSelection, NamedAirportsTakeTheNavaidsWithinTheRadius) {
    const NavReader nav = nav_of(fixture_text("nav.dat"));
    const AptReader apt = apt_of(fixture_text("apt.dat"));
    const Stations stations = assemble_stations(nav.data);
    RegionRequest request;
    request.airports = {"XFAR", "XNONE"};
    request.radius_nm = 10;
    const Region region = select_region(request, apt.data, stations);
    ASSERT_EQ(region.airports.size(), 1u);
    EXPECT_EQ(region.airports[0].airport->icao, "XFAR");
    ASSERT_EQ(region.ndbs.size(), 1u);
    EXPECT_EQ(region.ndbs[0]->ident, "SYD");
    EXPECT_TRUE(region.vors.empty());
    EXPECT_EQ(region.unknown_airports, std::vector<std::string>{"XNONE"});
    EXPECT_TRUE(box_holds(region.bounds, at(-33.9, 151.1)));
    EXPECT_TRUE(box_holds(region.bounds, at(-33.945, 151.175)));
}

TEST(RegionSelection, ARegionPastASectionLimitIsNamed) {
    std::string text = apt_head;
    for (int k = 0; k < 361; ++k) {
        const std::string lat = std::to_string(10 + k * 0.01);
        text += "1 100 0 0 X" + std::to_string(k) + " Field\n100 30 1 0 0.25 0 0 0 09 " + lat +
                " 8.0 0 0 0 0 0 0 27 " + lat + " 8.01 0 0 0 0 0 0\n";
    }
    const AptReader apt = apt_of(text + "99\n");
    RegionRequest request;
    request.has_box = true;
    request.box = box_of(0, 0, 20, 20);
    const Region region = select_region(request, apt.data, Stations{});
    EXPECT_EQ(section_overflow(region),
              "the region has 361 runways: section 9 holds at most 360 (31743 bytes of 88 each), "
              "and VESKAR would stop with \"Section too long\"; choose a smaller box or radius, or "
              "leave out the smaller airports with "
              "--min-runway");
    request.box = box_of(0, 0, 13.595, 20); // 360 of them
    EXPECT_EQ(section_overflow(select_region(request, apt.data, Stations{})), "");
}

TEST(ScriptTexts, PositionsAndNumbers) {
    EXPECT_EQ(coordinate_text(at(51.4775, -0.4896).latitude), "51:28:39.00");
    EXPECT_EQ(coordinate_text(at(51.4775, -0.4896).longitude), "-0:29:22.56");
    EXPECT_EQ(coordinate_text(0), "0:00:00.00");
    EXPECT_EQ(coordinate_text(180 * degree), "180:00:00.00");
    EXPECT_EQ(coordinate_text(at(-0.0000001, 0).latitude), "0:00:00.00");
    EXPECT_EQ(coordinate_text(at(47.9999999, 0).latitude), "48:00:00.00");
    EXPECT_EQ(real_text(17.0, 3), "17.0");
    EXPECT_EQ(real_text(269.670, 3), "269.67");
    EXPECT_EQ(real_text(-0.0001, 3), "0.0");
    EXPECT_EQ(real_text(89.999, 2), "90.0");
    // Far longer than any number of the data (a radius as asked for): every digit.
    const std::string long_number = real_text(1e100, 1);
    EXPECT_EQ(long_number.size(), 103u);
    EXPECT_EQ(long_number.substr(0, 17), "10000000000000000");
    EXPECT_EQ(long_number.substr(101), ".0");
    EXPECT_EQ(range_units(130), 118);
    EXPECT_EQ(range_units(18), 16);
    EXPECT_EQ(range_units(300), 255);
}

TEST(ScriptTexts, CommentsAreWrappedAndNoWordMakesALineTooLong) {
    std::string out;
    put_wrapped(out, "! ",
                "one two " + std::string(100, 'y') + " " + std::string(400, 'x') + " four", "!   ");
    EXPECT_EQ(out, "! one two\n!   " + std::string(100, 'y') + "\n!   " + std::string(160, 'x') +
                       "\n!   " + std::string(160, 'x') + "\n!   " + std::string(80, 'x') +
                       "\n!   four\n");
}

} // namespace
