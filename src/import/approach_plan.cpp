/*
 * Checks the ILS and marker beacons of a region against its runways and corrects the region in
 * place before it is written. The region is flattened into plain lists for judge_approaches, whose
 * verdicts come back in list order and are matched to the region by index. The ILS go first: a
 * faulty one is replaced by its localizer alone. The lists are then refilled and judged again, and
 * markers that don't fit the ILS as rewritten are left out. Each change leaves a notice at the
 * data's line.
 */
#include "import/approach_plan.h"

#include "format/approach_rules.h"
#include "format/nav_records.h"
#include "format/units.h"
#include "import/text_fit.h"

#include <cmath>

namespace {

ApproachPoint approach_point(GeoPoint point) {
    // As the script writes it, in hundredths of an arc second.
    const ScriptPoint written = script_point(point);
    // A degree has 3600 arc seconds, so 360000 hundredths: 17100000 is 47.5 degrees. Judging the
    // rounded position keeps the verdict true of what the script says.
    return {static_cast<double>(written.latitude) / 360000.0,
            static_cast<double>(written.longitude) / 360000.0};
}

// What judge_approaches reads, in the region's own order, which the verdicts' indices rely on.
struct RegionApproaches {
    // Parallel to runways: plans[k] is the source of runways[k], so a verdict's runway index
    // serves both. They point into the region's airports, which must not be changed meanwhile.
    std::vector<const RunwayPlan*> plans;
    std::vector<ApproachRunway> runways;
    std::vector<ApproachIls> ils;
    // All three kinds in one list, in the order leave_out_markers counts through again.
    std::vector<ApproachMarker> markers;
};

ApproachIls approach_ils(const IlsStation& station) {
    const bool glide_slope = station.glide_slope != nullptr;
    // Without a glide slope the value is 0 and the flag before it tells the two apart. The name
    // decides whether the ILS counts as offset by design, which selects its centre line tolerance.
    return {approach_point(station.position), station.localizer->extra, glide_slope,
            glide_slope ? glide_slope_value(station.glide_slope_deg) : std::uint16_t{0},
            offset_by_design(name_token(station.localizer->name, station_name_width))};
}

RegionApproaches approaches_of(const Region& region) {
    RegionApproaches a;
    for (const AirportPlan& airport : region.airports)
        for (const RunwayPlan& runway : airport.runways) {
            // A runway with a fault is not written, so no approach may be judged by it. Skipping
            // it before both appends keeps the two lists parallel.
            if (!runway.fault.empty()) continue;
            a.plans.push_back(&runway);
            a.runways.push_back({approach_point(runway.centre), runway.heading_deg,
                                 static_cast<double>(runway.length_ft) * metres_per_foot});
        }
    for (const IlsStation* ils : region.ils)
        a.ils.push_back(approach_ils(*ils));
    // The region keeps the outer markers first, as MarkerKind does last.
    for (int k = 0; k < 3; ++k)
        for (const NavRecord* marker : region.markers[k])
            a.markers.push_back(
                {approach_point(position_of(*marker)), static_cast<MarkerKind>(2 - k)});
    return a;
}

// A remainder such as -0.0000001 is passed on as plain zero, so that it brings no minus sign into
// the text.
std::string fixed(double value, int decimals) {
    return real_text(std::fabs(value) < 0.5e-6 ? 0.0 : value, decimals);
}

// The sign is dropped, so the caller must put it in words: -12.4 to the right reads "12 m left".
std::string whole_metres(double metres) {
    return std::to_string(std::lround(std::fabs(metres))) + " m";
}

// "runway 26": the number of the end landed on, as the data writes it.
std::string end_name(const RegionApproaches& a, const IlsVerdict& v) {
    const RunwayPlan& plan = *a.plans[static_cast<std::size_t>(v.runway)];
    // The data's first end is the one its heading runs from, whatever the script writes.
    const bool first_end = std::fabs(turn_degrees(plan.data_heading_deg, v.heading)) < 90;
    // With a data heading of 80 and a landing heading of 262 the turn is 178 degrees, so the
    // second end is named; with 83 it is 3, so the first.
    return "runway " + ascii_text(plan.runway->ends[first_end ? 0 : 1].number);
}

// What the data says that the runways don't bear out.
std::string ils_fault_text(const ApproachIls& ils, const IlsStation& station, const IlsVerdict& v,
                           const RegionApproaches& a) {
    // Only the first fault that applies is told. This one and the next need no runway; those after
    // them name its end, so they must come later.
    if (v.glide_slope_outside)
        return "its glide slope of " + fixed(station.glide_slope_deg, 2) + " degrees is outside " +
               fixed(lowest_glide_slope_degrees, 1) + " to " +
               fixed(highest_glide_slope_degrees, 1);
    if (v.lines_up_with_no_runway)
        return "its course of " + fixed(ils.course, 2) + " lines up with no runway within " +
               whole_metres(runway_reach_m) + " of its touchdown point";
    if (v.course_off)
        return "its course of " + fixed(ils.course, 2) + " differs by " +
               fixed(std::fabs(v.turn), 2) + " degrees from the heading of " + end_name(a, v) +
               " (" + fixed(v.heading, 2) + "), more than " + fixed(course_tolerance_degrees, 0);
    const double tolerance =
        ils.offset_by_design ? offset_centre_line_tolerance_m : centre_line_tolerance_m;
    if (v.off_centre_line)
        return "its touchdown point stands " + whole_metres(v.from_threshold.right) + " " +
               (v.from_threshold.right > 0 ? "right" : "left") +
               " of the extended centre line of " + end_name(a, v) + ", more than " +
               whole_metres(tolerance);
    if (v.from_threshold.along < 0)
        return "its touchdown point stands " + whole_metres(v.from_threshold.along) +
               " before the threshold of " + end_name(a, v) + ", off the runway";
    // Whatever fault is left gets this text, so the function must be called only when has_fault
    // holds, and a new kind of fault needs its own branch above.
    return "its touchdown point stands " + whole_metres(v.from_threshold.along) +
           " in from the threshold of " + end_name(a, v) + ", past the first " +
           whole_metres(touchdown_farthest_m) + " or the first half of the runway";
}

// The ILS as its localizer alone, at the localizer's antenna.
IlsStation localizer_alone(const IlsStation& ils, const std::string& why) {
    // A copy, as the data's own station is const and stays as read.
    IlsStation alone = ils;
    alone.glide_slope = nullptr;
    alone.glide_slope_deg = 0.0;
    alone.position = position_of(*ils.localizer);
    alone.elevation_ft = ils.localizer->elevation_ft;
    alone.glide_slope_dropped = why;
    return alone;
}

std::string station_words(const NavRecord& record) {
    return ascii_text(record.ident) + " (" + ascii_text(record.name) + ")";
}

void rewrite_ils(Region& region, const RegionApproaches& a, const ApproachVerdicts& verdicts) {
    for (std::size_t i = 0; i < region.ils.size(); ++i) {
        const IlsVerdict& v = verdicts.ils[i];
        // Verdict i belongs to region.ils[i]: entries may be replaced here, but not added, removed
        // or reordered.
        if (!has_fault(v)) continue;
        const IlsStation& ils = *region.ils[i];
        const std::string why = ils_fault_text(a.ils[i], ils, v, a);
        region.rewritten_ils.push_back(localizer_alone(ils, why));
        // The region now points into rewritten_ils, whose elements must therefore stay where they
        // are as more are added. The reference ils still means the data's station, which the
        // notice below quotes.
        region.ils[i] = &region.rewritten_ils.back();
        region.notices.push_back({ils.localizer->line, "ILS " + station_words(*ils.localizer) +
                                                           ": " + why +
                                                           "; written as its localizer alone"});
    }
}

// Needs a marker with an ILS (v.ils not negative), and verdicts from the same judging as v, as
// v.ils indexes both region.ils and verdicts.ils.
std::string marker_fault_text(const ApproachMarker& marker, const MarkerVerdict& v,
                              const Region& region, const RegionApproaches& a,
                              const ApproachVerdicts& verdicts) {
    const IlsStation& ils = *region.ils[static_cast<std::size_t>(v.ils)];
    const std::string approach = "the approach of ILS " + station_words(*ils.localizer);
    if (v.off_course)
        return "it stands " + whole_metres(v.place.right) + " " +
               (v.place.right > 0 ? "right" : "left") + " of the course line of " + approach +
               ", more than " + whole_metres(marker_tolerance_m);
    // The table is indexed by MarkerKind, so its rows must keep the order of that enumeration.
    const MarkerBand& band = marker_bands[static_cast<int>(marker.kind)];
    return "it stands " + fixed(v.nm_out, 2) + " NM before the threshold of " +
           end_name(a, verdicts.ils[static_cast<std::size_t>(v.ils)]) + " on " + approach +
           ", where " + band.name + " marker stands " + fixed(band.nearest_nm, 2) + " to " +
           fixed(band.farthest_nm, 2) + " NM out";
}

void leave_out_markers(Region& region, const RegionApproaches& a,
                       const ApproachVerdicts& verdicts) {
    std::size_t index = 0;
    for (auto& kind : region.markers) {
        std::vector<const NavRecord*> kept;
        for (const NavRecord* marker : kind) {
            const MarkerVerdict& v = verdicts.markers[index];
            // The index moves on for kept markers too; otherwise every later marker would get
            // another one's verdict.
            const ApproachMarker& judged = a.markers[index++];
            // A negative index means no ILS to judge the marker by, and such a marker is kept.
            if (v.ils < 0 || !has_fault(v)) {
                kept.push_back(marker);
                continue;
            }
            const std::string why = marker_fault_text(judged, v, region, a, verdicts);
            region.approaches_left_out.push_back({marker, why});
            // A pointer into approaches_left_out, whose elements must stay in place as more are
            // added.
            region.left_out.push_back(&region.approaches_left_out.back());
            region.notices.push_back(
                {marker->line, "marker " + station_words(*marker) + ": " + why + "; left out"});
        }
        kind = std::move(kept);
    }
}

} // namespace

// Needs the region's airports planned and its ILS and marker lists filled. Without an ILS nothing
// changes, markers included.
void judge_region_approaches(Region& region) {
    RegionApproaches a = approaches_of(region);
    if (a.ils.empty()) return;
    rewrite_ils(region, a, judge_approaches(a.runways, a.ils, a.markers));
    // The markers against the ILS as they are written.
    a.ils.clear();
    for (const IlsStation* ils : region.ils)
        a.ils.push_back(approach_ils(*ils));
    // The ILS verdicts of this second judging serve only to name runway ends in the markers'
    // texts; no ILS is rewritten twice.
    leave_out_markers(region, a, judge_approaches(a.runways, a.ils, a.markers));
}
