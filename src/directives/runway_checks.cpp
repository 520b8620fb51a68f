/*
 * Collects the runways and airports of a scenery with their positions in degrees, then compares
 * each runway's number with its heading, left and right partners with each other, and airports
 * with the runways nearest to them. The collected entries point into the caller's records, which
 * must stay in place until the checks end. The pair and airport searches go through positions
 * sorted by latitude and stop once the difference in latitude alone rules out a match. Findings
 * become warnings, and those about numbers and pairs also carry fixes for the number token.
 */
#include "directives/runway_checks.h"

#include "fields/coordinates.h"
#include "fields/geodesy.h"
#include "fields/numeric_fields.h"
#include "fields/real_text.h"
#include "format/directive_table.h"
#include "format/record_decoding.h"
#include "format/runway_block.h"
#include "format/runway_numbers.h"
#include "format/units.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;

// An airport's reference point lies among its runways; the nearest runway of a large
// airport is a few kilometres from it.
constexpr double airport_reach_m = 10000.0;

struct Place {
    double latitude;  // degrees
    double longitude; // degrees
};

Place place_of(const SceneryRecord& record) {
    RecordPosition position{};
    position_of(record, &position);
    const GeoPoint degrees = degrees_of(position);
    return {degrees.latitude, degrees.longitude};
}

// The offset of b from a, in metres east and north, on the plane that touches a.
struct Offset {
    double east;
    double north;
};

Offset offset_between(Place a, Place b) {
    // Across the 180th meridian the plain difference is nearly a full turn: from 179.9 to -179.9
    // it is -359.8, which the wrap turns into 0.2 degrees east.
    double longitude = b.longitude - a.longitude;
    if (longitude > 180) longitude -= 360;
    if (longitude < -180) longitude += 360;
    // A degree of longitude shrinks with the cosine of the latitude, to half its length at 60
    // degrees. The cosine is taken at a, so swapping a and b does not give exactly the negated
    // offset.
    return {longitude * metres_per_degree * std::cos(a.latitude * pi / 180.0),
            (b.latitude - a.latitude) * metres_per_degree};
}

// The result is at least the north-south part alone. Both latitude searches below rely on that
// when they stop at the edge of a band.
double distance_m(Place a, Place b) {
    const Offset d = offset_between(a, b);
    return std::hypot(d.east, d.north);
}

std::string number_text(double value, int decimals) {
    char text[real_text_capacity];
    format_fixed(text, value, decimals, 0);
    std::string shown = text;
    // Zeros are trimmed only behind a decimal point: 90.00 becomes 90 and 12.50 becomes 12.5, but
    // a plain 100 must keep its zeros.
    if (shown.find('.') != std::string::npos) {
        while (shown.back() == '0')
            shown.pop_back();
        if (shown.back() == '.') shown.pop_back();
    }
    return shown;
}

ScriptPlace script_place(SourcePlace place) {
    return ScriptPlace{static_cast<std::uint64_t>(place.line),
                       static_cast<std::uint64_t>(place.column)};
}

std::string line_text(SourcePlace place) {
    return std::to_string(place.line) + ":" + std::to_string(place.column);
}

struct PlacedRunway {
    // Points into the records given to check_runways and is not owned.
    const RunwayValues* values;
    RunwayDesignator designator;
    Place place;
};

// The fix that writes a runway's number token as the designator: 138 for 10R.
void fix_number(Diagnostics& diagnostics, const PlacedRunway& runway, RunwayDesignator designator) {
    // The side is added to the number as a value of its own: 10 for the number and 128 for the
    // right side make 138.
    const std::string written =
        std::to_string(designator.number + runway_side_value(designator.side));
    diagnostic_fix_at_place(diagnostics, script_place(runway.values->place), FixScope::token,
                            parameter_token(Directive::runway, "ident"), written.c_str());
}

