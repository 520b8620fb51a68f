#include "directives/approach_checks.h"

#include "fields/coordinates.h"
#include "fields/geodesy.h"
#include "fields/real_text.h"
#include "format/directive_table.h"
#include "format/nav_records.h"
#include "format/record_decoding.h"
#include "format/units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

namespace {

// The tolerances take in what the real approaches of the world's navaid data show (all
// but one or two in a hundred of their ILS and markers), so that what lies beyond them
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
constexpr double angle_units_per_degree = 65536.0 / 360.0;

// The sine and cosine of an angle in degrees, to about 1e-11: far less than a
// millimetre over an approach. Reduced to within 45 degrees exactly, then two short
// series of additions and multiplications alone, which every platform rounds alike:
// the correctly rounded sine would cost more than all the rest of the check.
struct SinCos {
    double sin;
    double cos;
};

SinCos sin_cos_degrees(double degrees) {
    const double turn = degrees - 360.0 * std::floor(degrees / 360.0);
    const double quadrant = std::floor(turn / 90.0 + 0.5);
    const double x = (turn - 90.0 * quadrant) * radians_per_degree, x2 = x * x;
    const double s =
        x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110)))));
    const double c =
        1 - x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30 * (1 - x2 / 56 * (1 - x2 / 90 * (1 - x2 / 132)))));
    switch (static_cast<int>(quadrant)) {
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    case 3:
        return {-c, s};
    default: // 0 and 4
        return {s, c};
    }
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
    double d = to - from;
    if (d > 180.0 || d < -180.0) d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

// A line of a bearing through an origin, on the plane tangent to the globe there:
// exact enough over the few miles of an approach.
struct Line {
    Point origin;
    double east_metres_per_degree; // of longitude, at the origin
    SinCos bearing;
};

Line line_of(Point origin, double bearing) {
    return {origin, metres_per_degree * sin_cos_degrees(origin.latitude).cos,
            sin_cos_degrees(bearing)};
}

// The same line, the other way.
Line reversed(Line line) {
    line.bearing = {-line.bearing.sin, -line.bearing.cos};
    return line;
}

// A point's place on a line: metres along its bearing and to its right.
struct LinePlace {
    double along;
    double right;
};

LinePlace place_on(const Line& line, Point point) {
    const double east =
        turn_degrees(line.origin.longitude, point.longitude) * line.east_metres_per_degree;
    const double north = (point.latitude - line.origin.latitude) * metres_per_degree;
    const double s = line.bearing.sin, c = line.bearing.cos;
    return {east * s + north * c, east * c - north * s};
}

// The records sorted by the cells of a grid as wide as the reach of its searches, so
// that the records near a point are found in the cells around its own, in time that
// does not grow with the whole scenery.
struct PointGrid {
    double cell_degrees;
    std::int64_t rows;
    std::int64_t columns;
    std::vector<std::pair<std::int64_t, int>> cells; // the cell and the index, sorted
};

std::int64_t row_of(const PointGrid& grid, double latitude) {
    const auto row = static_cast<std::int64_t>(std::floor((latitude + 90.0) / grid.cell_degrees));
    return std::clamp<std::int64_t>(row, 0, grid.rows - 1);
}

std::int64_t column_of(const PointGrid& grid, double longitude) {
    const auto column =
        static_cast<std::int64_t>(std::floor((longitude + 180.0) / grid.cell_degrees));
    return ((column % grid.columns) + grid.columns) % grid.columns;
}

// No cell narrower than about a kilometre, so that the grid's rows stay few.
constexpr double narrowest_cell_degrees = 0.01;

PointGrid grid_of(const std::vector<Point>& points, double reach_m) {
    PointGrid grid;
    grid.cell_degrees = std::max(reach_m / metres_per_degree, narrowest_cell_degrees);
    grid.rows = static_cast<std::int64_t>(std::ceil(180.0 / grid.cell_degrees));
    grid.columns = static_cast<std::int64_t>(std::ceil(360.0 / grid.cell_degrees));
    grid.cells.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        grid.cells.emplace_back(row_of(grid, points[i].latitude) * grid.columns +
                                    column_of(grid, points[i].longitude),
                                static_cast<int>(i));
    std::sort(grid.cells.begin(), grid.cells.end());
    return grid;
}

template <typename Visit>
void visit_cells(const PointGrid& grid, std::int64_t first, std::int64_t last, Visit& visit) {
    auto it = std::lower_bound(grid.cells.begin(), grid.cells.end(),
                               std::pair<std::int64_t, int>(first, -1));
    for (; it != grid.cells.end() && it->first <= last; ++it)
        visit(it->second);
}

