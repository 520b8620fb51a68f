// Which airports and navaids a script holds: those inside a box of latitude and
// longitude, or those of named airports and the navaids within a radius of them (or
// both). Positions are compared as the script writes them, in whole hundredths of an
// arc second, so that what is chosen is inside the SCENERY bounds as VESKAR reads them.
#pragma once

#include "import/airport_plan.h"
#include "import/apt_reader.h"
#include "import/script_lines.h"
#include "import/stations.h"

#include <cstdint>
#include <string>
#include <vector>

struct ScriptPoint {
    std::int64_t latitude; // hundredths of an arc second
    std::int64_t longitude;
};

ScriptPoint script_point(GeoPoint point);

// A box in hundredths of an arc second; a west above the east reaches across the 180th
// meridian.
struct RegionBox {
    std::int64_t south;
    std::int64_t north;
    std::int64_t west;
    std::int64_t east;
};

bool box_holds(const RegionBox& box, ScriptPoint point);
// Grows the box as little as it can to hold the point.
void box_take_in(RegionBox& box, ScriptPoint point);

struct RegionRequest {
    bool has_box = false;
    RegionBox box{};
    std::vector<std::string> airports; // ICAO codes
    double radius_nm = 30.0;
    long min_runway_ft = 0; // an airport of the box needs a runway this long
};

struct Region {
    RegionRequest request; // what was asked for
    RegionBox asked{};     // the box, or the first airport's position
    RegionBox bounds{};    // grown to hold every position written
    std::vector<AirportPlan> airports;
    std::vector<const Airport*> airports_left_out; // land runways, none of them writable
    long airports_too_short = 0; // of the box, but without a runway of min_runway_ft
    std::vector<const VorStation*> vors;
    std::vector<const IlsStation*> ils;
    std::vector<const NavRecord*> ndbs;
    std::vector<const NavRecord*> markers[3]; // outer, middle, inner
    std::vector<const LeftOutStation*> left_out;
    int lone_dmes = 0;
    std::vector<std::string> unknown_airports; // named, but not in the data
};

Region select_region(const RegionRequest& request, const AptData& airports,
                     const Stations& stations);

// The section limit that the region's records would pass, as a message naming the
// section and what it holds; empty when every section fits.
std::string section_overflow(const Region& region);
