// Choosing a region: boxes (also across the 180th meridian), the bounds grown to take
// in every position written, named airports with the navaids near them, the section
// limits, what the readers keep for a region (and that the region chosen from it is the
// one chosen from the whole data), and the texts of positions and numbers.
#include "import/region.h"
#include "import/script_lines.h"
#include "import/script_writer.h"
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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
    // ITB and the LOC ILC on the edge; ITA and ITC lie north of it.
    EXPECT_EQ(ils, (std::vector<std::string>{"ITB", "ILC"}));
    EXPECT_EQ(region.vors.size(), 3u); // TST, TAC and NOD; FAD is north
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

// The radius around an airport as degrees of latitude on the sphere.
double radius_degrees(double radius_nm) {
    return radius_nm * metres_per_nautical_mile / mean_earth_radius_m * 180.0 / std::numbers::pi;
}

TEST(RegionSelection, TheLatitudeBandTakesInTheWholeRadiusAndTheBox) {
    const NavReader nav = nav_of(fixture_text("nav.dat"));
    const AptReader apt = apt_of(fixture_text("apt.dat"));
    const Stations stations = assemble_stations(nav.data);
    for (const double radius : {1.0, 15.0, 30.0, 300.0}) {
        RegionRequest request;
        request.airports = {"XTST"}; // at 47.45
        request.radius_nm = radius;
        const Region region = select_region(request, apt.data, stations);
        const double arc = radius_degrees(radius);
        EXPECT_LE(region.band.south, (47.45 - arc) * degree) << radius;
        EXPECT_GE(region.band.north, (47.45 + arc) * degree) << radius;
        // Wider than the bounds of what is written, and no more than a step of 512 m (16.6
        // seconds of arc) beyond the radius.
        EXPECT_LE(region.band.south, region.bounds.south) << radius;
        EXPECT_GT(region.band.north, region.bounds.north) << radius;
        EXPECT_GT(region.band.south, (47.45 - arc) * degree - 2) << radius;
        EXPECT_LT(region.band.north, (47.45 + arc) * degree + 1700) << radius;
    }
    // A box: its south edge as it is, its north edge up to the start of the next step.
    RegionRequest request;
    request.has_box = true;
    request.box = box_of(47, 8, 48, 9);
    const Region region = select_region(request, apt.data, stations);
    EXPECT_EQ(coordinate_text(region.band.south), "47:00:00.00");
    EXPECT_EQ(coordinate_text(region.band.north), "48:00:08.47");
    // Near a pole the band ends at it: a latitude beyond is none.
    request.has_box = false;
    request.airports = {"XTST"};
    request.radius_nm = 3000;
    EXPECT_EQ(coordinate_text(select_region(request, apt.data, stations).band.north),
              "90:00:00.00");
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

// The point at the distance and initial bearing from the given one, on the sphere.
GeoPoint moved(GeoPoint from, double bearing_deg, double distance_m) {
    constexpr double rad = std::numbers::pi / 180.0;
    const double d = distance_m / mean_earth_radius_m, b = bearing_deg * rad;
    const double p1 = from.latitude * rad, l1 = from.longitude * rad;
    const double p2 =
        std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
    const double l2 = l1 + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1),
                                      std::cos(d) - std::sin(p1) * std::sin(p2));
    return GeoPoint{p2 / rad, normal_longitude(l2 / rad)};
}

bool reach_takes(RegionReach& reach, GeoPoint point) {
    NavRecord record{};
    record.code = nav_ndb;
    record.latitude = point.latitude;
    record.longitude = point.longitude;
    return reach_takes_navaid(&reach, record);
}

