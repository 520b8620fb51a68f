/*
 * Turns the gathered records of a scenery into warnings about its ILS and marker beacons. The
 * records are first sorted into lists of runways, ILS and markers in degrees and metres,
 * judge_approaches then compares these lists, and the report functions put its verdicts into
 * words. Verdicts name a runway or an ILS by its index in those lists, and a negative index means
 * that none was found. The lists are therefore built once and stay unchanged until the last
 * warning is out.
 */
#include "directives/approach_checks.h"

#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "fields/real_text.h"
#include "format/approach_rules.h"
#include "format/directive_table.h"
#include "format/nav_records.h"
#include "format/record_decoding.h"
#include "format/units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Converts record units to degrees in one place, so the rules work in degrees for runways, ILS and
// markers alike. The position starts zeroed because position_of fills it through a pointer.
ApproachPoint point_of(const SceneryRecord& record) {
    RecordPosition position{};
    position_of(record, &position);
    const GeoPoint degrees = degrees_of(position);
    return {degrees.latitude, degrees.longitude};
}

// The runways, ILS and markers of the scenery for the rules, and the place of each.
struct Approaches {
    // Entry i of a list and entry i of its places list come from the same record. A push to one
    // without the other would make later warnings point at the wrong script line.
    std::vector<ApproachRunway> runways;
    std::vector<ApproachIls> ils;
    std::vector<ApproachMarker> markers;
    std::vector<SourcePlace> runway_places;
    std::vector<SourcePlace> ils_places;
    std::vector<SourcePlace> marker_places;
};

// The name fills a fixed array and has a zero byte only when it is shorter than that; without one,
// find gives the end and the whole array is the name. The view points into the station, so it must
// not outlive the record.
std::string_view name_of(const StationValues& station) {
    const auto* end = std::find(station.name.begin(), station.name.end(), '\0');
    return {station.name.data(), static_cast<std::size_t>(end - station.name.begin())};
}

