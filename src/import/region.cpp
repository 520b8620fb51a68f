#include "import/region.h"

#include "base/ascii.h"
#include "fields/coordinates.h"
#include "format/airport_records.h"
#include "format/beacon_records.h"
#include "format/nav_records.h"
#include "format/record_bytes.h"
#include "format/runway_block.h"
#include "import/approach_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <unordered_set>

namespace {

constexpr std::int64_t circle = 360 * centiseconds_per_degree;
constexpr std::int64_t half_circle = 180 * centiseconds_per_degree;
constexpr std::int64_t pole = half_circle / 2;
constexpr double degrees_per_radian = 180.0 / std::numbers::pi;

std::int64_t modulo_circle(std::int64_t value) {
    const std::int64_t m = value % circle;
    return m < 0 ? m + circle : m;
}

// Into -180..180 degrees, keeping 180 as it is.
std::int64_t normal_centiseconds(std::int64_t value) {
    std::int64_t m = modulo_circle(value + half_circle) - half_circle;
    if (m == -half_circle && value > 0) m = half_circle;
    return m;
}

ScriptPoint point_of(const NavRecord& record) {
    return script_point(position_of(record));
}

bool is_near(GeoPoint a, GeoPoint b, double radius_nm) {
    return distance_m(a, b) <= radius_nm * metres_per_nautical_mile;
}

RegionBox box_at(ScriptPoint point) {
    return RegionBox{point.latitude, point.latitude, point.longitude, point.longitude};
}

// What is written goes in when it lies in the box or near a named airport.
struct Chooser {
    const RegionRequest& request;
    std::vector<GeoPoint> named; // the named airports' positions

