// The ranges veskar-import writes where the data puts two stations on one frequency
// within reach of both, or two of one kind and ident within each other's range.
#include "fields/geodesy.h"
#include "format/nav_records.h"
#include "import/shared_ranges.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

constexpr int ndb_code = 2;
constexpr int vor_code = 3;

// A region of the stations given, in the order the script writes them.
struct TestRegion {
    // Deques, because push_back leaves the addresses of their elements valid: the stations and the
    // region hold pointers into them, and the tests keep the returned references while adding
    // more. With vectors those could dangle. A copy of a TestRegion would still point into the one
    // it was copied from.
    std::deque<NavRecord> records;
    std::deque<VorStation> vors;
    Region region;

    // The frequency is in hundredths of a MHz, so 11570 is 115.70 MHz; ndb() takes whole kHz
    // instead.
    const NavRecord& vor(double latitude, double longitude, long hundredths, double range_nm,
                         const std::string& ident) {
        // The name is made from the ident because the notes quote both, as in "MBJ (MBJ VOR)".
        records.push_back(
            {vor_code, latitude, longitude, 0, hundredths, range_nm, 0, ident, ident + " VOR", 1});
        vors.push_back({&records.back(), false, false});
        region.vors.push_back(&vors.back());
        return records.back();
    }
    const NavRecord& ndb(double latitude, double longitude, long khz, double range_nm,
                         const std::string& ident) {
        records.push_back(
            {ndb_code, latitude, longitude, 0, khz, range_nm, 0, ident, ident + " NDB", 1});
        region.ndbs.push_back(&records.back());
        return records.back();
    }
};

double distance_between(const NavRecord& a, const NavRecord& b) {
    return distance_m(position_of(a), position_of(b));
}

TEST(SharedRanges, TwoOnOneFrequencyAreLoweredToKeepApart) {
    TestRegion t;
    // 35.5 km apart, 25 NM (23 units, 47 km) each: the larger first, then both alike.
    const NavRecord& a = t.ndb(40.60, -73.80, 373, 25, "JF");
    const NavRecord& b = t.ndb(40.60, -74.22, 373, 25, "EZ");
    const StationRanges ranges = written_ranges(t.region);
    const WrittenRange ra = range_written(ranges, a), rb = range_written(ranges, b);
    // 17 whole units of about 2 km fit into 35.5 km, and the odd one goes to the station written
    // first.
    EXPECT_EQ(ra.units, 9);
    EXPECT_EQ(rb.units, 8);
    EXPECT_LE((ra.units + rb.units) * station_range_unit_m, distance_between(a, b));
    // Both figures in the note are range units: the 23 stands for the 25 NM of the record.
    EXPECT_EQ(rb.note, "range 23 in the data, lowered to 8: 373 kHz is also that of JF (JF NDB), "
                       "35.5 km away");
}

TEST(SharedRanges, TheLargerRangeIsCutFirst) {
    TestRegion t;
    const NavRecord& small = t.ndb(51.32, -0.84, 328, 15, "BLK");
    const NavRecord& large = t.ndb(52.03, 1.20, 328, 150, "PSW");
    const StationRanges ranges = written_ranges(t.region);
    EXPECT_EQ(range_written(ranges, small).units, 14);
    EXPECT_EQ(range_written(ranges, small).note, "");
    // The cast drops the part of a unit left over, so the two ranges together never pass the
    // distance. The small station's 14 units lie below an equal share and stay whole; the large
    // one gets what remains.
    const long within = static_cast<long>(distance_between(small, large) / station_range_unit_m);
    EXPECT_EQ(range_written(ranges, large).units, within - 14);
}

TEST(SharedRanges, TwoAtOnePlaceLeaveTheFirstOnTheAir) {
    TestRegion t;
    const NavRecord& first = t.vor(18.50, -77.92, 11570, 130, "MBJ");
    // 0.0005 degrees of latitude is about 56 m, less than one unit, so there is nothing to divide:
    // the first keeps its full 118 and the second gets 0.
    const NavRecord& second = t.vor(18.5005, -77.92, 11570, 130, "SIA");
    const StationRanges ranges = written_ranges(t.region);
    EXPECT_EQ(range_written(ranges, first).units, 118);
    EXPECT_EQ(range_written(ranges, second).units, 0);
    EXPECT_EQ(range_written(ranges, second).note,
              "range 118 in the data, lowered to 0: 115.70 MHz is also that of MBJ (MBJ VOR) at "
              "the same place");
}

TEST(SharedRanges, AnAirportsLocatorsAndStationsApartAreLeftAsTheyAre) {
    TestRegion t;
    // Two locators 11 km apart on one frequency; two VORs beyond each other's reach;
    // two NDBs on frequencies of their own.
    const NavRecord& locator_1 = t.ndb(50.00, 30.00, 678, 25, "R");
    const NavRecord& locator_2 = t.ndb(50.10, 30.00, 678, 25, "A");
    const NavRecord& vor_1 = t.vor(40.0, 10.0, 11360, 40, "AAA");
    const NavRecord& vor_2 = t.vor(42.0, 10.0, 11360, 40, "BBB");
    const NavRecord& other = t.ndb(50.05, 30.00, 679, 25, "C");
    const StationRanges ranges = written_ranges(t.region);
    // The locators stay at 23 units, about 47 km, although they overlap and share 678 kHz.
    for (const NavRecord* r : {&locator_1, &locator_2, &other})
        EXPECT_EQ(range_written(ranges, *r).units, 23) << r->ident;
    // 36 units are about 74 km; two such ranges end well short of the 222 km that 2 degrees of
    // latitude make.
    for (const NavRecord* r : {&vor_1, &vor_2})
        EXPECT_EQ(range_written(ranges, *r).units, 36) << r->ident;
}

TEST(SharedRanges, OneIdentWithinEachOthersRangeLowersTheSmallerRange) {
    TestRegion t;
    const NavRecord& a = t.ndb(55.40, 37.90, 887, 25, "W");
    // The frequencies differ, so only the shared ident, about 28 km apart, can lower a range here.
    const NavRecord& b = t.ndb(55.55, 37.55, 949, 20, "W");
    const StationRanges ranges = written_ranges(t.region);
    EXPECT_EQ(range_written(ranges, a).units, 23);
    const WrittenRange lowered = range_written(ranges, b);
    EXPECT_LE(lowered.units * station_range_unit_m, distance_between(a, b));
    // One unit more would reach the other station, give or take 10 m, so the range is cut no
    // further than needed. Unlike on a shared frequency, the two ranges may still overlap.
    EXPECT_GT((lowered.units + 1) * station_range_unit_m, distance_between(a, b) - 10);
    EXPECT_NE(lowered.note.find("the ident W is also that of W (W NDB) on 887 kHz"),
              std::string::npos)
        << lowered.note;
}

} // namespace