// A station that is not an ILS fails the second test, then the marker test too, and is left out,
// as is any other kind of record.
Approaches approaches_of(const std::vector<SceneryRecord>& records) {
    Approaches a;
    for (const SceneryRecord& record : records) {
        if (const auto* r = std::get_if<RunwayValues>(&record)) {
            // Length is stored in feet while the rules measure in metres: 5000 ft becomes 1524 m.
            a.runways.push_back({point_of(record), degrees_of_angle(r->heading),
                                 static_cast<double>(r->length) * metres_per_foot});
            a.runway_places.push_back(r->place);
        } else if (const auto* s = std::get_if<StationValues>(&record); s != nullptr && s->ils) {
            // Whether the approach is offset by design is judged from its name alone; this later
            // selects the wider or narrower limits quoted in the warnings.
            a.ils.push_back({point_of(record), degrees_of_angle(s->course),
                             (s->flags & station_flag_glide_slope) != 0, s->glide_slope,
                             offset_by_design(name_of(*s))});
            a.ils_places.push_back(s->place);
        } else if (const auto* m = std::get_if<MarkerValues>(&record)) {
            a.markers.push_back({point_of(record), m->kind});
            a.marker_places.push_back(m->place);
        }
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
    // Rounding can leave a minus sign on a zero: -0.004 with two decimals would read "-0.00" and
    // is shown as "0.00". The comparison covers zero to two decimals, so a call with three would
    // need its own case.
    return shown == "-0" || shown == "-0.0" || shown == "-0.00" ? shown.substr(1) : shown;
}

// With up to two decimals, trailing zeros left out.
std::string short_text(double value) {
    std::string shown = fixed_text(value, 2);
    // The point stops this loop, so zeros of the whole part survive: "10.00" becomes "10." and
    // then "10", and "2.50" becomes "2.5".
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
std::string end_text(const IlsVerdict& v, const Approaches& a) {
    // Needs a verdict with a runway: the cast would turn an index of -1 into a huge one and read
    // far outside the list.
    return std::string(first_row_of(Directive::runway).keyword) + " at line " +
           place_text(a.runway_places[static_cast<std::size_t>(v.runway)]) + ", landing on " +
           fixed_text(v.heading, 2);
}

const char* ils_keyword() {
    return first_row_of(Directive::ils).keyword;
}

void report_ils(const ApproachIls& ils, const IlsVerdict& v, SourcePlace place, const Approaches& a,
                Diagnostics& diagnostics) {
    const ScriptPlace at = script_place(place);
    // Depends on the ILS alone, so it is reported even when no runway matches. The c_str()
    // pointers here and below belong to temporaries that live until the call returns; they would
    // dangle if kept in a variable first.
    if (v.glide_slope_outside)
        script_warning_at_place(
            diagnostics, WarningKind::approach, at,
            "%s glide slope of %s degrees is outside the usual %s to %s: mend the angle "
            "(3 is usual)",
            ils_keyword(), fixed_text(glide_slope_degrees(ils.glide_slope_value), 2).c_str(),
            short_text(lowest_glide_slope_degrees).c_str(),
            short_text(highest_glide_slope_degrees).c_str());
    if (v.lines_up_with_no_runway)
        script_warning_at_place(
            diagnostics, WarningKind::approach, at,
            "%s course %s lines up with no runway: no %s within %s of it has an end whose "
            "heading is within %s degrees of the course; mend the course (true, as a runway's "
            "heading is) or the position, or add the runway it serves",
            ils_keyword(), fixed_text(ils.course, 2).c_str(),
            first_row_of(Directive::runway).keyword, metres_text(runway_reach_m).c_str(),
            short_text(ils.offset_by_design ? offset_end_match_degrees : end_match_degrees)
                .c_str());
    // The warnings below name the runway end through end_text, which needs a valid index.
    if (v.runway < 0) return;
    if (v.course_off)
        script_warning_at_place(
            diagnostics, WarningKind::approach, at,
            "%s course %s differs by %s degrees from the runway end it serves (%s): both are "
            "true; a magnetic course differs by the variation; mend the course or the runway's "
            "heading, or name the approach an LDA or SDF when it is offset by design",
            ils_keyword(), fixed_text(ils.course, 2).c_str(),
            fixed_text(std::fabs(v.turn), 1).c_str(), end_text(v, a).c_str());
    // The signs carry the side: right above 0 is right of the centre line, along below 0 is before
    // the threshold. An along of -120 is shown as "120 m before".
    const LinePlace p = v.from_threshold;
    // At most one of the two position warnings is given; a station off the centre line is not also
    // told about its distance from the threshold.
    if (v.off_centre_line)
        script_warning_at_place(
            diagnostics, WarningKind::approach, at,
            "%s stands %s %s of the extended centre line of the runway end it serves (%s): "
            "put it on the centre line where the glide path meets the runway (within %s), or "
            "name the approach an LDA or SDF when it is offset by design",
            ils_keyword(), metres_text(std::fabs(p.right)).c_str(), p.right > 0 ? "right" : "left",
            end_text(v, a).c_str(),
            metres_text(ils.offset_by_design ? offset_centre_line_tolerance_m
                                             : centre_line_tolerance_m)
                .c_str());
    else if (v.off_touchdown)
        script_warning_at_place(
            diagnostics, WarningKind::approach, at,
            "%s stands %s %s the threshold of the runway end it serves (%s): an ILS with a "
            "glide slope stands where the glide path meets the runway, abeam the glide-slope "
            "antenna, some 300 m in from the threshold (at most %s, and in the runway's first "
            "half)",
            ils_keyword(), metres_text(std::fabs(p.along)).c_str(),
            p.along < 0 ? "before" : "in from", end_text(v, a).c_str(),
            metres_text(touchdown_farthest_m).c_str());
}

// Steps from the first marker row by the value of kind, so 1 gives MM. The enum's values and the
// three adjacent rows must keep the same order.
const char* marker_keyword(MarkerKind kind) {
    // The markers' rows stand in the language table as IM, MM, OM.
    return (&first_row_of(Directive::marker))[static_cast<int>(kind)].keyword;
}

// The ils argument must be the verdict at index v.ils, since the texts combine that station's
// place with the runway end it serves.
void report_marker(const ApproachMarker& marker, const MarkerVerdict& v, SourcePlace place,
                   const IlsVerdict& ils, const Approaches& a, Diagnostics& diagnostics) {
    const ScriptPlace at = script_place(place);
    const std::string ils_text = std::string(ils_keyword()) + " at line " +
                                 place_text(a.ils_places[static_cast<std::size_t>(v.ils)]);
    // Does not return afterwards: a marker can be off the course line and at the wrong distance,
    // and then gets both warnings.
    if (v.off_course)
        script_warning_at_place(diagnostics, WarningKind::approach, at,
                                "%s stands %s %s of the course line of the approach it lies on "
                                "(%s): markers stand on the extended centre line, within %s; "
                                "mend its position",
                                marker_keyword(marker.kind),
                                metres_text(std::fabs(v.place.right)).c_str(),
                                v.place.right > 0 ? "right" : "left", ils_text.c_str(),
                                metres_text(marker_tolerance_m).c_str());
    if (!v.off_distance) return;
    // The bands are indexed by kind as well, so they must follow the enum's order.
    const MarkerBand& band = marker_bands[static_cast<int>(marker.kind)];
    script_warning_at_place(
        diagnostics, WarningKind::approach, at,
        "%s stands %s NM before the threshold of the approach it lies on (%s, %s): %s marker "
        "stands %s to %s NM out; mend its position or its kind",
        marker_keyword(marker.kind), fixed_text(v.nm_out, 2).c_str(), ils_text.c_str(),
        end_text(ils, a).c_str(), band.name, short_text(band.nearest_nm).c_str(),
        short_text(band.farthest_nm).c_str());
}

} // namespace

void check_approaches(const std::vector<SceneryRecord>& records, Diagnostics& diagnostics) {
    // Asked first, so that a compile without this warning does not build the lists or run the
    // rules.
    if (!warning_wanted(diagnostics, WarningKind::approach)) return;
    const Approaches a = approaches_of(records);
    // Runways and markers are judged against an ILS; without one there is nothing to report.
    if (a.ils.empty()) return;
    const ApproachVerdicts verdicts = judge_approaches(a.runways, a.ils, a.markers);
    for (std::size_t i = 0; i < a.ils.size(); ++i)
        report_ils(a.ils[i], verdicts.ils[i], a.ils_places[i], a, diagnostics);
    // Markers come after all ILS, so the warnings as a whole do not follow script order.
    for (std::size_t i = 0; i < a.markers.size(); ++i) {
        const MarkerVerdict& v = verdicts.markers[i];
        // A marker that lies on no approach has a negative index here and is passed over without a
        // warning.
        if (v.ils >= 0)
            report_marker(a.markers[i], v, a.marker_places[i],
                          verdicts.ils[static_cast<std::size_t>(v.ils)], a, diagnostics);
    }
}