TEST(RegionReach, TakesEveryNavaidWithinTheMarginOfTheBoxAndFewBeyond) {
    const double within_m = (reach_margin_nm - 0.5) * metres_per_nautical_mile;
    const double beyond_m = 3 * reach_margin_nm * metres_per_nautical_mile;
    const struct {
        double south, west, north, east;
        bool every_longitude; // near a pole the grown box takes the whole circle
    } boxes[] = {
        {47, 5, 52, 10, false},   {-19, 177, -15, -178, false}, {-1, -1, 1, 1, false},
        {75, -20, 78, 20, false}, {-78, 100, -75, 140, false},  {83, -10, 85, 10, true},
        {10, 10, 10, 10, false},
    };
    for (const auto& b : boxes) {
        RegionRequest request;
        request.has_box = true;
        request.box = box_of(b.south, b.west, b.north, b.east);
        RegionReach reach = reach_of(request);
        const double middle_lat = (b.south + b.north) / 2;
        const double middle_lon = b.west <= b.east ? (b.west + b.east) / 2 : 180.0;
        // The edges' middles and the corners, moved outward.
        const struct {
            GeoPoint at;
            double bearing;
        } edges[] = {
            {{b.north, middle_lon}, 0},  {{b.south, middle_lon}, 180}, {{middle_lat, b.east}, 90},
            {{middle_lat, b.west}, 270}, {{b.north, b.east}, 45},      {{b.north, b.west}, 315},
            {{b.south, b.east}, 135},    {{b.south, b.west}, 225},
        };
        for (const auto& edge : edges) {
            EXPECT_TRUE(reach_takes(reach, moved(edge.at, edge.bearing, within_m)))
                << b.south << " " << b.west << " " << edge.bearing;
            // Due east and west at the same latitude a box near a pole takes them too.
            const bool along = edge.bearing == 90 || edge.bearing == 270;
            EXPECT_EQ(reach_takes(reach, moved(edge.at, edge.bearing, beyond_m)),
                      b.every_longitude && along)
                << b.south << " " << b.west << " " << edge.bearing;
        }
    }
    RegionRequest named;
    named.airports = {"XFAR"};
    named.radius_nm = 20;
    RegionReach reach = reach_of(named);
    const GeoPoint far{-33.945, 151.175};
    reach.named = {far};
    for (const double bearing : {0.0, 77.0, 180.0, 300.0}) {
        EXPECT_TRUE(reach_takes(
            reach, moved(far, bearing, (20 + reach_margin_nm - 0.5) * metres_per_nautical_mile)));
        EXPECT_FALSE(reach_takes(
            reach, moved(far, bearing, (20 + reach_margin_nm + 1) * metres_per_nautical_mile)));
    }
}

// A grid of airports 0.25 degrees apart over 4 x 4 degrees, each with two runways, an ILS on both
// ends of the first (one ident and frequency, one DME-ILS between them), markers, a localizer
// alone, and VORs (some of them two of one ident and frequency with one DME between
// them), NDBs and lone DMEs between the airports: parts that a box's edge cuts apart.
// Two more stretch the reach as far as it goes: an ILS named after G170 far from it,
// and two localizers of one ident, frequency and airport east of the box 46.9 7.3 47.6
// 8.1, the one inside at its edge, the other 18 NM east with its glide slope 9 NM further
// and their DME between them: the outer one, first in the data, takes the DME.
struct Grid {
    std::string nav = nav_head;
    std::string apt = apt_head;
};

std::string row(int code, double lat, double lon, long frequency, double extra,
                const std::string& ident, const std::string& name) {
    return std::to_string(code) + " " + std::to_string(lat) + " " + std::to_string(lon) + " 1400 " +
           std::to_string(frequency) + " 18 " + std::to_string(extra) + " " + ident + " " + name +
           "\n";
}

Grid grid() {
    Grid grid;
    grid.nav += row(4, 49.5, 10.5, 10930, 90, "IFAR", "G170 09 ILS-cat-I") +
                row(6, 49.5, 10.45, 10930, 300090, "IFAR", "G170 09 GS");
    const double nm_east = 1.0 / 60 / std::cos(47.25 * std::numbers::pi / 180);
    grid.nav += row(4, 47.25, 8.09 + 18 * nm_east, 10990, 270, "ISTR", "XSTR 27 ILS-cat-I") +
                row(6, 47.25, 8.09 + 27 * nm_east, 10990, 300270, "ISTR", "XSTR 27 GS") +
                row(12, 47.25, 8.09 + 9 * nm_east, 10990, 0, "ISTR", "XSTR 09 DME-ILS") +
                row(4, 47.25, 8.09, 10990, 90, "ISTR", "XSTR 09 ILS-cat-I") +
                row(6, 47.25, 8.08, 10990, 300090, "ISTR", "XSTR 09 GS");
    int k = 0;
    for (double lat = 46.0; lat <= 50.01; lat += 0.25) {
        for (double lon = 7.0; lon <= 11.01; lon += 0.25, ++k) {
            const std::string icao = "G" + std::to_string(100 + k);
            const std::string ils = "I" + std::to_string(100 + k);
            const long localizer = 10810 + (k % 20) * 20;
            const std::string lat_text = std::to_string(lat);
            grid.apt += "1 1400 1 0 " + icao + " Grid Field " + std::to_string(k) + "\n" +
                        "100 45 1 0 0.25 1 3 0 09 " + lat_text + " " + std::to_string(lon - 0.02) +
                        " 0 0 3 4 1 1 27 " + lat_text + " " + std::to_string(lon + 0.02) +
                        " 0 0 3 4 1 1\n" + "100 30 2 0 0.25 0 0 0 18 " +
                        std::to_string(lat + 0.015) + " " + std::to_string(lon + 0.01) +
                        " 0 0 0 0 0 0 36 " + std::to_string(lat - 0.015) + " " +
                        std::to_string(lon + 0.01) + " 0 0 0 0 0 0\n" + "54 " +
                        std::to_string(11800 + k) + " Tower\n";
            const std::string end09 =
                row(4, lat, lon + 0.025, localizer, 90, ils, icao + " 09 ILS-cat-I") +
                row(6, lat + 0.001, lon - 0.018, localizer, 300090, ils, icao + " 09 GS");
            const std::string end27 =
                row(4, lat, lon - 0.025, localizer, 270, ils, icao + " 27 ILS-cat-I") +
                row(6, lat + 0.001, lon + 0.018, localizer, 300270, ils, icao + " 27 GS");
            grid.nav += k % 2 == 0 ? end09 + end27 : end27 + end09;
            grid.nav += row(12, lat + 0.001, lon, localizer, 0, ils, icao + " 09 DME-ILS");
            grid.nav += row(7, lat, lon - 0.1, 0, 90, ils, icao + " 09 OM");
            grid.nav +=
                row(5, lat + 0.02, lon + 0.01, localizer + 100, 0, "L" + icao, icao + " 36 LOC");
            const long vor = 11300 + (k % 30) * 10;
            const std::string vor_ident = "V" + std::to_string(k % 50);
            grid.nav += row(3, lat + 0.12, lon + 0.12, vor, 2, vor_ident, "GRID VOR-DME");
            if (k % 3 == 0)
                grid.nav += row(3, lat + 0.14, lon + 0.12, vor, 2, vor_ident, "TWIN VOR-DME");
            grid.nav += row(12, lat + 0.13, lon + 0.12, vor, 0, vor_ident, "GRID VOR-DME");
            grid.nav += row(2, lat - 0.12, lon, 300 + k, 0, "N" + std::to_string(k), "GRID NDB");
            grid.nav +=
                row(13, lat - 0.12, lon + 0.12, 11700, 0, "D" + std::to_string(k), "LONE DME");
        }
    }
    grid.nav += "99\n";
    grid.apt += "99\n";
    return grid;
}

