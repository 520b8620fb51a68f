#include "format/approach_rules.h"

#include "format/nav_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace {

constexpr double radians_per_degree = std::numbers::pi / 180.0;

// The same line, the other way.
ApproachLine reversed(ApproachLine line) {
    line.bearing = {-line.bearing.sin, -line.bearing.cos};
    return line;
}

// The points sorted by the cells of a grid as wide as the reach of its searches, so
// that the points near one are found in the cells around its own, in time that does
// not grow with the whole scenery.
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

PointGrid grid_of(const std::vector<ApproachPoint>& points, double reach_m) {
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
void visit_near(const PointGrid& grid, ApproachPoint point, Visit visit) {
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
    ApproachRunway given;
    double half_length_m;
    ApproachLine axis; // through the centre along the heading
};

// The runway end an ILS serves, with its landing line (through the runway's centre
// along the landing heading), beside the verdict.
struct ServedEnd {
    IlsVerdict verdict;
    ApproachLine landing{};
    double half_length_m = 0;
};

// The nearest end, of a runway within reach, whose heading is within the match of the
// course; nearest by the distance to the runway itself.
ServedEnd served_end(const ApproachIls& ils, const std::vector<Runway>& runways,
                     const PointGrid& grid) {
    ServedEnd best;
    IlsVerdict& v = best.verdict;
    const double match = ils.offset_by_design ? offset_end_match_degrees : end_match_degrees;
    double best_distance = 0;
    visit_near(grid, ils.at, [&](int index) {
        const Runway& runway = runways[static_cast<std::size_t>(index)];
        const LinePlace centre = place_on(runway.axis, ils.at);
        const double beyond = std::max(std::fabs(centre.along) - runway.half_length_m, 0.0);
        const double distance = std::hypot(beyond, centre.right);
        if (distance > runway_reach_m) return;
        v.runway_near = true;
        const double heading_deg = runway.given.heading;
        const bool first_end = std::fabs(turn_degrees(heading_deg, ils.course)) <= 90;
        const double heading = first_end ? heading_deg : heading_deg + 180;
        if (std::fabs(turn_degrees(heading, ils.course)) > match) return;
        if (v.runway >= 0 && distance >= best_distance) return;
        best_distance = distance;
        v.runway = index;
        v.heading = std::fmod(heading, 360.0);
        best.landing = first_end ? runway.axis : reversed(runway.axis);
        best.half_length_m = runway.half_length_m;
        const double sign = first_end ? 1.0 : -1.0;
        v.from_threshold = {sign * centre.along + runway.half_length_m, sign * centre.right};
    });
    return best;
}

// The stored values of the glide slopes' lowest and highest angles.
struct GlideSlopeBand {
    std::uint16_t lowest;
    std::uint16_t highest;
};

void judge_ils(const ApproachIls& ils, GlideSlopeBand band, IlsVerdict& v, double half_length_m) {
    if (ils.glide_slope)
        v.glide_slope_outside =
            ils.glide_slope_value < band.lowest || ils.glide_slope_value > band.highest;
    // A localizer alone may serve an offset approach (LDA, SDF) by design; an ILS with
    // no runway near it serves one that the script leaves to the simulator's scenery.
    if (!ils.glide_slope || !v.runway_near) return;
    if (v.runway < 0) {
        v.lines_up_with_no_runway = true;
        return;
    }
    v.turn = turn_degrees(v.heading, ils.course);
    const double course_tolerance =
        ils.offset_by_design ? offset_end_match_degrees : course_tolerance_degrees;
    const double centre_line_tolerance =
        ils.offset_by_design ? offset_centre_line_tolerance_m : centre_line_tolerance_m;
    v.course_off = std::fabs(v.turn) > course_tolerance;
    const LinePlace p = v.from_threshold;
    v.off_centre_line = std::fabs(p.right) > centre_line_tolerance;
    v.off_touchdown = !v.off_centre_line &&
                      (p.along < 0 || p.along > std::min(touchdown_farthest_m, half_length_m));
}

// How far out before the threshold of the runway end an ILS serves a point stands, in
// metres along the landing heading.
double metres_out(const ServedEnd& end, ApproachPoint point) {
    return -place_on(end.landing, point).along - end.half_length_m;
}

// The ILS whose approach the marker lies on, or -1: the one of the smallest distance
// off its course line, of those the marker stands before (and before the threshold of
// its runway end, when it serves one: a marker beyond serves the other end).
int ils_of_marker(const ApproachMarker& marker, const std::vector<ApproachLine>& course_lines,
                  const std::vector<ServedEnd>& ends, const PointGrid& grid,
                  const std::vector<int>& ils_of_point) {
    int best = -1;
    double best_right = 0;
    visit_near(grid, marker.at, [&](int point) {
        const int index = ils_of_point[static_cast<std::size_t>(point)];
        const LinePlace p = place_on(course_lines[static_cast<std::size_t>(index)], marker.at);
        if (p.along > 0 || -p.along > approach_length_m || std::fabs(p.right) > approach_width_m)
            return;
        const ServedEnd& end = ends[static_cast<std::size_t>(index)];
        if (end.verdict.runway >= 0 && metres_out(end, marker.at) < 0) return;
        if (best >= 0 && std::fabs(p.right) >= best_right) return;
        best = index;
        best_right = std::fabs(p.right);
    });
    return best;
}

} // namespace