// A number farther from the heading than magnetic variation reaches. The message names
// the number to write: this end's when the one written is the other end's, else the
// heading's, with the runway's letter.
void check_number(const PlacedRunway& runway, Diagnostics& diagnostics) {
    if (!is_runway_number(runway.designator.number)) return; // reported on its line
    // No number is judged at latitudes where this test fails, whatever the heading.
    if (!runway_number_judged(runway.place.latitude)) return;
    const double heading = degrees_of_angle(runway.values->heading);
    const double latitude = runway.place.latitude;
    if (runway_number_agrees(runway.designator.number, heading, latitude)) return;
    const double reach = runway_number_reach_at(latitude);
    const double off = runway_number_offset_deg(runway.designator.number, heading);
    // A number that fits the opposite direction is taken as the wrong end, not as a wrong heading:
    // 27 on a heading of 90 is 180 degrees off, its opposite 9 agrees, and so 9 is proposed.
    const RunwayDesignator opposite = opposite_designator(runway.designator);
    const bool swapped = runway_number_agrees(opposite.number, heading, latitude);
    const RunwayDesignator fitting =
        swapped ? opposite
                : RunwayDesignator{runway_number_of_heading(heading), runway.designator.side};
    script_warning_at_place(
        diagnostics, WarningKind::runway, script_place(runway.values->place),
        "runway %s on a true heading of %s: its number is %s degrees from the heading, more "
        "than the %s that magnetic variation reaches at its latitude%s; a runway's number is "
        "its magnetic heading in tens of degrees, for the end the heading looks from; write %s "
        "(%s) or mend the heading",
        designator_text(runway.designator).c_str(), number_text(heading, 2).c_str(),
        number_text(off, 0).c_str(), number_text(reach, 0).c_str(),
        swapped ? ", and it is the number of the other end" : "", designator_text(fitting).c_str(),
        swapped ? "the number of this end" : "the number of the heading");
    // The fix goes with the warning above and is added under the same condition.
    if (warning_wanted(diagnostics, WarningKind::runway)) fix_number(diagnostics, runway, fitting);
}

// The heading that the runway's number is of: its record's, or the other end's when the
// number is of that end (reported on its own).
double numbered_heading(const PlacedRunway& runway) {
    const double heading = degrees_of_angle(runway.values->heading);
    // An invalid number names no end, so the record's heading stands.
    if (!is_runway_number(runway.designator.number)) return heading;
    const double off = runway_number_offset_deg(runway.designator.number, heading);
    // More than 90 degrees off means the number is nearer to the other end: 12 on a heading of 300
    // is 180 off, and 480 modulo 360 gives 120.
    return off > 90 ? std::fmod(heading + 180, 360) : heading;
}

// Standing at the threshold and looking along the heading, L lies left of R.
void check_pairs(std::vector<PlacedRunway> runways, Diagnostics& diagnostics) {
    // The vector is a copy, so sorting it leaves the caller's script order alone; the binary
    // search below needs the order by latitude.
    std::sort(runways.begin(), runways.end(), [](const PlacedRunway& a, const PlacedRunway& b) {
        return a.place.latitude < b.place.latitude;
    });
    const double reach_degrees = runway_pair_reach_m / metres_per_degree;
    for (std::size_t i = 0; i < runways.size(); ++i) {
        const PlacedRunway& left = runways[i];
        // Only left runways start a search, so a pair is met once and not from both sides.
        if (left.designator.side != RunwaySide::left) continue;
        // The band starts south of the left runway, because its partner may lie on either side of
        // it in latitude.
        const auto first = std::lower_bound(
            runways.begin(), runways.end(), left.place.latitude - reach_degrees,
            [](const PlacedRunway& r, double latitude) { return r.place.latitude < latitude; });
        for (auto it = first;
             it != runways.end() && it->place.latitude <= left.place.latitude + reach_degrees;
             ++it) {
            const PlacedRunway& right = *it;
            // The band limits latitude only, so the true distance is still tested here. Runways
            // with different numbers are not treated as a pair, even when they are parallel.
            if (right.designator.side != RunwaySide::right ||
                right.designator.number != left.designator.number ||
                distance_m(left.place, right.place) > runway_pair_reach_m)
                continue;
            // The direction is that of the end the number names. With the record's heading, a pair
            // numbered for the other end would have left and right reversed.
            const double h = numbered_heading(left) * pi / 180.0;
            const Offset d = offset_between(left.place, right.place);
            // Projects the offset from left to right runway onto the direction 90 degrees
            // clockwise of the heading. On a heading of 90 the cosine is 0 and the sine 1, so a
            // right runway 200 m south gives +200, the proper order.
            const double rightward = d.east * std::cos(h) - d.north * std::sin(h);
            // Positive values are in order, and small negative ones are let pass, since nearly
            // aligned thresholds do not show a swap.
            if (rightward >= -runway_pair_least_offset_m) continue;
            // The warning stands at the later line of the two and names the earlier one as the
            // other runway.
            const SourcePlace later =
                std::max(left.values->place, right.values->place,
                         [](SourcePlace a, SourcePlace b) { return a.line < b.line; });
            const bool right_later = later.line == right.values->place.line;
            const PlacedRunway& self = right_later ? right : left;
            const PlacedRunway& other = right_later ? left : right;
            // Here rightward is negative, so its negation is the distance shown. The side named is
            // where self stands: left when self is the right runway, right when it is the left
            // one.
            script_warning_at_place(
                diagnostics, WarningKind::runway, script_place(later),
                "runway %s stands %s m to the %s of runway %s at line %s, looking along the "
                "heading %s: L is the left one of a pair; write %s here and %s there, or swap "
                "the positions",
                designator_text(self.designator).c_str(), number_text(-rightward, 0).c_str(),
                right_later ? "left" : "right", designator_text(other.designator).c_str(),
                line_text(other.values->place).c_str(),
                number_text(numbered_heading(left), 2).c_str(),
                designator_text(other.designator).c_str(),
                designator_text(self.designator).c_str());
            if (!warning_wanted(diagnostics, WarningKind::runway)) continue;
            // Both fixes belong together: each runway takes the other's designator, and as their
            // numbers are equal only the letters change places.
            fix_number(diagnostics, self, other.designator);
            fix_number(diagnostics, other, self.designator);
        }
    }
}