std::string script_of(const RegionRequest& request, const NavData& nav, const AptData& apt) {
    const Stations stations = assemble_stations(nav);
    const Region region = select_region(request, apt, stations);
    return section_overflow(region) +
           region_script(region, ScriptOrigin{"test", nav.version_line, apt.version_line, "AREA"});
}

// As veskar-import reads them: the airports, then the navaids the region can need.
std::string kept_script(const RegionRequest& request, const std::string& nav_text,
                        const std::string& apt_text, std::size_t* kept_navaids) {
    RegionReach reach = reach_of(request);
    AptReader apt;
    apt.keeps = reach_takes_airport;
    apt.keep_context = &reach;
    read_apt_text(apt_text, apt);
    reach_named_airports(reach, apt.data);
    NavReader nav;
    nav.keeps = reach_takes_navaid;
    nav.keep_context = &reach;
    read_nav_text(nav_text, nav);
    *kept_navaids = nav.data.records.size();
    return script_of(request, nav.data, apt.data);
}

TEST(RegionReach, TheRegionOfWhatIsKeptIsTheRegionOfTheWholeData) {
    const Grid made = grid();
    const struct {
        const char* what;
        std::string nav, apt;
    } data[] = {
        {"grid", made.nav, made.apt},
        {"fixtures", fixture_text("nav.dat"), fixture_text("apt.dat")},
    };
    const struct {
        double south, west, north, east;
        std::vector<std::string> airports;
        double radius_nm;
        long min_runway_ft;
    } requests[] = {
        {46.9, 7.3, 47.6, 8.1, {}, 0, 0},
        {47.0, 7.0, 47.0, 9.0, {}, 0, 0},     // a row of airports on the edge
        {46.99, 7.48, 47.26, 7.77, {}, 0, 0}, // the edges among the parts
        {47.44, 8.49, 47.46, 8.53, {}, 0, 0},
        {47.2, 7.2, 47.8, 7.9, {}, 0, 4000},
        {47, 8, 48, 9, {"XSML"}, 5, 3706},
        {0, 0, 0, 0, {"G112"}, 3, 0},
        {0, 0, 0, 0, {"G130", "G131", "XTST"}, 20, 0},
        {0, 0, 0, 0, {"XFAR"}, 10, 0},
        {46, 8.6, 46.3, 8.9, {"G150"}, 1, 0},
    };
    for (const auto& d : data) {
        const NavReader nav = nav_of(d.nav);
        const AptReader apt = apt_of(d.apt);
        for (const auto& r : requests) {
            RegionRequest request;
            request.has_box = r.airports.empty() || r.south != 0;
            request.box = box_of(r.south, r.west, r.north, r.east);
            request.airports = r.airports;
            if (r.radius_nm > 0) request.radius_nm = r.radius_nm;
            request.min_runway_ft = r.min_runway_ft;
            std::size_t kept = 0;
            EXPECT_EQ(kept_script(request, d.nav, d.apt, &kept),
                      script_of(request, nav.data, apt.data))
                << d.what << " " << r.south << " " << r.west << " " << r.north << " " << r.east;
            if (std::string(d.what) == "grid") {
                EXPECT_LT(kept, nav.data.records.size() / 2) << r.south << " " << r.west;
            }
        }
    }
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
