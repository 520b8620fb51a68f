// The rules of an approach that lines up: each ILS against the runway end it serves,
// each marker beacon against the ILS whose approach it lies on. The compiler's check
// (-Wapproach) and veskar-import judge with these same tolerances and tests, so that
// what the importer writes checks clean.
//
// The tolerances take in what the approaches of the world's navaid data are by design,
// so that what lies beyond them is most likely a mistake.
#pragma once

#include "fields/geodesy.h"
#include "format/scenery_model.h"

#include <cstdint>
#include <string_view>
#include <vector>

// An ILS serves the nearest runway end whose heading is within this of its course, and
// whose runway lies within reach of it.
inline constexpr double end_match_degrees = 30.0;
inline constexpr double runway_reach_m = 3000.0;
// The course and the heading of the runway end it serves agree within this (offset
// approaches of a few degrees are common).
inline constexpr double course_tolerance_degrees = 5.0;
// The ILS stands on the extended centre line, within this of it.
inline constexpr double centre_line_tolerance_m = 200.0;
// An approach offset by design (an LDA, an SDF or an IGS, as the station's name says:
// the world's data names them so) leads to the runway from aside and lines up with it
// only near the threshold: Roanoke's LDA 06 turns 12 degrees from its runway, Hong
// Kong's old IGS 13 turned 47, San Francisco's LDA 28R stands 352 m off the centre line.
inline constexpr double offset_end_match_degrees = 50.0;
inline constexpr double offset_centre_line_tolerance_m = 600.0;
// With a glide slope, the ILS stands where the glide path meets the runway: in from the
// threshold, in the first half of the runway and no farther than this (a displaced
// threshold moves it in).
inline constexpr double touchdown_farthest_m = 1500.0;
// The glide path's angles: 3 degrees nearly everywhere, from 2.4 to 4 at some hundreds
// of airports, and steep approaches by design up to 6 (London City 5.5, Lugano and
// Sion 6).
inline constexpr double lowest_glide_slope_degrees = 2.0;
inline constexpr double highest_glide_slope_degrees = 6.0;
// A marker lies on the approach of an ILS when it stands before it on its course line,
// within this much of it and this far out.
inline constexpr double approach_width_m = metres_per_nautical_mile;
inline constexpr double approach_length_m = 12.0 * metres_per_nautical_mile;
// A marker stands on the extended centre line, within this of it.
inline constexpr double marker_tolerance_m = 600.0;

// The distances of the markers from the threshold, in nautical miles: inner, middle,
// outer, in the order of MarkerKind. The outer marker stands 4 to 7 NM out in most
// countries, and about 2 NM out (4 km) in others.
struct MarkerBand {
    double nearest_nm;
    double farthest_nm;
    const char* name;
};
inline constexpr MarkerBand marker_bands[] = {
    {0.0, 0.6, "an inner"},
    {0.15, 1.6, "a middle"},
    {1.5, 10.0, "an outer"},
};

// Whether a station's name says its approach is offset by design: a word of it (words
// parted by blanks or underscores) is LDA, SDF or IGS, or begins with one and a hyphen
// ("KSFO 28R LDA-GS").
bool offset_by_design(std::string_view name);

// The sine and cosine of an angle in degrees, to about 1e-11: far less than a
// millimetre over an approach, and rounded alike on every platform.
struct SinCos {
    double sin;
    double cos;
};
SinCos sin_cos_degrees(double degrees);

// The difference of two directions, -180 to 180 degrees.
double turn_degrees(double from, double to);

struct ApproachPoint {
    double latitude;
    double longitude;
};

// A line of a bearing through an origin, on the plane tangent to the globe there:
// exact enough over the few miles of an approach.
struct ApproachLine {
    ApproachPoint origin;
    double east_metres_per_degree; // of longitude, at the origin
    SinCos bearing;
};
ApproachLine line_of(ApproachPoint origin, double bearing);

// A point's place on a line: metres along its bearing and to its right.
struct LinePlace {
    double along;
    double right;
};
LinePlace place_on(const ApproachLine& line, ApproachPoint point);

struct ApproachRunway {
    ApproachPoint centre;
    double heading; // degrees, true
    double length_m;
};

struct ApproachIls {
    ApproachPoint at;
    double course; // degrees, true
    bool glide_slope;
    std::uint16_t glide_slope_value; // as stored
    bool offset_by_design;
};

struct ApproachMarker {
    ApproachPoint at;
    MarkerKind kind;
};

// The runway end an ILS serves, and what is wrong with the ILS against it.
struct IlsVerdict {
    bool runway_near = false; // any runway within reach, of any heading
    int runway = -1;          // the index of the runway it serves, or -1
    double heading = 0;       // of landing on that runway
    LinePlace from_threshold{};
    double turn = 0; // from the heading to the course
    bool glide_slope_outside = false;
    bool lines_up_with_no_runway = false;
    bool course_off = false;
    bool off_centre_line = false;
    bool off_touchdown = false; // before the threshold or too far in
};

// The ILS whose approach a marker lies on, and what is wrong with the marker.
struct MarkerVerdict {
    int ils = -1; // the index, or -1 when it lies on no approach
    LinePlace place{};
    double nm_out = 0; // before the threshold, when the ILS serves a runway end
    bool off_course = false;
    bool off_distance = false;
};

struct ApproachVerdicts {
    std::vector<IlsVerdict> ils;
    std::vector<MarkerVerdict> markers;
};

// Judges every ILS and marker, in time that grows as n log n.
ApproachVerdicts judge_approaches(const std::vector<ApproachRunway>& runways,
                                  const std::vector<ApproachIls>& ils,
                                  const std::vector<ApproachMarker>& markers);

// Whether the verdict finds anything wrong with the ILS.
bool has_fault(const IlsVerdict& verdict);
bool has_fault(const MarkerVerdict& verdict);

// The angle of a stored glide slope, to its hundredth.
double glide_slope_degrees(std::uint16_t stored);
