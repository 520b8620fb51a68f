// The scenery as a GeoJSON FeatureCollection (RFC 7946), to lay it over a real map:
// every record a Feature with its decoded values as properties, at the place it
// stands; each ILS's approach and the SCENERY bounds besides. Positions are
// [longitude, latitude] in degrees, north and east positive.
#include "dump/geojson.h"
#include "dump/dump_output.h"
#include "dump/field_text.h"
#include "dump/json_text.h"

#include "fields/real_text.h"
#include "format/bgl_format.h"
#include "format/nav_records.h"
#include "format/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

namespace {

// How far the line of an ILS's approach reaches out from the localizer.
constexpr double approach_length_m = 10.0 * metres_per_nautical_mile;

// About a centimetre on the ground: as fine as a map needs, and more is noise.
constexpr int coordinate_decimals = 7;

constexpr double radians_per_degree = std::numbers::pi / 180.0;

struct Position {
    double lon = 0.0;
    double lat = 0.0;
};

// A number with at most the given decimals and no trailing zeros: "51.4775", "-0.5", "3".
std::string number_text(double value, int decimals = coordinate_decimals) {
    char text[real_text_capacity];
    const int length = format_fixed(text, value, decimals, 0);
    std::string out(text, static_cast<std::size_t>(length));
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.') out.pop_back();
    }
    return out == "-0" ? "0" : out;
}

std::string position_text(Position p) {
    return "[" + number_text(p.lon) + ", " + number_text(p.lat) + "]";
}

// The point the given metres away on the given true bearing, along the great circle.
// Its longitude is left unwrapped, next to the start's, so that a line that crosses
// the 180th meridian can be seen to.
Position moved(Position from, double bearing_degrees, double metres) {
    const double d = metres / mean_earth_radius_m;
    const double b = bearing_degrees * radians_per_degree;
    const double phi1 = from.lat * radians_per_degree;
    const double sin_phi2 =
        std::sin(phi1) * std::cos(d) + std::cos(phi1) * std::sin(d) * std::cos(b);
    const double phi2 = std::asin(std::clamp(sin_phi2, -1.0, 1.0));
    const double dlambda = std::atan2(std::sin(b) * std::sin(d) * std::cos(phi1),
                                      std::cos(d) - std::sin(phi1) * sin_phi2);
    return {from.lon + dlambda / radians_per_degree, phi2 / radians_per_degree};
}

// A longitude that has left -180..180 by a turn, brought back.
double wrapped(double lon) {
    return lon > 180.0 ? lon - 360.0 : lon < -180.0 ? lon + 360.0 : lon;
}

// The line from a (inside -180..180) to b (unwrapped next to a); split in two at the
// 180th meridian where it crosses it, as the RFC asks.
std::string line_geometry(Position a, Position b) {
    if (b.lon >= -180.0 && b.lon <= 180.0)
        return "{\"type\": \"LineString\", \"coordinates\": [" + position_text(a) + ", " +
               position_text(b) + "]}";
    const double edge = b.lon > 180.0 ? 180.0 : -180.0;
    const double lat = a.lat + (b.lat - a.lat) * (edge - a.lon) / (b.lon - a.lon);
    return "{\"type\": \"MultiLineString\", \"coordinates\": [[" + position_text(a) + ", " +
           position_text({edge, lat}) + "], [" + position_text({-edge, lat}) + ", " +
           position_text({wrapped(b.lon), b.lat}) + "]]}";
}

std::string point_geometry(Position p) {
    return "{\"type\": \"Point\", \"coordinates\": " + position_text(p) + "}";
}

// A ring of a box, counterclockwise as the RFC asks of an outer ring.
std::string box_ring(double south, double west, double north, double east) {
    return "[[" + position_text({west, south}) + ", " + position_text({east, south}) + ", " +
           position_text({east, north}) + ", " + position_text({west, north}) + ", " +
           position_text({west, south}) + "]]";
}

// The bounds as a box; one whose west edge lies east of its east edge spans the 180th
// meridian, and is two boxes, one each side of it.
std::string bounds_geometry(double south, double west, double north, double east) {
    if (west <= east)
        return "{\"type\": \"Polygon\", \"coordinates\": " + box_ring(south, west, north, east) +
               "}";
    return "{\"type\": \"MultiPolygon\", \"coordinates\": [" + box_ring(south, west, north, 180.0) +
           ", " + box_ring(south, -180.0, north, east) + "]}";
}

// ---- where each record stands

