#include "directives/scenery_checks.h"

#include "directives/approach_checks.h"
#include "directives/radio_checks.h"
#include "directives/runway_checks.h"
#include "fields/coordinates.h"
#include "fields/real_text.h"
#include "format/record_bytes.h"
#include "format/record_decoding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

// The sections a directive's records go to: first and count; 0 for none that is
// positioned or shares a section with one.
struct WrittenSections {
    int first;
    int count;
};

WrittenSections sections_of(Directive directive) {
    switch (directive) {
    case Directive::area:
    case Directive::airport:
        return {airport_section, 1};
    case Directive::runway:
        return {runway_section, 1};
    case Directive::vor:
    case Directive::ils:
        return {nav_first_section, nav_channel_count};
    case Directive::atis:
        return {atis_section, 1};
    case Directive::ndb:
        return {ndb_section, 1};
    case Directive::marker:
        return {marker_section, 1};
    default:
        return {0, 0};
    }
}

MarkerKind marker_kind_of(std::uint8_t type) {
    return type == inner_marker_record_type    ? MarkerKind::inner
           : type == middle_marker_record_type ? MarkerKind::middle
                                               : MarkerKind::outer;
}

// A record decoded, built in place with the place of its line.
template <class Values>
void keep(std::vector<SceneryRecord>& records, Values&& values, SourcePlace place) {
    using Kind = std::remove_cvref_t<Values>;
    SceneryRecord& record =
        records.emplace_back(std::in_place_type<Kind>, std::forward<Values>(values));
    std::get_if<Kind>(&record)->place = place;
}

// The record that a handler of the directive appended at p, size bytes, to the section.
void keep_decoded(std::vector<SceneryRecord>& records, const WrittenRecord& written,
                  const std::uint8_t* p) {
    switch (written.directive) {
    case Directive::airport:
        return keep(records, decode_airport(p), written.place);
    case Directive::runway:
        return keep(records, decode_runway_block(p), written.place);
    case Directive::vor:
    case Directive::ils:
        return keep(records,
                    decode_station(p, *p == ils_record_type, written.section - nav_first_section),
                    written.place);
    case Directive::atis:
        return keep(records, decode_atis(p, written.size), written.place);
    case Directive::ndb:
        return keep(records, decode_ndb(p), written.place);
    default:
        return keep(records, decode_marker(p, marker_kind_of(*p)), written.place);
    }
}

SourcePlace source_place(ScriptPlace place) {
    const auto clamp = [](std::uint64_t n) {
        return static_cast<int>(std::min<std::uint64_t>(n, INT_MAX));
    };
    return SourcePlace{clamp(place.line), clamp(place.column)};
}

SourcePlace place_of_record(const SceneryRecord& record) {
    return std::visit([](const auto& values) { return values.place; }, record);
}

// The keyword of the line a record came from.
const char* keyword_of(const SceneryRecord& record) {
    if (std::holds_alternative<AirportValues>(record))
        return first_row_of(Directive::airport).keyword;
    if (std::holds_alternative<RunwayValues>(record))
        return first_row_of(Directive::runway).keyword;
    if (const auto* station = std::get_if<StationValues>(&record))
        return first_row_of(station->ils ? Directive::ils : Directive::vor).keyword;
    if (std::holds_alternative<AtisValues>(record)) return first_row_of(Directive::atis).keyword;
    if (std::holds_alternative<NdbValues>(record)) return first_row_of(Directive::ndb).keyword;
    if (const auto* marker = std::get_if<MarkerValues>(&record))
        // The markers' rows stand in the language table as IM, MM, OM.
        return (&first_row_of(Directive::marker))[static_cast<int>(marker->kind)].keyword;
    return "";
}

// Degrees with up to four decimals (or as many as given), trailing zeros left out.
std::string degrees_text(double degrees, int decimals = 4) {
    char text[real_text_capacity];
    format_fixed(text, degrees, decimals, 0);
    std::string shown = text;
    while (shown.back() == '0')
        shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown == "-0" ? "0" : shown;
}

// A position in degrees, and its record (whose line a message names).
struct PlacedPosition {
    double latitude;
    double longitude;
    const SceneryRecord* record;
};

// The SCENERY box as the header holds it, in degrees: east is the first longitude.
struct BoundsBox {
    bool given;
    double north, south, east, west;
};

BoundsBox box_of(const FileHeader& header) {
    const SceneryHeaderValues v = decode_scenery_header(header.scenery.bytes);
    return {v.north != 0 || v.south != 0 || v.east != 0 || v.west != 0,
            static_cast<double>(units_of_metre_form(v.north)) / latitude_units_per_degree,
            static_cast<double>(units_of_metre_form(v.south)) / latitude_units_per_degree,
            v.east / longitude_units_per_degree, v.west / longitude_units_per_degree};
}