// Calls visit(index) for every point of the grid that may lie within its reach of the
// point (and some beyond): the cells of the rows around the point's, as far east and
// west as the reach goes at the row's latitude farthest from the equator.
template <typename Visit>
void visit_near(const PointGrid& grid, Point point, Visit visit) {
    const double farthest_latitude = std::min(std::fabs(point.latitude) + grid.cell_degrees, 90.0);
    const double narrowest = sin_cos_degrees(farthest_latitude).cos;
    const std::int64_t row = row_of(grid, point.latitude);
    const std::int64_t column = column_of(grid, point.longitude);
    std::int64_t first = 0, last = grid.columns - 1;
    if (narrowest * grid.columns > 2.0) {
        const auto half = static_cast<std::int64_t>(std::ceil(1.0 / narrowest));
        if (2 * half + 1 < grid.columns) first = column - half, last = column + half;
    }
    for (std::int64_t r = std::max<std::int64_t>(row - 1, 0); r <= std::min(row + 1, grid.rows - 1);
         ++r) {
        const std::int64_t base = r * grid.columns;
        if (first < 0)
            visit_cells(grid, base + first + grid.columns, base + grid.columns - 1, visit);
        if (last >= grid.columns) visit_cells(grid, base, base + last - grid.columns, visit);
        visit_cells(grid, base + std::max<std::int64_t>(first, 0),
                    base + std::min(last, grid.columns - 1), visit);
    }
}

struct Runway {
    Point centre;
    double heading; // degrees, true
    double half_length_m;
    SourcePlace place;
    Line axis; // through the centre along the heading
};

// The runway end an ILS serves: the runway, and the heading of landing on it.
struct ServedEnd {
    bool runway_near = false; // any runway within reach, of any heading
    const Runway* runway = nullptr;
    double heading = 0;
    Line landing{};             // through the runway's centre along the landing heading
    LinePlace from_threshold{}; // the ILS's place, along the landing heading
};