Position coord24_position(std::int32_t latitude, std::int32_t longitude) {
    return {coord24_degrees(longitude, false), coord24_degrees(latitude, true)};
}

std::string record_geometry(const AirportValues& v) {
    return point_geometry({full_degrees(v.longitude, false), full_degrees(v.latitude, true)});
}

// The runway between its two ends, half its length each way from its centre.
std::string record_geometry(const RunwayValues& v) {
    const Position centre{full_degrees(v.longitude, false), metre_form_degrees(v.latitude)};
    const double half = std::fabs(static_cast<double>(v.length)) * metres_per_foot / 2.0;
    const double heading = angle_field_degrees(v.heading);
    const Position back = moved(centre, heading + 180.0, half);
    const Position front = moved(centre, heading, half);
    return line_geometry({wrapped(back.lon), back.lat},
                         {front.lon + (wrapped(back.lon) - back.lon), front.lat});
}

std::string record_geometry(const StationValues& v) {
    return point_geometry(coord24_position(v.latitude, v.longitude));
}
std::string record_geometry(const AtisValues& v) {
    return point_geometry(coord24_position(v.latitude, v.longitude));
}
std::string record_geometry(const NdbValues& v) {
    return point_geometry(coord24_position(v.latitude, v.longitude));
}
std::string record_geometry(const MarkerValues& v) {
    return point_geometry(coord24_position(v.latitude, v.longitude));
}

// Areas and synthetic scenery stand at no one place.
std::string record_geometry(const AreaValues&) {
    return "null";
}
std::string record_geometry(const SynthValues&) {
    return "null";
}
std::string record_geometry(const BlockValues&) {
    return "null";
}

// ---- what each record holds

// A frequency as the number it is, null for none, and as text where its digits are no
// decimal number.
std::string frequency_value(const DecodedField& f) {
    if (is_no_frequency(f.type, f.value)) return "null";
    if (f.type == FieldType::nav_channel) return channel_mhz(f.value);
    if (f.type == FieldType::ndb_khz)
        return packed_digits_are_decimal(f.value, 8) ? ndb_khz_text(f.value)
                                                     : json_string(ndb_khz_text(f.value));
    return packed_digits_are_decimal(f.value, packed_frequency_digits)
               ? packed_mhz(f.value)
               : json_string(packed_mhz(f.value));
}

// A name, an identifier or a message up to its first zero byte, without trailing blanks.
std::string stored_text(const std::string& text) {
    std::string out = text.substr(0, text.find('\0'));
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

double glide_slope_degrees(std::int64_t stored) {
    const double s = static_cast<std::int16_t>(stored) / glide_slope_scale;
    return std::asin(std::clamp(s, -1.0, 1.0)) / glide_slope_degree;
}

// The unit of a whole-number field, as a suffix of its property's name: "elevation_m",
// "length_ft"; none where the value is a code, a count or in steps of its own.
std::string unit_suffix(const DirectiveEntry* directive, const DecodedField& f) {
    if (directive == nullptr || f.parameter < 1 || f.parameter > directive->parameter_count)
        return "";
    const std::string unit = directive->parameters[f.parameter - 1].unit;
    return unit == "metres" ? "_m" : unit == "feet" ? "_ft" : "";
}

// A runway's identifier as both its ends, "09R/27L", or as its number where that is no
// runway number: text either way, so that readers take the property as one type.
std::string runway_ident_value(std::int64_t ident) {
    const std::string ends = runway_ends_text(ident);
    return json_string(ends.empty() ? std::to_string(ident) : ends);
}

// The field as a property: its name, with the unit where the name alone does not say
// it, and its value in degrees, metres, MHz or kHz as the field holds them.
std::string field_property(const DirectiveEntry* directive, const DecodedField& f) {
    const std::string name = f.name;
    switch (f.type) {
    case FieldType::latitude_full:
    case FieldType::latitude_metre:
    case FieldType::latitude_coord24:
    case FieldType::latitude_high:
    case FieldType::longitude_full:
    case FieldType::longitude_coord24:
        return json_string(name) + ": " + number_text(field_degrees(f));
    case FieldType::angle:
    case FieldType::true_heading:
        return json_string(name) + ": " + number_text(angle_degrees(f));
    case FieldType::altitude_256:
        return json_string(name + "_m") + ": " + number_text(static_cast<double>(f.value) / 256.0);
    case FieldType::nav_channel:
    case FieldType::packed_mhz:
    case FieldType::airport_mhz:
        return json_string(name + "_mhz") + ": " + frequency_value(f);
    case FieldType::ndb_khz:
        return json_string(name + "_khz") + ": " + frequency_value(f);
    case FieldType::glide_slope:
        return json_string(name) + ": " + number_text(glide_slope_degrees(f.value), 2);
    case FieldType::name_text:
    case FieldType::ident_text:
    case FieldType::message_text:
        return json_string(name) + ": " + json_string(stored_text(f.text));
    case FieldType::runway_ident:
        return json_string(name) + ": " + runway_ident_value(f.value);
    default:
        return json_string(name + unit_suffix(directive, f)) + ": " + std::to_string(f.value);
    }
}

std::string field_properties(const DirectiveEntry* directive,
                             const std::vector<DecodedField>& fields) {
    std::string out;
    for (const DecodedField& f : fields)
        out += ", " + field_property(directive, f);
    return out;
}

// A radio aid's range in metres beside its steps.
std::string range_property(const Record& r) {
    int steps = -1;
    if (const StationValues* v = std::get_if<StationValues>(&r.values)) steps = v->range;
    if (const NdbValues* v = std::get_if<NdbValues>(&r.values)) steps = v->range;
    if (steps < 0) return "";
    return ", \"range_m\": " + number_text(steps * station_range_unit_m);
}

std::string feature(const std::string& geometry, const std::string& properties) {
    return "{\"type\": \"Feature\", \"geometry\": " + geometry + ", \"properties\": {" +
           properties + "}}";
}

std::string record_feature(const Record& r) {
    const std::string geometry =
        std::visit([](const auto& values) { return record_geometry(values); }, r.values);
    return feature(geometry,
                   "\"kind\": " + json_string(r.directive->keyword) + ", \"section\": " +
                       std::to_string(r.section) + ", \"offset\": " + std::to_string(r.offset) +
                       field_properties(r.directive, shown_fields(r)) + range_property(r));
}

} // namespace

