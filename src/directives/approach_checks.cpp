#include "directives/approach_checks.h"

#include "fields/coordinates.h"
#include "fields/real_text.h"
#include "fields/sine.h"
#include "format/directive_table.h"
#include "format/nav_records.h"
#include "format/record_decoding.h"
#include "format/units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

namespace {

// The tolerances take in what the real approaches of the world's navaid data show (all
// but about one in a hundred of their ILS and markers), so that what lies beyond them
// is most likely a mistake or an approach out of the ordinary by design.
//
// An ILS serves the nearest runway end whose heading is within this of its course, and
// whose runway lies within reach of it.
constexpr double end_match_degrees = 30.0;
constexpr double runway_reach_m = 3000.0;
// The course and the heading of the runway end it serves agree within this (offset
// approaches of a few degrees are common).
constexpr double course_tolerance_degrees = 5.0;
// The ILS stands on the extended centre line, within this of it.
constexpr double centre_line_tolerance_m = 200.0;
// With a glide slope, the ILS stands where the glide path meets the runway: in from the
// threshold, in the first half of the runway and no farther than this (a displaced
// threshold moves it in).
constexpr double touchdown_farthest_m = 1500.0;
// The glide path's angles, steep approaches aside.
constexpr double lowest_glide_slope_degrees = 2.0;
constexpr double highest_glide_slope_degrees = 4.5;
// A marker lies on the approach of an ILS when it stands before it on its course line,
// within this much of it and this far out.
constexpr double approach_width_m = metres_per_nautical_mile;
constexpr double approach_length_m = 12.0 * metres_per_nautical_mile;
// A marker stands on the extended centre line, within this of it.
constexpr double marker_tolerance_m = 600.0;

// The distances of the markers from the threshold, in nautical miles: inner, middle,
// outer, in the order of MarkerKind. The outer marker stands 4 to 7 NM out in most
// countries, and about 2 NM out (4 km) in others.
struct MarkerBand {
    double nearest_nm;
    double farthest_nm;
    const char* name;
};
constexpr MarkerBand marker_bands[] = {
    {0.0, 0.6, "an inner"},
    {0.15, 1.6, "a middle"},
    {1.5, 10.0, "an outer"},
};

constexpr double radians_per_degree = std::numbers::pi / 180.0;
constexpr double metres_per_degree = mean_earth_radius_m * radians_per_degree;
constexpr double angle_units_per_degree = 65536.0 / 360.0;

double cosine_of_degrees(double degrees) {
    return sine((90.0 - degrees) * radians_per_degree);
}

double sine_of_degrees(double degrees) {
    return sine(degrees * radians_per_degree);
}

struct Point {
    double latitude;
    double longitude;
};

Point point_of(const SceneryRecord& record) {
    RecordPosition position{};
    position_of(record, &position);
    return {static_cast<double>(position.latitude) * 90.0 / latitude_units_per_90,
            static_cast<double>(position.longitude) * 90.0 / longitude_units_per_90};
}

// The difference of two directions, -180 to 180 degrees.
double turn_degrees(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

// Metres east and north from one point to another near it, on a plane tangent between
// them: exact enough over the few miles of an approach.
struct Offset {
    double east;
    double north;
};

Offset offset_between(Point from, Point to) {
    const double middle = (from.latitude + to.latitude) / 2.0;
    return {turn_degrees(from.longitude, to.longitude) * metres_per_degree *
                cosine_of_degrees(middle),
            (to.latitude - from.latitude) * metres_per_degree};
}

// A point's place on a line of the given bearing through an origin: metres along the
// bearing and to its right.
struct LinePlace {
    double along;
    double right;
};

LinePlace place_on_line(Point origin, double bearing, Point point) {
    const Offset o = offset_between(origin, point);
    const double s = sine_of_degrees(bearing), c = cosine_of_degrees(bearing);
    return {o.east * s + o.north * c, o.east * c - o.north * s};
}

// The records sorted by cells of a grid, for the records near a point in time that
// does not grow with the whole scenery.
constexpr double cell_degrees = 0.25;
constexpr int cell_rows = static_cast<int>(180.0 / cell_degrees);
constexpr int cell_columns = static_cast<int>(360.0 / cell_degrees);

struct PointGrid {
    std::vector<std::pair<int, int>> cells; // the cell and the index, sorted
};

int row_of(double latitude) {
    return std::clamp(static_cast<int>(std::floor((latitude + 90.0) / cell_degrees)), 0,
                      cell_rows - 1);
}

int column_of(double longitude) {
    const int column = static_cast<int>(std::floor((longitude + 180.0) / cell_degrees));
    return ((column % cell_columns) + cell_columns) % cell_columns;
}

PointGrid grid_of(const std::vector<Point>& points) {
    PointGrid grid;
    grid.cells.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        grid.cells.emplace_back(row_of(points[i].latitude) * cell_columns +
                                    column_of(points[i].longitude),
                                static_cast<int>(i));
    std::sort(grid.cells.begin(), grid.cells.end());
    return grid;
}

// Calls visit(index) for every point of the grid that may lie within reach_m of the
// point (and some beyond).
template <typename Visit>
void visit_near(const PointGrid& grid, Point point, double reach_m, Visit visit) {
    const double reach_degrees = reach_m / metres_per_degree;
    const int rows = static_cast<int>(std::ceil(reach_degrees / cell_degrees));
    const double farthest_latitude = std::min(std::fabs(point.latitude) + reach_degrees, 90.0);
    const double narrowest = cosine_of_degrees(farthest_latitude);
    int columns = cell_columns;
    if (narrowest * cell_degrees * cell_columns > reach_degrees)
        columns = std::min(
            cell_columns,
            2 * static_cast<int>(std::ceil(reach_degrees / (narrowest * cell_degrees))) + 1);
    const int row = row_of(point.latitude), column = column_of(point.longitude);
    for (int r = std::max(row - rows, 0); r <= std::min(row + rows, cell_rows - 1); ++r)
        for (int k = 0; k < columns; ++k) {
            const int c = ((column - columns / 2 + k) % cell_columns + cell_columns) % cell_columns;
            const int cell = r * cell_columns + c;
            auto it =
                std::lower_bound(grid.cells.begin(), grid.cells.end(), std::make_pair(cell, -1));
            for (; it != grid.cells.end() && it->first == cell; ++it)
                visit(it->second);
        }
}

struct Runway {
    Point centre;
    double heading; // degrees, true
    double half_length_m;
    SourcePlace place;
};

// The runway end an ILS serves: the runway, and the heading of landing on it.
struct ServedEnd {
    bool runway_near = false; // any runway within reach, of any heading
    const Runway* runway = nullptr;
    double heading = 0;
    LinePlace from_threshold{}; // the ILS's place, along the landing heading
};

struct Ils {
    Point at;
    double course; // degrees, true
    bool glide_slope;
    std::uint16_t glide_slope_value;
    SourcePlace place;
    ServedEnd end;
};

struct Marker {
    Point at;
    MarkerKind kind;
    SourcePlace place;
};

struct Approaches {
    std::vector<Runway> runways;
    std::vector<Ils> ils;
    std::vector<Marker> markers;
};

Approaches approaches_of(const std::vector<SceneryRecord>& records) {
    Approaches a;
    for (const SceneryRecord& record : records) {
        if (const auto* r = std::get_if<RunwayValues>(&record))
            a.runways.push_back({point_of(record), r->heading / angle_units_per_degree,
                                 std::fabs(static_cast<double>(r->length)) * metres_per_foot / 2,
                                 r->place});
        else if (const auto* s = std::get_if<StationValues>(&record); s != nullptr && s->ils)
            a.ils.push_back({point_of(record), s->course / angle_units_per_degree,
                             (s->flags & station_flag_glide_slope) != 0, s->glide_slope, s->place,
                             ServedEnd{}});
        else if (const auto* m = std::get_if<MarkerValues>(&record))
            a.markers.push_back({point_of(record), m->kind, m->place});
    }
    return a;
}

ScriptPlace script_place(SourcePlace place) {
    return ScriptPlace{static_cast<std::uint64_t>(place.line),
                       static_cast<std::uint64_t>(place.column)};
}

std::string fixed_text(double value, int decimals) {
    char text[real_text_capacity];
    format_fixed(text, value, decimals, 0);
    const std::string shown = text;
    return shown == "-0" || shown == "-0.0" || shown == "-0.00" ? shown.substr(1) : shown;
}

std::string metres_text(double metres) {
    return fixed_text(metres, 0) + " m";
}

std::string place_text(SourcePlace place) {
    return std::to_string(place.line) + ":" + std::to_string(place.column);
}

// "RUNWAY at line 12:1, landing on 269.7"
std::string end_text(const ServedEnd& end) {
    return std::string(first_row_of(Directive::runway).keyword) + " at line " +
           place_text(end.runway->place) + ", landing on " + fixed_text(end.heading, 2);
}

// The angle of a stored glide slope, to its hundredth: the angle whose value it is,
// found by halving (the same bits on every platform).
double glide_slope_degrees(std::uint16_t stored) {
    const double target = static_cast<std::int16_t>(stored) + 0.5;
    double low = -15.0, high = 31.0;
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2;
        (glide_slope_product(middle) < target ? low : high) = middle;
    }
    return low;
}

// The nearest end, of a runway within reach, whose heading is within end_match_degrees
// of the course; nearest by the distance to the runway itself.
ServedEnd served_end(const Ils& ils, const std::vector<Runway>& runways, const PointGrid& grid,
                     double longest_half_m) {
    ServedEnd best;
    double best_distance = 0;
    visit_near(grid, ils.at, longest_half_m + runway_reach_m, [&](int index) {
        const Runway& runway = runways[static_cast<std::size_t>(index)];
        const LinePlace centre = place_on_line(runway.centre, runway.heading, ils.at);
        const double beyond = std::max(std::fabs(centre.along) - runway.half_length_m, 0.0);
        const double distance = std::hypot(beyond, centre.right);
        if (distance > runway_reach_m) return;
        best.runway_near = true;
        const double heading = std::fabs(turn_degrees(runway.heading, ils.course)) <= 90
                                   ? runway.heading
                                   : runway.heading + 180;
        if (std::fabs(turn_degrees(heading, ils.course)) > end_match_degrees) return;
        if (best.runway != nullptr && distance >= best_distance) return;
        best_distance = distance;
        best.runway = &runway;
        best.heading = std::fmod(heading, 360.0);
        const LinePlace landing = place_on_line(runway.centre, best.heading, ils.at);
        best.from_threshold = {landing.along + runway.half_length_m, landing.right};
    });
    return best;
}

const char* ils_keyword() {
    return first_row_of(Directive::ils).keyword;
}

void check_ils(const Ils& ils, Diagnostics& diagnostics) {
    const ScriptPlace at = script_place(ils.place);
    if (ils.glide_slope) {
        const double angle = glide_slope_degrees(ils.glide_slope_value);
        if (ils.glide_slope_value < glide_slope_value(lowest_glide_slope_degrees) ||
            ils.glide_slope_value > glide_slope_value(highest_glide_slope_degrees))
            script_warning_at_place(
                diagnostics, WarningKind::approach, at,
                "%s glide slope of %s degrees is outside the usual %s to %s: mend the angle "
                "(3 is usual), unless the approach is a steep one by design",
                ils_keyword(), fixed_text(angle, 2).c_str(),
                fixed_text(lowest_glide_slope_degrees, 1).c_str(),
                fixed_text(highest_glide_slope_degrees, 1).c_str());
    }
    // A localizer alone may serve an offset approach (LDA, SDF) by design; an ILS with
    // no runway near it serves one that the script leaves to the simulator's scenery.
    const ServedEnd& end = ils.end;
    if (!ils.glide_slope || !end.runway_near) return;
    if (end.runway == nullptr) {
        script_warning_at_place(
            diagnostics, WarningKind::approach, at,
            "%s course %s lines up with no runway: no %s within %s of it has an end whose "
            "heading is within %s degrees of the course; mend the course (true, as a runway's "
            "heading is) or the position, or add the runway it serves",
            ils_keyword(), fixed_text(ils.course, 2).c_str(),
            first_row_of(Directive::runway).keyword, metres_text(runway_reach_m).c_str(),
            fixed_text(end_match_degrees, 0).c_str());
        return;
    }
    const double turn = turn_degrees(end.heading, ils.course);
    if (std::fabs(turn) > course_tolerance_degrees)
        script_warning_at_place(
            diagnostics, WarningKind::approach, at,
            "%s course %s differs by %s degrees from the runway end it serves (%s): both are "
            "true; a magnetic course differs by the variation; mend the course or the runway's "
            "heading, unless the approach is offset by design",
            ils_keyword(), fixed_text(ils.course, 2).c_str(),
            fixed_text(std::fabs(turn), 1).c_str(), end_text(end).c_str());
    const LinePlace p = end.from_threshold;
    if (std::fabs(p.right) > centre_line_tolerance_m)
        script_warning_at_place(
            diagnostics, WarningKind::approach, at,
            "%s stands %s %s of the extended centre line of the runway end it serves (%s): "
            "put it on the centre line where the glide path meets the runway, unless the "
            "approach is offset by design",
            ils_keyword(), metres_text(std::fabs(p.right)).c_str(), p.right > 0 ? "right" : "left",
            end_text(end).c_str());
    else if (p.along < 0 || p.along > std::min(touchdown_farthest_m, end.runway->half_length_m))
        script_warning_at_place(
            diagnostics, WarningKind::approach, at,
            "%s stands %s %s the threshold of the runway end it serves (%s): an ILS with a "
            "glide slope stands where the glide path meets the runway, abeam the glide-slope "
            "antenna, some 300 m in from the threshold (at most %s, and in the runway's first "
            "half)",
            ils_keyword(), metres_text(std::fabs(p.along)).c_str(),
            p.along < 0 ? "before" : "in from", end_text(end).c_str(),
            metres_text(touchdown_farthest_m).c_str());
}

const char* marker_keyword(MarkerKind kind) {
    // The markers' rows stand in the language table as IM, MM, OM.
    return (&first_row_of(Directive::marker))[static_cast<int>(kind)].keyword;
}

// How far out before the threshold of the runway end an ILS serves a point stands, in
// metres along the landing heading.
double metres_out(const ServedEnd& end, Point point) {
    return -place_on_line(end.runway->centre, end.heading, point).along - end.runway->half_length_m;
}

// The ILS whose approach the marker lies on, or -1: the one of the smallest distance
// off its course line, of those the marker stands before (and before the threshold of
// its runway end, when it serves one: a marker beyond serves the other end).
int ils_of_marker(const Marker& marker, const std::vector<Ils>& ils, const PointGrid& grid) {
    int best = -1;
    double best_right = 0;
    visit_near(grid, marker.at, approach_length_m + approach_width_m, [&](int index) {
        const Ils& candidate = ils[static_cast<std::size_t>(index)];
        const LinePlace p = place_on_line(candidate.at, candidate.course, marker.at);
        if (p.along > 0 || -p.along > approach_length_m || std::fabs(p.right) > approach_width_m)
            return;
        if (candidate.end.runway != nullptr && metres_out(candidate.end, marker.at) < 0) return;
        if (best >= 0 && std::fabs(p.right) >= best_right) return;
        best = index;
        best_right = std::fabs(p.right);
    });
    return best;
}

void check_marker(const Marker& marker, const Ils& ils, Diagnostics& diagnostics) {
    const ScriptPlace at = script_place(marker.place);
    const LinePlace p = place_on_line(ils.at, ils.course, marker.at);
    const std::string ils_text = std::string(ils_keyword()) + " at line " + place_text(ils.place);
    if (std::fabs(p.right) > marker_tolerance_m) {
        script_warning_at_place(diagnostics, WarningKind::approach, at,
                                "%s stands %s %s of the course line of the approach it lies on "
                                "(%s): markers stand on the extended centre line; mend its "
                                "position",
                                marker_keyword(marker.kind),
                                metres_text(std::fabs(p.right)).c_str(),
                                p.right > 0 ? "right" : "left", ils_text.c_str());
        return;
    }
    if (ils.end.runway == nullptr) return; // the ILS is reported itself
    const double nm = metres_out(ils.end, marker.at) / metres_per_nautical_mile;
    const MarkerBand& band = marker_bands[static_cast<int>(marker.kind)];
    if (nm >= band.nearest_nm && nm <= band.farthest_nm) return;
    script_warning_at_place(
        diagnostics, WarningKind::approach, at,
        "%s stands %s NM before the threshold of the approach it lies on (%s, %s): %s marker "
        "stands %s to %s NM out; mend its position or its kind",
        marker_keyword(marker.kind), fixed_text(nm, 2).c_str(), ils_text.c_str(),
        end_text(ils.end).c_str(), band.name, fixed_text(band.nearest_nm, 1).c_str(),
        fixed_text(band.farthest_nm, 1).c_str());
}

} // namespace

void check_approaches(const std::vector<SceneryRecord>& records, Diagnostics& diagnostics) {
    if (!warning_wanted(diagnostics, WarningKind::approach)) return;
    Approaches a = approaches_of(records);
    if (a.ils.empty()) return;
    std::vector<Point> runway_points, ils_points;
    double longest_half_m = 0;
    for (const Runway& runway : a.runways) {
        runway_points.push_back(runway.centre);
        longest_half_m = std::max(longest_half_m, runway.half_length_m);
    }
    const PointGrid runway_grid = grid_of(runway_points);
    for (Ils& ils : a.ils) {
        ils.end = served_end(ils, a.runways, runway_grid, longest_half_m);
        ils_points.push_back(ils.at);
        check_ils(ils, diagnostics);
    }
    const PointGrid ils_grid = grid_of(ils_points);
    for (const Marker& marker : a.markers) {
        const int index = ils_of_marker(marker, a.ils, ils_grid);
        if (index >= 0) check_marker(marker, a.ils[static_cast<std::size_t>(index)], diagnostics);
    }
}