struct Ils {
    Point at;
    double course; // degrees, true
    bool glide_slope;
    std::uint16_t glide_slope_value;
    SourcePlace place;
    Line course_line;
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
        if (const auto* r = std::get_if<RunwayValues>(&record)) {
            const Point centre = point_of(record);
            const double heading = r->heading / angle_units_per_degree;
            a.runways.push_back({centre, heading,
                                 std::fabs(static_cast<double>(r->length)) * metres_per_foot / 2,
                                 r->place, line_of(centre, heading)});
        } else if (const auto* s = std::get_if<StationValues>(&record); s != nullptr && s->ils) {
            const Point at = point_of(record);
            const double course = s->course / angle_units_per_degree;
            a.ils.push_back({at, course, (s->flags & station_flag_glide_slope) != 0, s->glide_slope,
                             s->place, line_of(at, course), ServedEnd{}});
        } else if (const auto* m = std::get_if<MarkerValues>(&record))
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

// With up to two decimals, trailing zeros left out.
std::string short_text(double value) {
    std::string shown = fixed_text(value, 2);
    while (shown.back() == '0')
        shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown;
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

// The angle of a stored glide slope, to its hundredth: the angle of the sine in the
// middle of the units that give the stored value, found by Newton's steps (the sine of
// a glide slope is below a quarter, where four of them leave no error that shows).
double glide_slope_degrees(std::uint16_t stored) {
    const double sine_value = (static_cast<std::int16_t>(stored) + 0.5) / glide_slope_scale;
    double degrees = sine_value / radians_per_degree;
    for (int step = 0; step < 4; ++step) {
        const SinCos v = sin_cos_degrees(degrees);
        degrees -= (v.sin - sine_value) / (v.cos * radians_per_degree);
    }
    // The field's degree is 3.1415926535 / 180 radians, a hair short of the true one.
    return degrees * radians_per_degree / glide_slope_degree;
}

// The nearest end, of a runway within reach, whose heading is within end_match_degrees
// of the course; nearest by the distance to the runway itself.
ServedEnd served_end(const Ils& ils, const std::vector<Runway>& runways, const PointGrid& grid) {
    ServedEnd best;
    double best_distance = 0;
    visit_near(grid, ils.at, [&](int index) {
        const Runway& runway = runways[static_cast<std::size_t>(index)];
        const LinePlace centre = place_on(runway.axis, ils.at);
        const double beyond = std::max(std::fabs(centre.along) - runway.half_length_m, 0.0);
        const double distance = std::hypot(beyond, centre.right);
        if (distance > runway_reach_m) return;
        best.runway_near = true;
        const bool first_end = std::fabs(turn_degrees(runway.heading, ils.course)) <= 90;
        const double heading = first_end ? runway.heading : runway.heading + 180;
        if (std::fabs(turn_degrees(heading, ils.course)) > end_match_degrees) return;
        if (best.runway != nullptr && distance >= best_distance) return;
        best_distance = distance;
        best.runway = &runway;
        best.heading = std::fmod(heading, 360.0);
        best.landing = first_end ? runway.axis : reversed(runway.axis);
        const double sign = first_end ? 1.0 : -1.0;
        best.from_threshold = {sign * centre.along + runway.half_length_m, sign * centre.right};
    });
    return best;
}

const char* ils_keyword() {
    return first_row_of(Directive::ils).keyword;
}

// The stored values of the glide slopes' lowest and highest angles.
struct GlideSlopeBand {
    std::uint16_t lowest;
    std::uint16_t highest;
};

void check_ils(const Ils& ils, GlideSlopeBand band, Diagnostics& diagnostics) {
    const ScriptPlace at = script_place(ils.place);
    if (ils.glide_slope) {
        if (ils.glide_slope_value < band.lowest || ils.glide_slope_value > band.highest)
            script_warning_at_place(
                diagnostics, WarningKind::approach, at,
                "%s glide slope of %s degrees is outside the usual %s to %s: mend the angle "
                "(3 is usual), unless the approach is a steep one by design",
                ils_keyword(), fixed_text(glide_slope_degrees(ils.glide_slope_value), 2).c_str(),
                short_text(lowest_glide_slope_degrees).c_str(),
                short_text(highest_glide_slope_degrees).c_str());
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
            short_text(end_match_degrees).c_str());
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
    return -place_on(end.landing, point).along - end.runway->half_length_m;
}

// The ILS whose approach the marker lies on, or -1: the one of the smallest distance
// off its course line, of those the marker stands before (and before the threshold of
// its runway end, when it serves one: a marker beyond serves the other end).
int ils_of_marker(const Marker& marker, const std::vector<Ils>& ils, const PointGrid& grid,
                  const std::vector<int>& ils_of_point) {
    int best = -1;
    double best_right = 0;
    visit_near(grid, marker.at, [&](int point) {
        const int index = ils_of_point[static_cast<std::size_t>(point)];
        const Ils& candidate = ils[static_cast<std::size_t>(index)];
        const LinePlace p = place_on(candidate.course_line, marker.at);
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
    const LinePlace p = place_on(ils.course_line, marker.at);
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
        end_text(ils.end).c_str(), band.name, short_text(band.nearest_nm).c_str(),
        short_text(band.farthest_nm).c_str());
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
    const PointGrid runway_grid = grid_of(runway_points, longest_half_m + runway_reach_m);
    // ILS of one position and course serve the same end and the same markers: the first
    // of them stands for the others, so that no pile of them makes the search quadratic.
    std::vector<int> order(a.ils.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const auto key = [&](int i) {
        const Ils& ils = a.ils[static_cast<std::size_t>(i)];
        return std::make_tuple(ils.at.latitude, ils.at.longitude, ils.course);
    };
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return key(x) < key(y); });
    std::vector<int> ils_of_point;
    for (std::size_t k = 0; k < order.size(); ++k) {
        Ils& ils = a.ils[static_cast<std::size_t>(order[k])];
        if (k > 0 && key(order[k - 1]) == key(order[k])) {
            ils.end = a.ils[static_cast<std::size_t>(ils_of_point.back())].end;
            continue;
        }
        ils.end = served_end(ils, a.runways, runway_grid);
        ils_points.push_back(ils.at);
        ils_of_point.push_back(order[k]);
    }
    const GlideSlopeBand band{glide_slope_value(lowest_glide_slope_degrees),
                              glide_slope_value(highest_glide_slope_degrees)};
    for (const Ils& ils : a.ils)
        check_ils(ils, band, diagnostics);
    const PointGrid ils_grid = grid_of(ils_points, approach_length_m + approach_width_m);
    for (const Marker& marker : a.markers) {
        const int index = ils_of_marker(marker, a.ils, ils_grid, ils_of_point);
        if (index >= 0) check_marker(marker, a.ils[static_cast<std::size_t>(index)], diagnostics);
    }
}