// A record on a bound may lie beyond it by the steps of the stored forms (a Coord24
// step is about 2 metres, a metre form's 1): about 11 metres are taken as on the bound.
constexpr double on_bound_degrees = 0.0001;

bool inside_latitudes(const BoundsBox& box, double latitude) {
    return latitude >= box.south - on_bound_degrees && latitude <= box.north + on_bound_degrees;
}

// East west of west is a box across the 180th meridian, as the simulator takes it.
bool inside_longitudes(const BoundsBox& box, double longitude) {
    const double west = box.west - on_bound_degrees, east = box.east + on_bound_degrees;
    if (box.west <= box.east) return longitude >= west && longitude <= east;
    return longitude >= west || longitude <= east;
}

// The records lie across the 180th meridian: on both sides of it, and none nearer the
// zero meridian than the 90th.
bool lie_across_180(const std::vector<PlacedPosition>& positions) {
    bool east = false, west = false;
    for (const PlacedPosition& p : positions) {
        if (std::fabs(p.longitude) < 90) return false;
        (p.longitude > 0 ? east : west) = true;
    }
    return east && west;
}

// The extent of the records, for the lines that would take them in: their latitudes,
// and the narrowest arc of longitude that holds them, which runs from west to east
// across the 180th meridian (west > east) where that is the narrower way round.
struct Extent {
    double north = -90, south = 90, east = -180, west = 180;
};

Extent extent_of(const std::vector<PlacedPosition>& positions) {
    Extent e;
    std::vector<double> longitudes;
    longitudes.reserve(positions.size());
    for (const PlacedPosition& p : positions) {
        e.north = std::max(e.north, p.latitude);
        e.south = std::min(e.south, p.latitude);
        longitudes.push_back(p.longitude);
    }
    std::sort(longitudes.begin(), longitudes.end());
    e.west = longitudes.front();
    e.east = longitudes.back();
    double widest_gap = longitudes.front() + 360 - longitudes.back();
    for (std::size_t i = 1; i < longitudes.size(); ++i) {
        if (longitudes[i] - longitudes[i - 1] <= widest_gap) continue;
        widest_gap = longitudes[i] - longitudes[i - 1];
        e.west = longitudes[i];
        e.east = longitudes[i - 1];
    }
    return e;
}

// The degrees of longitude from the extent's west to its east.
double arc_of(const Extent& e) {
    return e.east >= e.west ? e.east - e.west : e.east + 360 - e.west;
}

// A longitude moved by the given degrees, brought back into -180..180.
double moved_longitude(double longitude, double degrees) {
    const double moved = longitude + degrees;
    return moved > 180 ? moved - 360 : moved < -180 ? moved + 360 : moved;
}

// The extent with half a degree around it: the box is where the aircraft is when it
// takes in the scenery, and the stations are received from around their positions.
Extent padded(const Extent& e) {
    constexpr double margin = 0.5;
    Extent p;
    p.north = std::min(e.north + margin, 90.0);
    p.south = std::max(e.south - margin, -90.0);
    if (arc_of(e) + 2 * margin >= 360) {
        p.west = -180;
        p.east = 180;
    } else {
        p.west = moved_longitude(e.west, -margin);
        p.east = moved_longitude(e.east, margin);
    }
    return p;
}

// Outward to the next hundredth of a degree, so that the bound takes in the record; a
// position a hair from a hundredth (4:30 stored as 4.4999999) keeps that hundredth.
constexpr double hair = 0.005; // hundredths: well within on_bound_degrees
std::string up_text(double degrees) {
    return degrees_text(std::ceil(degrees * 100 - hair) / 100);
}
std::string down_text(double degrees) {
    return degrees_text(std::floor(degrees * 100 + hair) / 100);
}

std::string scenery_line_text(const Extent& extent) {
    const Extent e = padded(extent);
    return "SCENERY 1 " + up_text(e.north) + " " + down_text(e.south) + " " + up_text(e.east) +
           " " + down_text(e.west);
}

// The band is where the stations are received from: the records' latitudes and half a
// degree around them, out to whole degrees.
std::string lat_range_line_text(const Extent& e) {
    return "LAT_RANGE " + degrees_text(std::max(std::floor(e.south - 0.5), -90.0)) + " " +
           degrees_text(std::min(std::ceil(e.north + 0.5), 90.0));
}

ScriptPlace script_place(SourcePlace place) {
    return ScriptPlace{static_cast<std::uint64_t>(place.line),
                       static_cast<std::uint64_t>(place.column)};
}

// Where a warning about a line that is missing stands: the script's first line.
constexpr ScriptPlace top_of_script{1, 1};