bool offset_by_design(std::string_view name) {
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = start;
        while (end < name.size() && name[end] != ' ' && name[end] != '_')
            ++end;
        const std::string_view word = name.substr(start, end - start);
        if (word.size() >= 3 && (word.size() == 3 || word[3] == '-')) {
            const std::string_view kind = word.substr(0, 3);
            if (kind == "LDA" || kind == "SDF" || kind == "IGS") return true;
        }
        start = end + 1;
    }
    return false;
}

// Reduced to within 45 degrees exactly, then two short series of additions and
// multiplications alone, which every platform rounds alike: the correctly rounded sine
// would cost more than all the rest of the check.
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

double turn_degrees(double from, double to) {
    double d = to - from;
    if (d > 180.0 || d < -180.0) d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

ApproachLine line_of(ApproachPoint origin, double bearing) {
    return {origin, metres_per_degree * sin_cos_degrees(origin.latitude).cos,
            sin_cos_degrees(bearing)};
}

LinePlace place_on(const ApproachLine& line, ApproachPoint point) {
    const double east =
        turn_degrees(line.origin.longitude, point.longitude) * line.east_metres_per_degree;
    const double north = (point.latitude - line.origin.latitude) * metres_per_degree;
    const double s = line.bearing.sin, c = line.bearing.cos;
    return {east * s + north * c, east * c - north * s};
}

ApproachVerdicts judge_approaches(const std::vector<ApproachRunway>& given_runways,
                                  const std::vector<ApproachIls>& ils,
                                  const std::vector<ApproachMarker>& markers) {
    ApproachVerdicts verdicts;
    if (ils.empty()) return verdicts;
    std::vector<Runway> runways;
    std::vector<ApproachPoint> runway_points, ils_points;
    runways.reserve(given_runways.size());
    double longest_half_m = 0;
    for (const ApproachRunway& r : given_runways) {
        runways.push_back({r, std::fabs(r.length_m) / 2, line_of(r.centre, r.heading)});
        runway_points.push_back(r.centre);
        longest_half_m = std::max(longest_half_m, runways.back().half_length_m);
    }
    const PointGrid runway_grid = grid_of(runway_points, longest_half_m + runway_reach_m);
    // ILS of one position, course and kind serve the same end and the same markers: the first
    // of them stands for the others, so that no pile of them makes the search quadratic.
    std::vector<int> order(ils.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const auto key = [&](int i) {
        const ApproachIls& one = ils[static_cast<std::size_t>(i)];
        return std::make_tuple(one.at.latitude, one.at.longitude, one.course, one.offset_by_design);
    };
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return key(x) < key(y); });
    std::vector<ServedEnd> ends(ils.size());
    std::vector<int> ils_of_point;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto index = static_cast<std::size_t>(order[k]);
        if (k > 0 && key(order[k - 1]) == key(order[k])) {
            ends[index] = ends[static_cast<std::size_t>(ils_of_point.back())];
            continue;
        }
        ends[index] = served_end(ils[index], runways, runway_grid);
        ils_points.push_back(ils[index].at);
        ils_of_point.push_back(order[k]);
    }
    std::vector<ApproachLine> course_lines;
    course_lines.reserve(ils.size());
    const GlideSlopeBand band{glide_slope_value(lowest_glide_slope_degrees),
                              glide_slope_value(highest_glide_slope_degrees)};
    for (std::size_t i = 0; i < ils.size(); ++i) {
        judge_ils(ils[i], band, ends[i].verdict, ends[i].half_length_m);
        verdicts.ils.push_back(ends[i].verdict);
        course_lines.push_back(line_of(ils[i].at, ils[i].course));
    }
    const PointGrid ils_grid = grid_of(ils_points, approach_length_m + approach_width_m);
    for (const ApproachMarker& marker : markers) {
        MarkerVerdict v;
        v.ils = ils_of_marker(marker, course_lines, ends, ils_grid, ils_of_point);
        if (v.ils >= 0) {
            const auto index = static_cast<std::size_t>(v.ils);
            v.place = place_on(course_lines[index], marker.at);
            v.off_course = std::fabs(v.place.right) > marker_tolerance_m;
            // The ILS that serves no runway end is reported itself.
            if (!v.off_course && ends[index].verdict.runway >= 0) {
                v.nm_out = metres_out(ends[index], marker.at) / metres_per_nautical_mile;
                const MarkerBand& band = marker_bands[static_cast<int>(marker.kind)];
                v.off_distance = v.nm_out < band.nearest_nm || v.nm_out > band.farthest_nm;
            }
        }
        verdicts.markers.push_back(v);
    }
    return verdicts;
}

bool has_fault(const IlsVerdict& v) {
    return v.glide_slope_outside || v.lines_up_with_no_runway || v.course_off ||
           v.off_centre_line || v.off_touchdown;
}

bool has_fault(const MarkerVerdict& v) {
    return v.off_course || v.off_distance;
}

// The angle of the sine in the middle of the units that give the stored value, found by
// Newton's steps (the sine of a glide slope is below a quarter, where four of them leave
// no error that shows).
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