    bool takes(GeoPoint point) const {
        if (request.has_box && box_holds(request.box, script_point(point))) return true;
        for (const GeoPoint& airport : named)
            if (is_near(airport, point, request.radius_nm)) return true;
        return false;
    }
    bool takes(const NavRecord& record) const { return takes(position_of(record)); }
};

void take_in_airport(Region& region, const AirportPlan& plan) {
    box_take_in(region.bounds, script_point(plan.reference));
    for (const RunwayPlan& runway : plan.runways)
        if (runway.fault.empty()) box_take_in(region.bounds, script_point(runway.centre));
}

void choose_airports(Region& region, const RegionRequest& request, const AptData& data,
                     const IlsByAirport& ils, std::vector<GeoPoint>* named) {
    std::unordered_set<std::string> wanted;
    for (const std::string& icao : request.airports)
        wanted.insert(icao_key(icao));
    std::unordered_set<std::string> found;
    for (const Airport& airport : data.airports) {
        if (airport.runways.empty()) continue;
        const std::string key = icao_key(airport.icao);
        const bool is_named = wanted.count(key) != 0 && found.count(key) == 0;
        // Only the airports chosen are planned: a box holds few of the world's.
        if (!is_named &&
            !(request.has_box && box_holds(request.box, script_point(airport_reference(airport)))))
            continue;
        AirportPlan plan = plan_airport(airport, ils);
        if (is_named) {
            found.insert(key);
            named->push_back(plan.reference);
        }
        if (plan.runways_written == 0) {
            region.airports_left_out.push_back(&airport);
            continue;
        }
        if (!is_named && plan.longest_ft < request.min_runway_ft) {
            ++region.airports_too_short;
            continue;
        }
        region.airports.push_back(std::move(plan));
    }
    for (const std::string& icao : request.airports)
        if (found.count(icao_key(icao)) == 0) region.unknown_airports.push_back(icao);
}

void choose_stations(Region& region, const Chooser& chooser, const Stations& stations) {
    for (const VorStation& vor : stations.vors)
        if (chooser.takes(*vor.vor)) region.vors.push_back(&vor);
    for (const IlsStation& ils : stations.ils)
        if (chooser.takes(*ils.localizer)) region.ils.push_back(&ils);
    for (const NavRecord* ndb : stations.ndbs)
        if (chooser.takes(*ndb)) region.ndbs.push_back(ndb);
    for (const NavRecord* marker : stations.markers)
        if (chooser.takes(*marker))
            region.markers[marker->code - nav_outer_marker].push_back(marker);
    for (const LeftOutStation& station : stations.left_out)
        if (chooser.takes(*station.record)) region.left_out.push_back(&station);
    for (const NavRecord* dme : stations.lone_dmes)
        if (chooser.takes(*dme)) ++region.lone_dmes;
}

void take_in_stations(Region& region) {
    for (const VorStation* vor : region.vors)
        box_take_in(region.bounds, point_of(*vor->vor));
    for (const IlsStation* ils : region.ils)
        box_take_in(region.bounds, script_point(ils->position));
    for (const NavRecord* ndb : region.ndbs)
        box_take_in(region.bounds, point_of(*ndb));
    for (const auto& markers : region.markers)
        for (const NavRecord* marker : markers)
            box_take_in(region.bounds, point_of(*marker));
}

std::string overflow_text(const char* what, int section, long records, int record_bytes, int room) {
    return "the region has " + std::to_string(records) + " " + what + ": section " +
           std::to_string(section) + " holds at most " + std::to_string(room / record_bytes) +
           " (" + std::to_string(room) + " bytes of " + std::to_string(record_bytes) +
           " each), and VESKAR would stop with \"Section too long\"; choose a smaller box or "
           "radius" +
           (section == runway_section || section == airport_section
                ? ", or leave out the smaller airports with --min-runway"
                : "");
}

// The steps of LAT_RANGE, which keeps the high word of a latitude.
constexpr std::int64_t band_step_units = high_word_step;

// A latitude as the script writes it, in the simulator's units as VESKAR reads it.
std::int32_t units_of(std::int64_t centiseconds) {
    return parse_latitude(coordinate_text(centiseconds).c_str());
}

std::int64_t floor_divided(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// The step that a latitude kept whole lies in: a LOC_AIRPORT's, or a station's or a
// marker's, whose three bytes keep the same high bits.
std::int64_t band_step(std::int64_t centiseconds) {
    return floor_divided(units_of(centiseconds), band_step_units);
}

// A runway keeps its latitude in whole metres: the step those metres lie in.
std::int64_t runway_band_step(std::int64_t centiseconds) {
    return floor_divided(metre_form(units_of(centiseconds)),
                         metre_form(static_cast<std::int32_t>(band_step_units)));
}

// The first latitude, in whole hundredths of an arc second, that lies in the step.
std::int64_t band_step_start(std::int64_t step) {
    const std::int64_t start = step * band_step_units;
    const double units_per_centisecond = latitude_units_per_90 / static_cast<double>(pole);
    auto at = static_cast<std::int64_t>(static_cast<double>(start) / units_per_centisecond);
    while (units_of(at) < start)
        ++at;
    while (units_of(at - 1) >= start)
        --at;
    return at;
}

// The lowest and the highest step of what is written.
struct WrittenSteps {
    std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();

    void take(std::int64_t step) {
        lowest = std::min(lowest, step);
        highest = std::max(highest, step);
    }
    void take_point(GeoPoint point) { take(band_step(script_point(point).latitude)); }
};

WrittenSteps steps_written(const Region& region) {
    WrittenSteps steps;
    for (const AirportPlan& plan : region.airports) {
        steps.take_point(plan.reference);
        for (const RunwayPlan& runway : plan.runways)
            if (runway.fault.empty())
                steps.take(runway_band_step(script_point(runway.centre).latitude));
    }
    for (const VorStation* vor : region.vors)
        steps.take_point(position_of(*vor->vor));
    for (const IlsStation* ils : region.ils)
        steps.take_point(ils->position);
    for (const NavRecord* ndb : region.ndbs)
        steps.take_point(position_of(*ndb));
    for (const auto& markers : region.markers)
        for (const NavRecord* marker : markers)
            steps.take_point(position_of(*marker));
    return steps;
}

// The latitudes of the region asked for: the bounds, and the whole radius around each
// named airport (the cap of a circle on the sphere reaches as far as its radius north
// and south).
void take_in_radius(LatitudeBand& band, const std::vector<GeoPoint>& named, double radius_nm) {
    const double arc_deg =
        radius_nm * metres_per_nautical_mile / mean_earth_radius_m * degrees_per_radian;
    const auto pole_degrees = static_cast<double>(pole / centiseconds_per_degree);
    for (const GeoPoint& airport : named) {
        const double south = std::fmax(airport.latitude - arc_deg, -pole_degrees);
        const double north = std::fmin(airport.latitude + arc_deg, pole_degrees);
        band.south = std::min(
            band.south, static_cast<std::int64_t>(std::floor(south * centiseconds_per_degree)));
        band.north = std::max(
            band.north, static_cast<std::int64_t>(std::ceil(north * centiseconds_per_degree)));
    }
}

LatitudeBand band_of(const Region& region, const std::vector<GeoPoint>& named) {
    LatitudeBand band{region.bounds.south, region.bounds.north};
    take_in_radius(band, named, region.request.radius_nm);
    const WrittenSteps written = steps_written(region);
    std::int64_t highest = band_step(band.north);
    if (written.lowest <= written.highest) {
        if (written.lowest < band_step(band.south))
            band.south = std::max(band_step_start(written.lowest), -pole);
        highest = std::max(highest, written.highest);
    }
    // A band that reaches the pole ends there: a latitude beyond it is no latitude.
    band.north = std::min(band_step_start(highest + 1), pole);
    return band;
}

} // namespace

std::string icao_key(std::string_view icao) {
    std::string key(icao);
    for (char& c : key)
        c = ascii_upper(c);
    return key;
}

ScriptPoint script_point(GeoPoint point) {
    return ScriptPoint{
        std::llround(point.latitude * centiseconds_per_degree),
        normal_centiseconds(std::llround(point.longitude * centiseconds_per_degree))};
}

namespace {

// The box's width in longitude, eastward from its west edge: the whole circle for a
// box from -180 to 180.
std::int64_t width_of(const RegionBox& box) {
    const std::int64_t width = box.east - box.west;
    return width >= 0 ? width : width + circle;
}

bool holds_longitude(const RegionBox& box, std::int64_t longitude) {
    return modulo_circle(longitude - box.west) <= width_of(box);
}

// Beyond this latitude a box grown by the margin takes every longitude: near a pole the
// bound of the longitudes below no longer holds.
constexpr double polar_latitude = 80.0;

std::int64_t centiseconds_above(double degrees) {
    return static_cast<std::int64_t>(std::ceil(degrees * centiseconds_per_degree)) + 1;
}

// The box and every point within margin_m of it, and some more. A point within that
// distance of the box lies within it of one of its edge meridians, at a latitude within
// the grown box, and so no further in longitude than the angle whose sine is the
// margin's over the cosine of that latitude.
RegionBox grown_box(const RegionBox& box, double margin_m) {
    const double arc = margin_m / mean_earth_radius_m;
    const std::int64_t latitude_step = centiseconds_above(arc * degrees_per_radian);
    RegionBox grown = box;
    grown.south = std::max(box.south - latitude_step, -pole);
    grown.north = std::min(box.north + latitude_step, pole);
    const double widest =
        static_cast<double>(std::max(-grown.south, grown.north)) / centiseconds_per_degree;
    const double sine = std::sin(arc) / std::cos(widest / degrees_per_radian);
    if (widest < polar_latitude && sine < 1.0) {
        const std::int64_t longitude_step =
            centiseconds_above(std::asin(sine) * degrees_per_radian);
        if (width_of(box) + 2 * longitude_step < circle) {
            grown.west = normal_centiseconds(box.west - longitude_step);
            grown.east = normal_centiseconds(box.east + longitude_step);
            return grown;
        }
    }
    grown.west = -half_circle;
    grown.east = half_circle;
    return grown;
}

bool is_named(const RegionRequest& request, const std::string& icao) {
    if (request.airports.empty()) return false; // a box: the code of each airport is not looked at
    const std::string key = icao_key(icao);
    for (const std::string& named : request.airports)
        if (icao_key(named) == key) return true;
    return false;
}

} // namespace

bool box_holds(const RegionBox& box, ScriptPoint point) {
    if (point.latitude < box.south || point.latitude > box.north) return false;
    return holds_longitude(box, point.longitude);
}

void box_take_in(RegionBox& box, ScriptPoint point) {
    if (point.latitude < box.south) box.south = point.latitude;
    if (point.latitude > box.north) box.north = point.latitude;
    if (holds_longitude(box, point.longitude)) return;
    // Out to the west or out to the east, whichever is the shorter way.
    const std::int64_t to_west = modulo_circle(box.west - point.longitude);
    const std::int64_t to_east = modulo_circle(point.longitude - box.east);
    if (to_west <= to_east)
        box.west = normal_centiseconds(point.longitude);
    else
        box.east = normal_centiseconds(point.longitude);
}

Region select_region(const RegionRequest& request, const AptData& airports,
                     const Stations& stations) {
    Region region;
    region.request = request;
    const IlsByAirport ils = ils_by_airport(stations);
    Chooser chooser{request, {}};
    choose_airports(region, request, airports, ils, &chooser.named);
    if (request.has_box)
        region.asked = request.box;
    else if (!chooser.named.empty())
        region.asked = box_at(script_point(chooser.named[0]));
    region.bounds = region.asked;
    for (const GeoPoint& airport : chooser.named)
        box_take_in(region.bounds, script_point(airport));
    choose_stations(region, chooser, stations);
    judge_region_approaches(region);
    for (const AirportPlan& plan : region.airports)
        take_in_airport(region, plan);
    take_in_stations(region);
    region.band = band_of(region, chooser.named);
    return region;
}

RegionReach reach_of(const RegionRequest& request) {
    RegionReach reach;
    reach.request = request;
    if (request.has_box)
        reach.near_box = grown_box(request.box, reach_margin_nm * metres_per_nautical_mile);
    return reach;
}

bool reach_takes_airport(void* context, const Airport& airport) {
    RegionReach& reach = *static_cast<RegionReach*>(context);
    if (airport.runways.empty()) return false;
    // The first airport of a name with a land runway is the one named.
    if (is_named(reach.request, airport.icao) &&
        reach.named_found.insert(icao_key(airport.icao)).second)
        return true;
    return reach.request.has_box &&
           box_holds(reach.request.box, script_point(airport_reference(airport)));
}

void reach_named_airports(RegionReach& reach, const AptData& airports) {
    std::unordered_set<std::string> placed;
    for (const Airport& airport : airports.airports)
        if (is_named(reach.request, airport.icao) && placed.insert(icao_key(airport.icao)).second)
            reach.named.push_back(airport_reference(airport));
}

bool reach_takes_navaid(void* context, const NavRecord& record) {
    const RegionReach& reach = *static_cast<const RegionReach*>(context);
    const GeoPoint point = position_of(record);
    if (reach.request.has_box && box_holds(reach.near_box, script_point(point))) return true;
    const double reach_m = (reach.request.radius_nm + reach_margin_nm) * metres_per_nautical_mile;
    for (const GeoPoint& airport : reach.named)
        if (distance_m(airport, point) <= reach_m) return true;
    return false;
}

std::string section_overflow(const Region& region) {
    long runways = 0;
    for (const AirportPlan& plan : region.airports)
        runways += plan.runways_written;
    if (runways * runway_block_size > section_limit - 1)
        return overflow_text("runways", runway_section, runways, runway_block_size,
                             section_limit - 1);
    const long airports = static_cast<long>(region.airports.size());
    // The area record comes first in the same section.
    if (area_size + airports * airport_size > section_limit - 1)
        return overflow_text("airports", airport_section, airports, airport_size,
                             section_limit - 1 - area_size);
    const long ndbs = static_cast<long>(region.ndbs.size());
    if (ndbs * ndb_size > section_limit - 1)
        return overflow_text("NDBs", ndb_section, ndbs, ndb_size, section_limit - 1);
    long markers = 0;
    for (const auto& kind : region.markers)
        markers += static_cast<long>(kind.size());
    if (markers * marker_size > section_limit - 1)
        return overflow_text("marker beacons", marker_section, markers, marker_size,
                             section_limit - 1);
    // A NAV channel's section closes with two zero bytes.
    std::map<long, long> channel_bytes;
    for (const VorStation* vor : region.vors)
        channel_bytes[vor->vor->frequency] += vor_size;
    for (const IlsStation* ils : region.ils)
        channel_bytes[ils->localizer->frequency] += ils_size;
    for (const auto& [frequency, bytes] : channel_bytes)
        if (bytes > section_limit - 2)
            return "the region has " + std::to_string(bytes) + " bytes of VOR and ILS records on " +
                   mhz_text(frequency) + " MHz: a channel's section holds at most " +
                   std::to_string(section_limit - 2) +
                   ", and VESKAR would stop with \"Section too long\"; choose a smaller box or "
                   "radius";
    return "";
}