struct PlacedAirport {
    const AirportValues* values;
    Place place;
    double nearest_runway_m = -1; // -1 while no runway is its own
    SourcePlace nearest_place;
};

// The nearest airport of each runway is its airport: the airports sorted by latitude,
// searched outward from the runway's until the band is wider than the best found.
void check_airports(std::vector<PlacedAirport> airports, const std::vector<PlacedRunway>& runways,
                    Diagnostics& diagnostics) {
    // The search below assumes at least one airport; with none, best_index would point at nothing.
    if (airports.empty()) return;
    // Indexes are sorted in place of the airports, so that the warnings at the end still come in
    // the order of the airports given.
    std::vector<std::size_t> order(airports.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return airports[a].place.latitude < airports[b].place.latitude;
    });
    for (const PlacedRunway& runway : runways) {
        const auto at = std::lower_bound(
            order.begin(), order.end(), runway.place.latitude,
            [&](std::size_t i, double latitude) { return airports[i].place.latitude < latitude; });
        // Larger than a distance on the globe, so the first airport considered becomes the best
        // one.
        double best = 1e300;
        std::size_t best_index = 0;
        const auto consider = [&](std::size_t i) {
            const double d = distance_m(runway.place, airports[i].place);
            if (d < best) best = d, best_index = i;
        };
        const auto band_m = [&](std::size_t i) {
            return std::fabs(airports[i].place.latitude - runway.place.latitude) *
                   metres_per_degree;
        };
        // With a best of 3000 m, an airport 5000 m away in latitude alone cannot be nearer, nor
        // can those farther north, so the walk ends there.
        for (auto it = at; it != order.end() && band_m(*it) <= best; ++it)
            consider(*it);
        // The southward walk looks at the element before the iterator and starts with the best of
        // the northward one, which often ends it sooner.
        for (auto it = at; it != order.begin() && band_m(*(it - 1)) <= best; --it)
            consider(*(it - 1));
        PlacedAirport& airport = airports[best_index];
        // Several runways may choose the same airport; the closest of them is kept, with its place
        // for the message.
        if (airport.nearest_runway_m < 0 || best < airport.nearest_runway_m) {
            airport.nearest_runway_m = best;
            airport.nearest_place = runway.values->place;
        }
    }
    for (const PlacedAirport& airport : airports) {
        // An airport that no runway chose still has -1 here and is passed over without a warning.
        if (airport.nearest_runway_m <= airport_reach_m) continue;
        script_warning_at_place(
            diagnostics, WarningKind::runway, script_place(airport.values->place),
            "airport stands %s km from the nearest of its runways (RUNWAY at line %s): an "
            "airport's reference point lies among its runways; mend its position or theirs",
            number_text(airport.nearest_runway_m / 1000.0, 1).c_str(),
            line_text(airport.nearest_place).c_str());
    }
}

} // namespace

// Leaves before anything is collected when these warnings are off. The number check comes first,
// and the pair check allows for numbers of the wrong end by itself, so neither depends on the
// other's findings.
void check_runways(const std::vector<SceneryRecord>& records, Diagnostics& diagnostics) {
    if (!warning_wanted(diagnostics, WarningKind::runway)) return;
    std::vector<PlacedRunway> runways;
    std::vector<PlacedAirport> airports;
    for (const SceneryRecord& record : records) {
        if (const auto* runway = std::get_if<RunwayValues>(&record))
            runways.push_back({runway, runway_designator(runway->ident), place_of(record)});
        if (const auto* airport = std::get_if<AirportValues>(&record))
            airports.push_back({airport, place_of(record), -1, SourcePlace{}});
    }
    for (const PlacedRunway& runway : runways)
        check_number(runway, diagnostics);
    // The runways are copied here because the airport check still needs them; the airports are
    // moved in the last call, as nothing uses them afterwards.
    check_pairs(runways, diagnostics);
    check_airports(std::move(airports), runways, diagnostics);
}
