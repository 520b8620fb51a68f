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
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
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

// An ICAO code as codes are compared: a letter in either case is the same ("kack" is
// KACK).
std::string icao_key(std::string_view icao);

struct RegionRequest {
    bool has_box = false;
    RegionBox box{};
    std::vector<std::string> airports; // ICAO codes, in any case
    double radius_nm = 30.0;
    long min_runway_ft = 0; // an airport of the box needs a runway this long
};

// The band of LAT_RANGE, in hundredths of an arc second. The file keeps each limit as
// the high 16 bits of a latitude in the simulator's units (steps of some 512 m), and the
// simulator uses the data only while the aircraft is inside the band, the north limit
// not included. The band takes in the whole region asked for (the box, and the radius
// around each named airport) and every position written as VESKAR stores it: the south
// limit is kept rounded down to its step, and the north limit is the start of the step
// above the northernmost of them (but not beyond the pole).
struct LatitudeBand {
    std::int64_t south = 0;
    std::int64_t north = 0;
};

// A line of the navaid data that the script does not write as it stands, and why.
struct DataNotice {
    std::uint64_t line;
    std::string text;
};

struct Region {
    RegionRequest request; // what was asked for
    RegionBox asked{};     // the box, or the first airport's position
    RegionBox bounds{};    // grown to hold every position written
    LatitudeBand band;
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
    // The ILS the approach rules rewrote and the markers they left out, which ils and
    // left_out point to (see approach_plan.h), and what each notice says of the data.
    std::deque<IlsStation> rewritten_ils;
    std::deque<LeftOutStation> approaches_left_out;
    std::vector<DataNotice> notices;
};

Region select_region(const RegionRequest& request, const AptData& airports,
                     const Stations& stations);

// What the readers keep of the data for a region: the airports it can write (those with
// a land runway whose reference lies in the box, and the first with a land runway of
// each code asked for) and the navaids within reach_margin_nm of it, which are all that
// its stations, its airports' ILS and its DMEs are assembled from (see part_reach_nm).
// The region chosen from what is kept is the one chosen from the whole data, and what
// is held is bounded by the region, not by the data. The airports are read first: the
// named ones place the navaids.
struct RegionReach {
    RegionRequest request;
    RegionBox near_box{}; // the box grown by reach_margin_nm
    std::unordered_set<std::string> named_found;
    std::vector<GeoPoint> named; // the named airports' positions, once they are read
};

// An ILS takes its glide slope and DME from within part_reach_nm of it; whether the DME
// went to an ILS before it depends on a localizer within part_reach_nm of the DME, and
// that one's glide slope lies as far again: three reaches, and a mile for the rounding
// of positions. (A VOR's DME within dme_match_nm may have gone to a VOR of the same ident
// and frequency before it, and that one's to another: such a chain would need fifteen
// of them to pass the margin.)
inline constexpr double reach_margin_nm = 3 * part_reach_nm + 1;

RegionReach reach_of(const RegionRequest& request);

// For AptReader::keeps (the context is the reach): marks a named airport as found.
bool reach_takes_airport(void* reach, const Airport& airport);

// After the airports are read: the positions of the named ones, from what was kept.
void reach_named_airports(RegionReach& reach, const AptData& airports);

// For NavReader::keeps (the context is the reach).
bool reach_takes_navaid(void* reach, const NavRecord& record);

// The section limit that the region's records would pass, as a message naming the
// section and what it holds; empty when every section fits.
std::string section_overflow(const Region& region);