constexpr int named_records = 3;

// The first few of the records, as "line:column KEYWORD" joined, and how many more.
std::string named_list(const std::vector<const PlacedPosition*>& records) {
    std::string list;
    const std::size_t shown = std::min<std::size_t>(records.size(), named_records);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) list += ", ";
        const SourcePlace place = place_of_record(*records[i]->record);
        list += keyword_of(*records[i]->record);
        list += " at line " + std::to_string(place.line) + ":" + std::to_string(place.column);
    }
    if (records.size() > shown) list += " and " + std::to_string(records.size() - shown) + " more";
    return list;
}

std::string count_text(std::size_t count, std::size_t of) {
    return std::to_string(count) + " of the " + std::to_string(of) + " positioned record" +
           (of == 1 ? "" : "s");
}

// Gives true when it warned: the box itself is most likely wrong.
bool check_box_shape(const BoundsBox& box, const std::vector<PlacedPosition>& positions,
                     Diagnostics& diagnostics, ScriptPlace at) {
    const double width = box.west <= box.east ? box.east - box.west : box.east - box.west + 360;
    // A box of every longitude (-180 to 180) is meant so, whatever it holds.
    if (width <= 180 || width >= 360 - on_bound_degrees || lie_across_180(positions) ||
        arc_of(extent_of(positions)) > 180)
        return false;
    const std::string east = degrees_text(box.east), west = degrees_text(box.west);
    if (box.east < box.west)
        script_warning_at_place(
            diagnostics, WarningKind::bounds, at,
            "SCENERY east bound %s lies west of its west bound %s, which makes a box %s degrees "
            "of longitude wide across the 180th meridian: east and west may be swapped; west "
            "longitudes are negative (east comes first)",
            east.c_str(), west.c_str(), degrees_text(width).c_str());
    else
        script_warning_at_place(diagnostics, WarningKind::bounds, at,
                                "SCENERY box is %s degrees of longitude wide (%s to %s), more than "
                                "180: west longitudes are negative",
                                degrees_text(width).c_str(), west.c_str(), east.c_str());
    return true;
}

// With the box itself wrong, a record's sign is not to be doubted.
void check_outside_box(const BoundsBox& box, const std::vector<PlacedPosition>& positions,
                       bool box_is_wrong, Diagnostics& diagnostics, ScriptPlace at) {
    if (box.north < box.south) return; // reported on its line
    std::vector<const PlacedPosition*> outside;
    bool sign_left_out = false, north_sign_left_out = false;
    for (const PlacedPosition& p : positions) {
        if (inside_latitudes(box, p.latitude) && inside_longitudes(box, p.longitude)) continue;
        if (outside.size() < named_records && !box_is_wrong) {
            sign_left_out = sign_left_out || (inside_latitudes(box, p.latitude) &&
                                              inside_longitudes(box, -p.longitude));
            north_sign_left_out = north_sign_left_out || (inside_latitudes(box, -p.latitude) &&
                                                          inside_longitudes(box, p.longitude));
        }
        outside.push_back(&p);
    }
    if (outside.empty()) return;
    std::string message =
        count_text(outside.size(), positions.size()) + (outside.size() == 1 ? " lies" : " lie") +
        " outside the SCENERY box (" + degrees_text(box.south) + " to " + degrees_text(box.north) +
        ", " + degrees_text(box.west) + " to " + degrees_text(box.east) +
        "): " + named_list(outside) + "; the simulator loads the scenery only inside its box";
    if (sign_left_out) message += "; a longitude's sign may be wrong: west longitudes are negative";
    if (north_sign_left_out)
        message += "; a latitude's sign may be wrong: south latitudes are negative";
    const std::string line = scenery_line_text(extent_of(positions));
    message += "; mend the positions, or take the records in with " + line;
    script_warning_at_place(diagnostics, WarningKind::bounds, at, "%s", message.c_str());
    diagnostic_fix_at_place(diagnostics, at, FixScope::line_text, 0, line.c_str());
}

// The band of the range prefix, in the high words that it keeps, takes in the latitude.
bool inside_band(const RangePrefixValues& band, double latitude) {
    const double units = latitude * latitude_units_per_degree;
    const double step = static_cast<double>(high_word_step);
    return units >= band.south * step && units < (band.north + 1.0) * step;
}