std::string ils_approach_kind() {
    return std::string(record_keyword(RecordKind::ils)) + " approach";
}

namespace {

// The approach of an ILS: from the localizer out along the reverse of its course.
std::string approach_feature(const Record& r, const StationValues& v) {
    const Position station = coord24_position(v.latitude, v.longitude);
    const double course = angle_field_degrees(v.course);
    return feature(line_geometry(station, moved(station, course + 180.0, approach_length_m)),
                   "\"kind\": " + json_string(ils_approach_kind()) +
                       ", \"section\": " + std::to_string(r.section) +
                       ", \"offset\": " + std::to_string(r.offset) + ", \"ident\": " +
                       json_string(stored_text({v.ident.data(), v.ident.size()})) +
                       ", \"name\": " + json_string(stored_text({v.name.data(), v.name.size()})) +
                       ", \"frequency_mhz\": " + channel_mhz(v.channel) + ", \"course\": " +
                       number_text(course) + ", \"length_m\": " + number_text(approach_length_m));
}

std::string bounds_feature(const SceneryHeaderValues& h) {
    return feature(bounds_geometry(metre_form_degrees(h.south), full_degrees(h.west, false),
                                   metre_form_degrees(h.north), full_degrees(h.east, false)),
                   "\"kind\": " + json_string(first_row_of(Directive::scenery).keyword) +
                       ", \"section\": null, \"offset\": 0" +
                       field_properties(nullptr, shown_fields(h)));
}

// Inside an HTML page's script element no text may hold "</": a name's "<" is written
// as the JSON escape it also is. Only the file's texts can hold one.
void keep_out_of_markup(std::string& feature_text) {
    for (std::size_t at = feature_text.find('<'); at != std::string::npos;
         at = feature_text.find('<', at))
        feature_text.replace(at, 1, "\\u003c");
}

} // namespace

void write_geojson_document(const BglImage& image, ViewOut& view, bool inside_html) {
    std::string& out = view.text;
    out += "{\"type\": \"FeatureCollection\", \"features\": [";
    const char* separator = "\n";
    const auto add = [&](std::string feature_text) {
        if (inside_html) keep_out_of_markup(feature_text);
        out += separator + feature_text;
        separator = ",\n";
    };
    if (image.has_scenery_bounds) add(bounds_feature(image.scenery));
    for (const RecordSpot& spot : image.records) {
        const Record r = record_at(image, spot);
        add(record_feature(r));
        if (const StationValues* v = std::get_if<StationValues>(&r.values); v && v->ils)
            add(approach_feature(r, *v));
        pass_on(view);
    }
    out += "\n]}\n";
}

void write_geojson(const BglImage& image, ViewOut& view) {
    write_geojson_document(image, view, false);
}
