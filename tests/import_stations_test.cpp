// The stations assembled from their rows: the ILS from its localizer, glide slope and
// DME, a VOR's DME and TACAN; frequencies that no directive can hold; names and
// identifiers made to fit.
#include "import/airport_plan.h"
#include "import/stations.h"
#include "import/text_fit.h"
#include "import_test_support.h"

#include <gtest/gtest.h>

namespace {

const VorStation* vor_named(const Stations& stations, const std::string& ident) {
    for (const VorStation& vor : stations.vors)
        if (vor.vor->ident == ident) return &vor;
    return nullptr;
}

std::string reason_of(const Stations& stations, const std::string& ident) {
    for (const LeftOutStation& station : stations.left_out)
        if (station.record->ident == ident) return station.reason;
    return "(written)";
}

class FixtureStations : public ::testing::Test {
  protected:
    NavReader nav = nav_of(fixture_text("nav.dat"));
    Stations stations = assemble_stations(nav.data);
};

TEST_F(FixtureStations, TheIlsIsAssembledFromItsParts) {
    ASSERT_EQ(stations.ils.size(), 4u);
    const IlsStation& ita = stations.ils[0];
    EXPECT_EQ(ita.localizer->ident, "ITA");
    ASSERT_NE(ita.glide_slope, nullptr);
    EXPECT_EQ(ita.glide_slope->code, nav_glide_slope);
    EXPECT_DOUBLE_EQ(ita.glide_slope_deg, 3.0);
    ASSERT_NE(ita.dme, nullptr);
    EXPECT_EQ(ita.dme->name, "XTST 27R DME-ILS");
    EXPECT_EQ(ita.airport, "XTST");
    EXPECT_EQ(ita.runway, "27R");
    const IlsStation& itb = stations.ils[1];
    EXPECT_EQ(itb.localizer->ident, "ITB");
    EXPECT_DOUBLE_EQ(itb.glide_slope_deg, 3.25);
    EXPECT_EQ(itb.dme, nullptr);
}

TEST_F(FixtureStations, ALocalizerWithoutGlideSlopeIsAStationOfItsOwn) {
    // ITC, of code 4, has no glide slope in the data; ILC is of code 5, a LOC. Both come
    // in the order of the data, behind the ILS before them.
    ASSERT_EQ(stations.ils.size(), 4u);
    const IlsStation& itc = stations.ils[2];
    EXPECT_EQ(itc.localizer->ident, "ITC");
    EXPECT_EQ(itc.localizer->code, nav_localizer);
    EXPECT_EQ(itc.glide_slope, nullptr);
    EXPECT_EQ(itc.glide_slope_deg, 0.0);
    const IlsStation& ilc = stations.ils[3];
    EXPECT_EQ(ilc.localizer->ident, "ILC");
    EXPECT_EQ(ilc.localizer->code, nav_localizer_alone);
    EXPECT_EQ(ilc.glide_slope, nullptr);
    EXPECT_EQ(ilc.airport, "XTST");
    EXPECT_EQ(ilc.runway, "27L");
    // The airport's NAV frequencies are still those of its ILS with a glide slope.
    const AptReader apt = apt_of(fixture_text("apt.dat"));
    const AirportPlan plan = plan_airport(apt.data.airports[0], ils_by_airport(stations));
    ASSERT_NE(plan.nav[0], nullptr);
    ASSERT_NE(plan.nav[1], nullptr);
    EXPECT_EQ(plan.nav[0]->localizer->ident, "ITA");
    EXPECT_EQ(plan.nav[1]->localizer->ident, "ITB");
}

TEST(StationParts, ALocalizerAloneTakesItsDmeAndALocWithAGlideSlopeRowTakesNone) {
    // A LOC's DME goes to it; a glide-slope row of a code 5 localizer's key is not its.
    const NavReader nav =
        nav_of(nav_head + "5  47.00 8.0 1410 10950 18 90.0 IFA XFAR 09 LDA\n"
                          "6  47.00 8.0 1410 10950 10 300090.0 IFA XFAR 09 GS\n"
                          "12 47.00 8.0 1410 10950 18 0.2 IFA XFAR 09 DME-ILS\n99\n");
    const Stations stations = assemble_stations(nav.data);
    ASSERT_EQ(stations.ils.size(), 1u);
    EXPECT_EQ(stations.ils[0].glide_slope, nullptr);
    ASSERT_NE(stations.ils[0].dme, nullptr);
    EXPECT_TRUE(stations.lone_dmes.empty());
}

TEST_F(FixtureStations, AVorTakesTheDmeOfItsIdentAndFrequencyAtItsPlace) {
    const VorStation* tst = vor_named(stations, "TST");
    ASSERT_NE(tst, nullptr);
    EXPECT_TRUE(tst->dme);
    EXPECT_FALSE(tst->tacan);
    const VorStation* tac = vor_named(stations, "TAC");
    ASSERT_NE(tac, nullptr);
    EXPECT_TRUE(tac->dme);
    EXPECT_TRUE(tac->tacan);
    const VorStation* nod = vor_named(stations, "NOD");
    ASSERT_NE(nod, nullptr);
    EXPECT_FALSE(nod->dme);
    // FAD's DME stands 4.8 NM away: not its own.
    const VorStation* fad = vor_named(stations, "FAD");
    ASSERT_NE(fad, nullptr);
    EXPECT_FALSE(fad->dme);
    std::vector<std::string> lone;
    for (const NavRecord* dme : stations.lone_dmes)
        lone.push_back(dme->ident);
    EXPECT_EQ(lone, (std::vector<std::string>{"FAD", "DMA"}));
}

TEST_F(FixtureStations, WhatCannotBeWrittenIsLeftOutWithTheReason) {
    EXPECT_EQ(reason_of(stations, "LCH"),
              "109.30 MHz is a localizer channel (odd tenths below 112.00 MHz)");
    EXPECT_EQ(reason_of(stations, "ITC"), "(written)");
    EXPECT_EQ(reason_of(stations, "ILC"), "(written)");
    EXPECT_EQ(reason_of(stations, "IVC"),
              "110.00 MHz is no localizer channel (108.10 to 111.95 MHz, odd tenths)");
    EXPECT_EQ(reason_of(stations, "FAR"), "2000 kHz is outside the NDB band (190 to 1750 kHz)");
    EXPECT_EQ(stations.markers.size(), 3u);
    EXPECT_EQ(stations.ndbs.size(), 3u);
}

// The script's one position of an ILS: where the glide path meets the runway, the foot
// of the glide-slope antenna on the localizer's course line, at the antenna's elevation;
// a localizer alone stays at its antenna.
TEST(StationParts, AnIlsStandsWhereItsGlidePathMeetsTheRunway) {
    // Landing north, the localizer beyond the far end; the glide slope 150 m east of the
    // centre line and 3.3 km south of the localizer. Landing east, the glide slope 170 m
    // north of the centre line, 2.7 km west of the localizer.
    const NavReader nav =
        nav_of(nav_head + "4  47.03 8.0 1410 10950 18 0.0 IFA XFAR 36 ILS-cat-I\n"
                          "6  47.00 8.002 1300 10950 10 300000.0 IFA XFAR 36 GS\n"
                          "4  47.00 8.04 1410 11110 18 90.0 IFB XFAR 09 ILS-cat-I\n"
                          "6  47.0015 8.005 1350 11110 10 300090.0 IFB XFAR 09 GS\n"
                          "5  47.00 8.2 1410 10990 18 90.0 IFC XFAR 27 LOC\n99\n");
    const Stations stations = assemble_stations(nav.data);
    ASSERT_EQ(stations.ils.size(), 3u);
    EXPECT_NEAR(stations.ils[0].position.latitude, 47.0, 1e-6);
    EXPECT_NEAR(stations.ils[0].position.longitude, 8.0, 1e-9);
    EXPECT_EQ(stations.ils[0].elevation_ft, 1300);
    // The great circle east from 47.00 bends south by half a metre over 2.7 km.
    EXPECT_NEAR(stations.ils[1].position.latitude, 47.0, 1e-5);
    EXPECT_NEAR(stations.ils[1].position.longitude, 8.005, 1e-6);
    EXPECT_EQ(stations.ils[1].elevation_ft, 1350);
    EXPECT_EQ(stations.ils[2].position.latitude, 47.0);
    EXPECT_EQ(stations.ils[2].position.longitude, 8.2);
    EXPECT_EQ(stations.ils[2].elevation_ft, 1410);
}

TEST(StationParts, AreTheFirstOfTheirKeyWithinReachOfTheLocalizer) {
    // 0.2 degrees of latitude are 12 NM: beyond part_reach_nm; 0.1 are 6 NM, within it.
    const NavReader nav =
        nav_of(nav_head + "6  47.20 8.0 1410 10950 10 300090.0 IFA XFAR 09 GS\n"
                          "12 47.20 8.0 1410 10950 18 0.2 IFA XFAR 09 DME-ILS\n"
                          "4  47.00 8.0 1410 10950 18 90.0 IFA XFAR 09 ILS-cat-I\n"
                          "6  46.90 8.0 1410 10950 10 325090.0 IFA XFAR 09 GS\n"
                          "4  47.00 9.0 1410 11110 18 90.0 IFB XFAR 27 ILS-cat-I\n"
                          "6  47.00 9.3 1410 11110 10 300090.0 IFB XFAR 27 GS\n99\n");
    const Stations stations = assemble_stations(nav.data);
    ASSERT_EQ(stations.ils.size(), 2u);
    EXPECT_EQ(stations.ils[0].localizer->ident, "IFA");
    EXPECT_DOUBLE_EQ(stations.ils[0].glide_slope_deg, 3.25); // the near one, though second
    EXPECT_EQ(stations.ils[0].dme, nullptr);
    // IFB's glide slope lies beyond reach: its localizer is written alone.
    EXPECT_EQ(stations.ils[1].localizer->ident, "IFB");
    EXPECT_EQ(stations.ils[1].glide_slope, nullptr);
    EXPECT_EQ(stations.lone_dmes.size(), 1u);
}

TEST(StationFrequencies, AsTheChecksOfVeskarTakeThem) {
    struct Case {
        long hundredths;
        const char* vor;
        const char* localizer;
    };
    const Case cases[] = {
        {10800, "", "108.00 MHz is no localizer channel (108.10 to 111.95 MHz, odd tenths)"},
        {10810, "108.10 MHz is a localizer channel (odd tenths below 112.00 MHz)", ""},
        {10815, "108.15 MHz is a localizer channel (odd tenths below 112.00 MHz)", ""},
        {11195, "111.95 MHz is a localizer channel (odd tenths below 112.00 MHz)", ""},
        {11210, "", "112.10 MHz is no localizer channel (108.10 to 111.95 MHz, odd tenths)"},
        {11795, "", "117.95 MHz is no localizer channel (108.10 to 111.95 MHz, odd tenths)"},
        {11800, "118.00 MHz is outside 108.00 to 117.95 MHz",
         "118.00 MHz is outside 108.00 to 117.95 MHz"},
        {10795, "107.95 MHz is outside 108.00 to 117.95 MHz",
         "107.95 MHz is outside 108.00 to 117.95 MHz"},
        {11009, "110.09 MHz is off the 0.05 MHz grid", "110.09 MHz is off the 0.05 MHz grid"},
        {0, "it has no frequency in the data", "it has no frequency in the data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vor_frequency_fault(c.hundredths), c.vor) << c.hundredths;
        EXPECT_EQ(localizer_frequency_fault(c.hundredths), c.localizer) << c.hundredths;
    }
    EXPECT_EQ(ndb_frequency_fault(190), "");
    EXPECT_EQ(ndb_frequency_fault(1750), "");
    EXPECT_EQ(ndb_frequency_fault(189), "189 kHz is outside the NDB band (190 to 1750 kHz)");
    EXPECT_EQ(ndb_frequency_fault(0), "it has no frequency in the data");
}

TEST(TextFit, NamesAreCutBetweenWords) {
    struct Case {
        const char* data;
        int width;
        const char* token;
    };
    const Case cases[] = {
        {"LONDON VOR-DME", 24, "LONDON_VOR-DME"},
        {"VERY LONG NAME OF A TEST STATION VOR-DME", 24, "VERY_LONG_NAME_OF_A_TEST"},
        {"VERY LONG NAME OF A TESTING STATION", 24, "VERY_LONG_NAME_OF_A"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ NDB", 24, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"YAHOO! FIELD", 24, "YAHOO_FIELD"},
        {"  A   B  ", 24, "A_B"},
        {"", 24, "_"},
        {"!", 24, "_"},
        {"Z\xDCRICH NDB", 24, "ZURICH_NDB"},       // Latin-1
        {"Sm\xC3\xA4ll Field", 40, "Small_Field"}, // UTF-8
        {"Stra\xDF"
         "e \xA9 1",
         40, "Strasse_(c)_1"}, // Latin-1 sharp s and sign
        {"NORTH HOLLAND AREA ONE", 20, "NORTH_HOLLAND_AREA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_token(c.data, c.width), c.token) << c.data;
    EXPECT_EQ(ident_token("ABCDEFG", 5), "ABCDE");
    EXPECT_EQ(ident_token("A!B", 5), "AB");
    EXPECT_EQ(ident_token("", 5), "_");
    EXPECT_EQ(ascii_text("Copyright \xA9 2013,  Robin"), "Copyright (c) 2013, Robin");
}

} // namespace