void check_band(const FileHeader& header, const GatheredScenery& gathered,
                const std::vector<PlacedPosition>& positions, Diagnostics& diagnostics) {
    if (header.range_prefix.bytes[prefix_record_type] != range_record_type) {
        const std::string line = lat_range_line_text(extent_of(positions));
        script_warning_at_place(diagnostics, WarningKind::bounds, top_of_script,
                                "no LAT_RANGE line: the file's data blocks hold no latitude band, "
                                "and the simulator receives no station from them; add %s",
                                line.c_str());
        diagnostic_fix_at_place(diagnostics, top_of_script, FixScope::new_line, 0, line.c_str());
        return;
    }
    const RangePrefixValues band = decode_range_prefix(header.range_prefix.bytes);
    if (band.south > band.north) return; // reported on its line
    std::vector<const PlacedPosition*> outside;
    for (const PlacedPosition& p : positions)
        if (!inside_band(band, p.latitude)) outside.push_back(&p);
    if (outside.empty()) return;
    const double step = static_cast<double>(high_word_step) / latitude_units_per_degree;
    const std::string line = lat_range_line_text(extent_of(positions));
    script_warning_at_place(
        diagnostics, WarningKind::bounds, script_place(gathered.lat_range_place),
        "LAT_RANGE band (%s to %s) leaves out %s: %s; the simulator uses the data only inside "
        "the band; set it to %s",
        // The limits to a hundredth, as they were most likely written.
        degrees_text(band.south * step, 2).c_str(), degrees_text(band.north * step, 2).c_str(),
        count_text(outside.size(), positions.size()).c_str(), named_list(outside).c_str(),
        line.c_str());
    diagnostic_fix_at_place(diagnostics, script_place(gathered.lat_range_place),
                            FixScope::line_text, 0, line.c_str());
}

} // namespace

void decode_gathered(GatheredScenery& gathered, const SectionStore& sections) {
    gathered.records.reserve(gathered.records.size() + gathered.written.size());
    for (const WrittenRecord& written : gathered.written)
        keep_decoded(gathered.records, written,
                     sections.table[written.section].data + written.offset);
    gathered.written.clear();
}

void gather_written(GatheredScenery& gathered, SectionStore& sections, Directive directive,
                    const Diagnostics& diagnostics) {
    const ScriptPlace place = diagnostics.line.keyword_place;
    if (directive == Directive::scenery) gathered.scenery_place = source_place(place);
    if (directive == Directive::lat_range) gathered.lat_range_place = source_place(place);
    WrittenSections span = sections_of(directive);
    if (directive == Directive::vor || directive == Directive::ils) {
        if (gathered.station_section < 0) return; // the station was not written
        span = {gathered.station_section, 1};
        gathered.station_section = -1;
    }
    for (int section = span.first; section < span.first + span.count; ++section) {
        const std::uint16_t length = sections.table[section].length;
        std::uint16_t& seen = gathered.seen[section];
        if (length == seen) continue;
        const WrittenRecord written{static_cast<std::uint8_t>(section), directive, seen,
                                    static_cast<std::uint16_t>(length - seen), source_place(place)};
        seen = length;
        sections.table[section].last_line = place;
        if (directive == Directive::area) return; // an area has no position
        gathered.written.push_back(written);
        return; // a line writes one record
    }
}

namespace {

void check_bounds(const GatheredScenery& gathered, const FileHeader& header,
                  Diagnostics& diagnostics) {
    if (!warning_wanted(diagnostics, WarningKind::bounds) || gathered.records.empty()) return;
    std::vector<PlacedPosition> positions;
    positions.reserve(gathered.records.size());
    for (const SceneryRecord& record : gathered.records) {
        RecordPosition position{};
        if (!position_of(record, &position)) continue;
        const GeoPoint degrees = degrees_of(position);
        positions.push_back({degrees.latitude, degrees.longitude, &record});
    }
    if (positions.empty()) return;
    const BoundsBox box = box_of(header);
    if (!box.given) {
        const bool written = gathered.scenery_place.line > 0;
        const ScriptPlace at = written ? script_place(gathered.scenery_place) : top_of_script;
        const std::string line = scenery_line_text(extent_of(positions));
        script_warning_at_place(diagnostics, WarningKind::bounds, at,
                                "no SCENERY bounds: the file's header holds none (all 0), and the "
                                "simulator does not load the scenery; add %s",
                                line.c_str());
        diagnostic_fix_at_place(diagnostics, at, written ? FixScope::line_text : FixScope::new_line,
                                0, line.c_str());
    } else {
        const ScriptPlace at = script_place(gathered.scenery_place);
        const bool box_is_wrong = check_box_shape(box, positions, diagnostics, at);
        check_outside_box(box, positions, box_is_wrong, diagnostics, at);
    }
    check_band(header, gathered, positions, diagnostics);
}

} // namespace

void check_scenery_end(const GatheredScenery& gathered, const FileHeader& header,
                       Diagnostics& diagnostics) {
    check_bounds(gathered, header, diagnostics);
    check_approaches(gathered.records, diagnostics);
    check_radios(gathered.records, diagnostics);
    check_runways(gathered.records, diagnostics);
}
