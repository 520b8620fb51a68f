// The map: the scenery's airports, runways and radio aids on an equirectangular
// chart, north up, with a latitude and longitude grid and a scale bar.
#include "dump/dump_output.h"
#include "dump/field_text.h"
#include "dump/taken_areas.h"

#include "fields/geodesy.h"
#include "fields/real_text.h"
#include "format/nav_records.h"
#include "format/units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double minimum_extent = 10000.0; // metres: the least that a map shows
constexpr double feather_length = 9000.0;  // metres, from the localizer outwards
constexpr double position_margin = 3.0;    // metres: a stored position is within 2 m of its own
constexpr double airport_reach = 20000.0;  // metres, north, south, east and west: --airport
constexpr double far_bounds = 20.0; // bounds this many times larger than the data aren't fitted

constexpr double page_margin = 16.0;
constexpr double title_height = 70.0;
constexpr double heading_height = 24.0; // above a panel, when there are two
constexpr double strip_height = 86.0;   // below a panel: its scale bars
constexpr double frame_padding = 60.0;  // between the data and the frame: room for labels
// The frames' heights at the default width; a wider picture's are as much taller.
constexpr double min_frame_height = 380.0;
constexpr double max_frame_height = 1400.0;
constexpr double overview_height = 760.0; // the frame of an overview that has a detail panel
constexpr double detail_height = 1100.0;
// A second panel shows the data alone when the map is this much larger than the data.
constexpr double detail_ratio = 3.0;
constexpr double grid_spacing = 110.0; // pixels, at least, between grid lines
// A marker beacon's ellipse is drawn about this many metres long across its approach
// where the map is large enough, never smaller than the least that can be seen nor
// larger than in the legend: on a map of a wide area a beacon a kilometre from its
// airport stays a dot beside the airport's ring instead of covering it.
constexpr double marker_length = 600.0;
constexpr double marker_least = 3.5;    // pixels, half the ellipse's long axis
constexpr double marker_largest = 11.0; // the same, in the legend and on a detailed map
constexpr double marker_aspect = 0.41;  // the short axis over the long one

// ---- what the map shows, out of the records

struct Point {
    double lat = 0.0;
    double lon = 0.0;
};

// What the map keeps of each object: where it is drawn and what its drawing needs
// again and again; its names and frequencies are read from its record when they are
// written (index: its place in the image's records).

struct ChartAirport {
    Point at;
    std::uint32_t index = 0;
};

struct ChartRunway {
    Point at;
    double heading = 0.0; // degrees true
    double length = 0.0;  // metres
    double width = 0.0;
    int ident = 0;
};

struct ChartStation { // VOR, ILS or NDB
    Point at;
    double course = 0.0; // ILS, degrees
    std::uint32_t index = 0;
    RecordKind kind = RecordKind::vor;
    std::uint8_t flags = 0;
};

struct ChartMarker {
    Point at;
    double course = 0.0; // of the ILS whose approach it lies on, 0 when none
    RecordKind kind = RecordKind::outer_marker;
};

struct ChartAtis {
    Point at;
    std::uint32_t index = 0;
};

struct Extent {
    bool empty = true;
    double south = 0.0;
    double north = 0.0;
    double west = 0.0;
    double east = 0.0;
};

struct Chart {
    const BglImage& image;
    std::vector<ChartAirport> airports;
    std::vector<ChartRunway> runways;
    std::vector<ChartStation> stations;
    std::vector<ChartMarker> markers;
    std::vector<ChartAtis> atis;
    Extent bounds; // the SCENERY bounds, on the chart's longitudes; empty when none
};

// A name or ident as shown: up to its first zero byte, without the padding blanks.
template <std::size_t width>
std::string shown_text(const std::array<char, width>& field) {
    std::string text(field.data(), width);
    text = text.substr(0, text.find('\0'));
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "110.30", "344.5", "126.85"; empty for none.
std::string station_frequency(const StationValues& v) {
    return channel_mhz(v.channel);
}
std::string station_frequency(const NdbValues& v) {
    if (is_no_ndb_frequency(v.khz, v.tenths)) return "";
    return ndb_khz_text(v.khz * 16 + v.tenths);
}
std::string atis_frequency_text(const AtisValues& v) {
    if (is_no_packed_frequency(v.frequency)) return "";
    return packed_mhz(v.frequency);
}

double signed_degrees(double degrees) {
    return degrees > 180.0 ? degrees - 360.0 : degrees;
}

Record record_of(const Chart& chart, std::uint32_t index) {
    return record_at(chart.image, chart.image.records[index]);
}

// A station's texts and its variation, out of its record.
struct StationDetails {
    std::string ident;
    std::string name;
    std::string frequency;
    double variation = 0.0; // degrees, east positive
};

StationDetails station_details(const Chart& chart, const ChartStation& s) {
    const Record r = record_of(chart, s.index);
    if (const StationValues* v = std::get_if<StationValues>(&r.values))
        return {shown_text(v->ident), shown_text(v->name), station_frequency(*v),
                signed_degrees(angle_field_degrees(v->variation))};
    if (const NdbValues* v = std::get_if<NdbValues>(&r.values))
        return {shown_text(v->ident), shown_text(v->name), station_frequency(*v), 0.0};
    return {};
}

std::string airport_name(const Chart& chart, const ChartAirport& a) {
    const Record r = record_of(chart, a.index);
    const AirportValues* v = std::get_if<AirportValues>(&r.values);
    return v ? shown_text(v->name) : "";
}

std::string atis_frequency(const Chart& chart, const ChartAtis& a) {
    const Record r = record_of(chart, a.index);
    const AtisValues* v = std::get_if<AtisValues>(&r.values);
    return v ? atis_frequency_text(*v) : "";
}

void set_marker_courses(Chart& chart);

// Each record's place on the map, and what the map draws of it.
void chart_record(Chart& chart, const AirportValues& v, std::uint32_t index) {
    chart.airports.push_back(
        {{full_degrees(v.latitude, true), full_degrees(v.longitude, false)}, index});
}

void chart_record(Chart& chart, const RunwayValues& v, std::uint32_t) {
    chart.runways.push_back({{metre_form_degrees(v.latitude), full_degrees(v.longitude, false)},
                             angle_field_degrees(v.heading),
                             std::fabs(static_cast<double>(v.length)) * metres_per_foot,
                             std::fabs(static_cast<double>(v.width)) * metres_per_foot,
                             v.ident});
}

void chart_record(Chart& chart, const StationValues& v, std::uint32_t index) {
    chart.stations.push_back(
        {{coord24_degrees(v.latitude, true), coord24_degrees(v.longitude, false)},
         v.ils ? angle_field_degrees(v.course) : 0.0,
         index,
         v.ils ? RecordKind::ils : RecordKind::vor,
         v.flags});
}

void chart_record(Chart& chart, const NdbValues& v, std::uint32_t index) {
    chart.stations.push_back(
        {{coord24_degrees(v.latitude, true), coord24_degrees(v.longitude, false)},
         0.0,
         index,
         RecordKind::ndb,
         0});
}

void chart_record(Chart& chart, const AtisValues& v, std::uint32_t index) {
    chart.atis.push_back(
        {{coord24_degrees(v.latitude, true), coord24_degrees(v.longitude, false)}, index});
}

void chart_record(Chart& chart, const MarkerValues& v, std::uint32_t) {
    const RecordKind kind = v.kind == MarkerKind::inner    ? RecordKind::inner_marker
                            : v.kind == MarkerKind::middle ? RecordKind::middle_marker
                                                           : RecordKind::outer_marker;
    chart.markers.push_back(
        {{coord24_degrees(v.latitude, true), coord24_degrees(v.longitude, false)}, 0.0, kind});
}

// Areas and synthetic scenery: nothing on the map.
void chart_record(Chart&, const AreaValues&, std::uint32_t) {}
void chart_record(Chart&, const SynthValues&, std::uint32_t) {}
void chart_record(Chart&, const BlockValues&, std::uint32_t) {}

void unwrap_longitudes(Chart& chart);
template <class Item>
void keep_inside(std::vector<Item>& items, const Extent& box);

// The objects of the image, or with a box those that lie in it, on longitudes that run
// on across the 180th meridian.
Chart chart_of(const BglImage& image, const Extent* box) {
    Chart chart{image, {}, {}, {}, {}, {}, {}};
    for (std::size_t i = 0; i < image.records.size(); ++i) {
        const RecordKind kind = image.records[i].kind;
        if (kind == RecordKind::area || kind == RecordKind::synth || kind == RecordKind::block)
            continue; // nothing on the map
        const Record r = record_at(image, image.records[i]);
        const auto index = static_cast<std::uint32_t>(i);
        std::visit([&chart, index](const auto& values) { chart_record(chart, values, index); },
                   r.values);
    }
    if (box) {
        keep_inside(chart.airports, *box);
        keep_inside(chart.runways, *box);
        keep_inside(chart.stations, *box);
        keep_inside(chart.markers, *box);
        keep_inside(chart.atis, *box);
    }
    unwrap_longitudes(chart);
    set_marker_courses(chart);
    return chart;
}

// ---- geography

double radians(double degrees) {
    return degrees * pi / 180.0;
}

double cos_latitude(double lat) {
    return std::max(std::cos(radians(lat)), 0.01);
}

// The point the given metres away on the given true bearing.
Point moved(Point p, double bearing, double metres) {
    const double b = radians(bearing);
    return {p.lat + metres * std::cos(b) / metres_per_degree,
            p.lon + metres * std::sin(b) / (metres_per_degree * cos_latitude(p.lat))};
}

void include(Extent& e, Point p) {
    if (e.empty) {
        e = {false, p.lat, p.lat, p.lon, p.lon};
        return;
    }
    e.south = std::min(e.south, p.lat);
    e.north = std::max(e.north, p.lat);
    e.west = std::min(e.west, p.lon);
    e.east = std::max(e.east, p.lon);
}

void include(Extent& e, const Extent& other) {
    if (other.empty) return;
    include(e, Point{other.south, other.west});
    include(e, Point{other.north, other.east});
}

// Metres across the larger side.
double extent_size(const Extent& e) {
    const double ns = (e.north - e.south) * metres_per_degree;
    const double ew = (e.east - e.west) * metres_per_degree * cos_latitude((e.north + e.south) / 2);
    return std::max(ns, ew);
}

Point feather_end(const ChartStation& ils) {
    return moved(ils.at, ils.course + 180.0, feather_length);
}

Extent data_extent(const Chart& chart) {
    Extent e;
    for (const ChartAirport& a : chart.airports)
        include(e, a.at);
    for (const ChartRunway& r : chart.runways) {
        include(e, moved(r.at, r.heading, r.length / 2));
        include(e, moved(r.at, r.heading + 180.0, r.length / 2));
    }
    for (const ChartStation& s : chart.stations) {
        include(e, s.at);
        if (s.kind == RecordKind::ils) include(e, feather_end(s));
    }
    for (const ChartMarker& m : chart.markers)
        include(e, m.at);
    for (const ChartAtis& a : chart.atis)
        include(e, a.at);
    return e;
}

// ---- the 180th meridian

// The longitude as the one of its values that lies in the circle eastwards from west.
double unwrapped(double lon, double west) {
    return lon - std::floor((lon - west) / 360.0) * 360.0;
}

template <class Visit>
void for_each_position(Chart& chart, Visit visit) {
    for (ChartAirport& a : chart.airports)
        visit(a.at);
    for (ChartRunway& r : chart.runways)
        visit(r.at);
    for (ChartStation& s : chart.stations)
        visit(s.at);
    for (ChartMarker& m : chart.markers)
        visit(m.at);
    for (ChartAtis& a : chart.atis)
        visit(a.at);
}

// The west end of the shortest arc of longitude that holds every object, which is west
// of the largest gap between them; the smallest longitude when that gap is across the
// 180th meridian, or ties with it.
double west_end(Chart& chart) {
    std::vector<double> longitudes;
    for_each_position(chart, [&](Point& p) { longitudes.push_back(unwrapped(p.lon, -180.0)); });
    if (longitudes.empty()) return -180.0;
    std::sort(longitudes.begin(), longitudes.end());
    double west = longitudes.front();
    double gap = longitudes.front() + 360.0 - longitudes.back();
    for (std::size_t i = 1; i < longitudes.size(); ++i)
        if (longitudes[i] - longitudes[i - 1] > gap) {
            gap = longitudes[i] - longitudes[i - 1];
            west = longitudes[i];
        }
    return west;
}

// Every longitude taken eastwards from the west end of the objects' arc, so that a
// scenery across the 180th meridian is drawn as the one region it is.
void unwrap_longitudes(Chart& chart) {
    const double west = west_end(chart);
    for_each_position(chart, [west](Point& p) { p.lon = unwrapped(p.lon, west); });
}

// A box given by its edges, west to east (across 180 when west is east of east), on
// the longitudes nearest the middle of the data.
Extent box_extent(double south, double west, double north, double east, const Extent& data) {
    if (east < west) east += 360.0;
    if (!data.empty) {
        const double turns =
            std::round(((data.west + data.east) / 2 - (west + east) / 2) / 360.0) * 360.0;
        west += turns;
        east += turns;
    }
    return {false, std::min(south, north), std::max(south, north), west, east};
}

Extent bounds_extent(const BglImage& image, const Extent& data) {
    if (!image.has_scenery_bounds) return {};
    return box_extent(
        metre_form_degrees(image.scenery.south), full_degrees(image.scenery.west, false),
        metre_form_degrees(image.scenery.north), full_degrees(image.scenery.east, false), data);
}

// Inside the box, or nearer to it than a stored position may be to where it was given:
// an object put on an edge is not outside it for the rounding of its record.
bool inside(const Extent& e, Point p) {
    const double lat_margin = position_margin / metres_per_degree;
    const double lon_margin = lat_margin / cos_latitude(p.lat);
    return !e.empty && p.lat >= e.south - lat_margin && p.lat <= e.north + lat_margin &&
           p.lon >= e.west - lon_margin && p.lon <= e.east + lon_margin;
}

// An object is outside the SCENERY bounds where the file has them.
bool outside(const Chart& chart, Point p) {
    return !chart.bounds.empty && !inside(chart.bounds, p);
}

std::size_t count_outside(Chart& chart) {
    std::size_t count = 0;
    for_each_position(chart, [&](Point& p) { count += outside(chart, p) ? 1 : 0; });
    return count;
}

// Only the objects that lie in the box: those at its edges are kept.
template <class Item>
void keep_inside(std::vector<Item>& items, const Extent& box) {
    items.erase(
        std::remove_if(items.begin(), items.end(),
                       [&](const Item& item) {
                           return !inside(box, {item.at.lat, unwrapped(item.at.lon, box.west)});
                       }),
        items.end());
}

// ---- the page

struct XY {
    double x = 0.0;
    double y = 0.0;
};

XY operator+(XY a, XY b) {
    return {a.x + b.x, a.y + b.y};
}
XY operator-(XY a, XY b) {
    return {a.x - b.x, a.y - b.y};
}
XY operator*(XY a, double f) {
    return {a.x * f, a.y * f};
}

// The page direction of a true bearing: x right, y down.
XY bearing_vector(double bearing) {
    return {std::sin(radians(bearing)), -std::cos(radians(bearing))};
}

XY left_of(XY direction) {
    return {direction.y, -direction.x};
}

struct View {
    Point centre;
    double cos_lat = 1.0;
    double scale = 1.0; // pixels a metre
    Box frame;
};

XY project(const View& v, Point p) {
    const double x = (p.lon - v.centre.lon) * v.cos_lat * metres_per_degree * v.scale;
    const double y = (p.lat - v.centre.lat) * metres_per_degree * v.scale;
    return {(v.frame.x0 + v.frame.x1) / 2 + x, (v.frame.y0 + v.frame.y1) / 2 - y};
}

Point unproject(const View& v, XY at) {
    const double x = at.x - (v.frame.x0 + v.frame.x1) / 2;
    const double y = (v.frame.y0 + v.frame.y1) / 2 - at.y;
    return {v.centre.lat + y / (v.scale * metres_per_degree),
            v.centre.lon + x / (v.scale * metres_per_degree * v.cos_lat)};
}

// Whether the map fits the SCENERY bounds too: with them it is not far larger than
// the data alone, or there is no data.
bool fits_bounds(const Extent& data, const Extent& bounds) {
    if (bounds.empty) return false;
    Extent both = data;
    include(both, bounds);
    return data.empty ||
           extent_size(both) <= far_bounds * std::max(extent_size(data), minimum_extent);
}

// The frames' heights grow with the picture's width.
double page_height_factor(double page_width) {
    return page_width / default_map_width;
}

// A panel whose frame starts at top and that shows the extent, or 10 km around it.
View view_of(Extent shown, double top, double max_height, double page_width) {
    if (shown.empty) include(shown, Point{});
    View v;
    v.centre = {(shown.north + shown.south) / 2, (shown.east + shown.west) / 2};
    v.cos_lat = cos_latitude(v.centre.lat);
    const double across =
        std::max((shown.east - shown.west) * metres_per_degree * v.cos_lat, minimum_extent);
    const double down = std::max((shown.north - shown.south) * metres_per_degree, minimum_extent);
    const double width = page_width - 2 * page_margin;
    v.scale =
        std::min((width - 2 * frame_padding) / across, (max_height - 2 * frame_padding) / down);
    const double height = std::max(down * v.scale + 2 * frame_padding,
                                   min_frame_height * page_height_factor(page_width));
    v.frame = {page_margin, top, page_margin + width, top + height};
    return v;
}

// ---- SVG text

std::string num(double value) {
    char text[real_text_capacity];
    format_fixed(text, value, 1, 0);
    return text;
}

// The shortest decimal that gives the value back: "0.5", "2", "100".
std::string short_number(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The bytes are Latin-1: each one above 127 is the character of that number.
std::string xml_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\'')
            out += "&apos;";
        else if (byte < 0x20)
            out += '?'; // not a character of XML
        else if (byte >= 0x7F)
            out += "&#" + std::to_string(byte) + ";";
        else
            out += c;
    }
    return out;
}

std::string points_text(const std::vector<XY>& points) {
    std::string out;
    for (const XY& p : points)
        out += (out.empty() ? "" : " ") + num(p.x) + "," + num(p.y);
    return out;
}

std::string polygon(const std::vector<XY>& points, const char* css) {
    return "<polygon class=\"" + std::string(css) + "\" points=\"" + points_text(points) + "\"/>\n";
}

std::string circle(XY c, double r, const char* css) {
    return "<circle class=\"" + std::string(css) + "\" cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) +
           "\" r=\"" + num(r) + "\"/>\n";
}

std::string line(XY a, XY b, const char* css) {
    return "<line class=\"" + std::string(css) + "\" x1=\"" + num(a.x) + "\" y1=\"" + num(a.y) +
           "\" x2=\"" + num(b.x) + "\" y2=\"" + num(b.y) + "\"/>\n";
}

std::string rect(const Box& b, const char* css) {
    return "<rect class=\"" + std::string(css) + "\" x=\"" + num(b.x0) + "\" y=\"" + num(b.y0) +
           "\" width=\"" + num(b.x1 - b.x0) + "\" height=\"" + num(b.y1 - b.y0) + "\"/>\n";
}

// An object's drawing in a group with its title, which a viewer shows when the pointer
// is on the object.
// An object outside the SCENERY bounds is drawn in the warning colour.
std::string titled(const std::string& title, const std::string& drawing, bool outside = false) {
    return std::string(outside ? "<g class=\"outside\">" : "<g>") + "<title>" + xml_text(title) +
           "</title>\n" + drawing + "</g>\n";
}

std::string text_at(XY at, const std::string& text, const char* css, const char* anchor = "start") {
    return "<text class=\"" + std::string(css) + "\" x=\"" + num(at.x) + "\" y=\"" + num(at.y) +
           "\" text-anchor=\"" + anchor + "\">" + xml_text(text) + "</text>\n";
}

// ---- labels that keep off each other and off the symbols

// The labels are laid out in two passes over the same calls. The first, while the
// symbols are drawn, finds each label's place among what is taken and keeps only the
// choice made; the second, once every symbol is drawn, writes each label where its
// choice says, so that the labels lie over everything else without their text being
// held meanwhile.
struct Layout {
    Box frame;
    TakenAreas taken;
    std::vector<std::uint8_t> choices; // one a label, in the order they are laid out
    std::size_t next_choice = 0;       // the next one to write
    ViewOut* labels = nullptr;         // set for the second pass: where they are written
};

Layout layout_of(const Box& frame) {
    return {frame, taken_areas_of(frame), {}, 0, nullptr};
}

bool inside(const Box& outer, const Box& b) {
    return b.x0 >= outer.x0 && b.x1 <= outer.x1 && b.y0 >= outer.y0 && b.y1 <= outer.y1;
}

bool is_free(const Layout& layout, const Box& b) {
    return inside(layout.frame, b) && !overlaps_taken(layout.taken, b);
}

void occupy(Layout& layout, XY c, double half) {
    take(layout.taken, {c.x - half, c.y - half, c.x + half, c.y + half});
}

// A line as a chain of squares, so that a slanting runway blocks only its own strip.
void occupy_segment(Layout& layout, XY a, XY b, double half) {
    const XY d = b - a;
    const double length = std::hypot(d.x, d.y);
    const double step = std::max(half * 1.5, 4.0);
    const int count = static_cast<int>(std::min(length / step, 2000.0));
    for (int i = 0; i <= count; ++i)
        occupy(layout, a + d * (count == 0 ? 0.0 : static_cast<double>(i) / count), half);
}

struct Label {
    std::vector<std::string> lines;
    const char* css;
    double size; // font size, pixels
    bool bold = false;
};

// About how wide a character of the sans-serif lettering is, in ems: capitals are
// wider than small letters, a blank is narrow. Bold lettering is a tenth wider.
double character_width(char c) {
    if (c == ' ') return 0.32;
    if (c == 'M' || c == 'W' || c == 'm' || c == 'w') return 0.9;
    if (c >= 'A' && c <= 'Z') return 0.74;
    if (c >= '0' && c <= '9') return 0.64;
    if (c == '.' || c == ',' || c == ':' || c == '\'' || c == 'i' || c == 'l' || c == 'j')
        return 0.32;
    return 0.62;
}

double label_width(const Label& label) {
    double widest = 0.0;
    for (const std::string& l : label.lines) {
        double ems = 0.0;
        for (char c : l)
            ems += character_width(c);
        widest = std::max(widest, ems);
    }
    return widest * label.size * (label.bold ? 1.1 : 1.0) + 2;
}

double label_height(const Label& label) {
    return static_cast<double>(label.lines.size()) * label.size * 1.2;
}

// Each line twice: a white halo under the lettering keeps it legible over lines.
void write_label(ViewOut& out, const Label& label, const Box& b) {
    std::string lines;
    for (std::size_t i = 0; i < label.lines.size(); ++i) {
        const std::string y = num(b.y0 + label.size * (0.95 + 1.2 * static_cast<double>(i)));
        const std::string x = num(b.x0 + 1);
        const std::string text = xml_text(label.lines[i]);
        lines += "<text class=\"halo\" x=\"" + x + "\" y=\"" + y + "\">" + text + "</text>";
        lines += "<text x=\"" + x + "\" y=\"" + y + "\">" + text + "</text>";
    }
    out.text += "<g class=\"" + std::string(label.css) + "\" font-size=\"" + num(label.size) +
                "\">" + lines + "</g>\n";
    pass_on(out);
}

constexpr double label_turns[] = {0, 45, -45, 90, -90, 135, -135, 180};
constexpr double label_distances[] = {0, 6, 16, 32, 56}; // further than the clearance
constexpr int label_places = std::size(label_turns) * std::size(label_distances);
// The choice besides a place: none.
constexpr std::uint8_t label_left_out = label_places;

// The label's choice: the first pass keeps it, the second takes it back (both passes
// lay out the same labels, so that there is one for each).
void choose(Layout& layout, std::uint8_t choice) {
    layout.choices.push_back(choice);
}

std::uint8_t chosen(Layout& layout) {
    if (layout.next_choice >= layout.choices.size()) return label_left_out;
    return layout.choices[layout.next_choice++];
}

double clamp_unit(double v) {
    return std::clamp(v / 0.7071, -1.0, 1.0);
}

// The box of a label put the given distance from the anchor in the given direction.
Box label_box(const Label& label, XY anchor, double bearing, double distance) {
    const double w = label_width(label), h = label_height(label);
    const XY d = bearing_vector(bearing);
    const XY c = anchor + d * distance + XY{clamp_unit(d.x) * w / 2, clamp_unit(d.y) * h / 2};
    return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

XY nearest_point(const Box& b, XY p) {
    return {std::clamp(p.x, b.x0, b.x1), std::clamp(p.y, b.y0, b.y1)};
}

// Tries directions around the preferred one, then further away; a label that finds no
// free place is left out, so that no two labels overlap (its object's title still names
// it). A label put further away has a leader line to its anchor.
void place_label(Layout& layout, const Label& label, XY anchor, double clearance, double bearing) {
    const auto box_of = [&](int place) {
        const double turn = label_turns[place % std::size(label_turns)];
        const double extra = label_distances[place / std::size(label_turns)];
        return label_box(label, anchor, bearing + turn, clearance + extra);
    };
    if (layout.labels == nullptr) {
        for (int place = 0; place < label_places; ++place) {
            const Box b = box_of(place);
            if (!is_free(layout, b)) continue;
            choose(layout, static_cast<std::uint8_t>(place));
            take(layout.taken, b);
            return;
        }
        choose(layout, label_left_out);
        return;
    }
    const std::uint8_t choice = chosen(layout);
    if (choice == label_left_out) return;
    const Box b = box_of(choice);
    if (label_distances[choice / std::size(label_turns)] >= 16)
        layout.labels->text += line(anchor, nearest_point(b, anchor), "leader");
    write_label(*layout.labels, label, b);
}

// ---- the grid

int grid_step(double pixels_a_minute) {
    static const int steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 2700, 5400};
    for (int s : steps)
        if (s * pixels_a_minute >= grid_spacing) return s;
    return 5400;
}

std::string two_digits(long long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// "42\xB056'N"; with whole degrees "43\xB0N".
std::string minutes_text(long long minutes, bool latitude, bool whole_degrees) {
    const char hemisphere = latitude ? (minutes < 0 ? 'S' : 'N') : (minutes < 0 ? 'W' : 'E');
    const long long m = std::llabs(minutes);
    std::string text = std::to_string(m / 60) + "\xB0";
    if (!whole_degrees) text += two_digits(m % 60) + "'";
    return text + hemisphere;
}

long long normal_longitude_minutes(long long minutes) {
    const long long m = ((minutes + 10800) % 21600 + 21600) % 21600 - 10800;
    return m == -10800 ? 10800 : m;
}

// A label at its place, or none when that is not free.
void fixed_label(Layout& layout, const Label& label, XY top_left) {
    const Box b{top_left.x, top_left.y, top_left.x + label_width(label),
                top_left.y + label_height(label)};
    if (layout.labels == nullptr) {
        const bool free = is_free(layout, b);
        choose(layout, free ? 0 : label_left_out);
        if (free) take(layout.taken, b);
    } else if (chosen(layout) != label_left_out) {
        write_label(*layout.labels, label, b);
    }
}

std::string step_text(int minutes) {
    return minutes % 60 == 0 ? std::to_string(minutes / 60) + "\xB0"
                             : std::to_string(minutes) + "'";
}

// Draws the grid lines, where shapes is not null (it is on the labels' pass), and
// lays out their labels; gives the steps, as text.
std::string draw_grid(std::string* shapes, Layout& layout, const View& v) {
    const Point north_west = unproject(v, {v.frame.x0, v.frame.y0});
    const Point south_east = unproject(v, {v.frame.x1, v.frame.y1});
    const double minute = metres_per_degree / 60 * v.scale;
    const int lat_step = grid_step(minute);
    const int lon_step = grid_step(minute * v.cos_lat);
    const auto first = [](double degrees, int step) {
        return static_cast<long long>(std::ceil(degrees * 60 / step));
    };
    const auto last = [](double degrees, int step) {
        return static_cast<long long>(std::floor(degrees * 60 / step));
    };
    for (long long k = first(south_east.lat, lat_step); k <= last(north_west.lat, lat_step); ++k) {
        const long long m = k * lat_step;
        if (std::llabs(m) > 5400) continue;
        const double y = project(v, {static_cast<double>(m) / 60, v.centre.lon}).y;
        if (shapes) *shapes += line({v.frame.x0, y}, {v.frame.x1, y}, "grid");
        fixed_label(layout, {{minutes_text(m, true, lat_step % 60 == 0)}, "grid-label", 10.5},
                    {v.frame.x0 + 3, y - 14});
    }
    for (long long k = first(north_west.lon, lon_step); k <= last(south_east.lon, lon_step); ++k) {
        const long long m = k * lon_step;
        const double x = project(v, {v.centre.lat, static_cast<double>(m) / 60}).x;
        if (shapes) *shapes += line({x, v.frame.y0}, {x, v.frame.y1}, "grid");
        fixed_label(layout,
                    {{minutes_text(normal_longitude_minutes(m), false, lon_step % 60 == 0)},
                     "grid-label",
                     10.5},
                    {x + 3, v.frame.y1 - 16});
    }
    if (lat_step == lon_step) return "grid " + step_text(lat_step);
    return "grid " + step_text(lat_step) + " of latitude, " + step_text(lon_step) + " of longitude";
}

// The SCENERY bounds, cut to the frame when they reach beyond it, and their label; only
// the label on the labels' pass (shapes null).
void draw_bounds(std::string* shapes, Layout& layout, const View& v, const Extent& bounds) {
    if (bounds.empty) return;
    const XY nw = project(v, {bounds.north, bounds.west});
    const XY se = project(v, {bounds.south, bounds.east});
    const Box b{std::max(nw.x, v.frame.x0 - 3), std::max(nw.y, v.frame.y0 - 3),
                std::min(se.x, v.frame.x1 + 3), std::min(se.y, v.frame.y1 + 3)};
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    if (shapes) *shapes += rect(b, "bounds");
    if (nw.x >= v.frame.x0 && nw.y >= v.frame.y0)
        fixed_label(layout, {{"SCENERY bounds"}, "bounds-label", 10.5}, {b.x0 + 4, b.y0 + 3});
}

// ---- runways

struct RunwayShape {
    XY centre;
    XY along; // unit, on the heading
    double half_length;
    double half_width;
};

RunwayShape runway_shape(const View& v, const ChartRunway& r) {
    return {project(v, r.at), bearing_vector(r.heading), std::max(r.length * v.scale / 2, 1.5),
            std::max(r.width * v.scale / 2, 1.2)};
}

std::string runway_title(const ChartRunway& r) {
    const std::string ends = runway_ends_text(r.ident);
    return ends.empty() ? "runway, identifier " + std::to_string(r.ident) : "runway " + ends;
}

void draw_runway(std::string& out, Layout& layout, const View& v, const Chart& chart,
                 const ChartRunway& r) {
    const RunwayShape s = runway_shape(v, r);
    const XY a = s.along * s.half_length, w = left_of(s.along) * s.half_width;
    out += titled(
        runway_title(r),
        polygon({s.centre - a + w, s.centre + a + w, s.centre + a - w, s.centre - a - w}, "runway"),
        outside(chart, r.at));
    occupy_segment(layout, s.centre - a, s.centre + a, std::max(s.half_width, 2.0));
}

double bearing_difference(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// Each end's number where an aircraft landing on it sees it painted: at the near end.
void label_runway(Layout& layout, const View& v, const ChartRunway& r) {
    const RunwayShape s = runway_shape(v, r);
    const RunwayDesignator end = runway_designator(r.ident);
    if (!is_runway_number(end.number)) {
        place_label(layout, {{"RWY " + std::to_string(r.ident)}, "runway-label", 11, true},
                    s.centre, 6, 90);
        return;
    }
    const RunwayDesignator other = opposite_designator(end);
    const bool on_heading =
        bearing_difference(end.number * degrees_per_runway_number, r.heading) <= 90.0;
    const XY back = s.centre - s.along * s.half_length;
    const XY front = s.centre + s.along * s.half_length;
    const std::string back_text = designator_text(on_heading ? end : other);
    const std::string front_text = designator_text(on_heading ? other : end);
    place_label(layout, {{back_text}, "runway-label", 11, true}, back, 3, r.heading + 180);
    place_label(layout, {{front_text}, "runway-label", 11, true}, front, 3, r.heading);
}

// ---- radio aids

std::string joined(const std::string& a, const std::string& b) {
    return a.empty() ? b : b.empty() ? a : a + " " + b;
}

// "VOR BUFFALO (BUF) 116.40 MHz", "NDB KLUMP (BU) 231.0 kHz".
std::string station_title(const ChartStation& s, const StationDetails& d) {
    std::string title = joined(record_keyword(s.kind), d.name);
    if (!d.ident.empty()) title += " (" + d.ident + ")";
    if (!d.frequency.empty())
        title += " " + d.frequency + (s.kind == RecordKind::ndb ? " kHz" : " MHz");
    return title;
}

// The localizer feather: its point on the localizer, its body out along the approach,
// the half on the right of an aircraft flying in shaded.
void feather(std::string& out, XY tip, double course, double length) {
    const XY u = bearing_vector(course + 180.0);
    const XY n = left_of(u); // left of the outbound: right of the inbound
    const double half_width = std::clamp(length * 0.04, 3.0, 9.0);
    const XY notch = tip + u * (length - 2 * half_width);
    const XY right = tip + u * length + n * half_width;
    const XY left = tip + u * length - n * half_width;
    out += polygon({tip, right, notch}, "ils-shaded");
    out += polygon({tip, notch, left}, "ils-open");
}

void draw_feather(std::string& out, Layout& layout, const View& v, const Chart& chart,
                  const ChartStation& ils) {
    const XY tip = project(v, ils.at);
    const double length = feather_length * v.scale;
    std::string drawing;
    feather(drawing, tip, ils.course, length);
    out += titled(station_title(ils, station_details(chart, ils)), drawing, outside(chart, ils.at));
    const XY end = tip + bearing_vector(ils.course + 180.0) * length;
    occupy_segment(layout, tip, end, std::clamp(length * 0.02, 2.0, 5.0));
}

std::string hexagon_points(XY c, double r) {
    std::vector<XY> points;
    for (int k = 0; k < 6; ++k)
        points.push_back(c + XY{r * std::cos(radians(60.0 * k)), r * std::sin(radians(60.0 * k))});
    return points_text(points);
}

void vor_symbol(std::string& out, XY c, bool dme) {
    if (dme) out += rect({c.x - 9, c.y - 8, c.x + 9, c.y + 8}, "vor");
    out += "<polygon class=\"vor\" points=\"" + hexagon_points(c, 7) + "\"/>\n";
    out += circle(c, 1.6, "vor-dot");
}

// Ticks every 10 degrees from magnetic north, and an arrow on magnetic north.
void compass_rose(std::string& out, XY c, double variation) {
    constexpr double radius = 42.0;
    out += circle(c, radius, "rose");
    std::string path;
    for (int k = 0; k < 36; ++k) {
        const XY d = bearing_vector(variation + 10.0 * k);
        const double tick = k % 9 == 0 ? 9.0 : k % 3 == 0 ? 6.0 : 3.0;
        const XY a = c + d * radius, b = c + d * (radius - tick);
        path += "M" + num(a.x) + "," + num(a.y) + "L" + num(b.x) + "," + num(b.y);
    }
    out += "<path class=\"rose\" d=\"" + path + "\"/>\n";
    const XY d = bearing_vector(variation), side = left_of(d) * 4.0;
    const XY base = c + d * radius;
    out += polygon({base + side, base + d * 9.0, base - side}, "rose-arrow");
}

void ndb_symbol(std::string& out, XY c) {
    out += circle(c, 2.2, "ndb-dot");
    for (double r : {5.5, 9.0, 12.5})
        out += circle(c, r, "ndb");
}

void airport_symbol(std::string& out, XY c) {
    out += circle(c, 8.5, "airport");
}

// The ellipse of a marker beacon, half_length pixels either side of its centre across
// the course; a small one has a thinner outline, so that its colour still shows.
void marker_symbol(std::string& out, XY c, RecordKind kind, double course, double half_length) {
    const char* css = kind == RecordKind::outer_marker    ? "om"
                      : kind == RecordKind::middle_marker ? "mm"
                                                          : "im";
    const std::string outline =
        half_length < marker_largest
            ? " style=\"stroke-width:" + num(std::max(half_length / marker_largest, 0.4)) + "\""
            : "";
    out += "<ellipse class=\"" + std::string(css) + "\" cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) +
           "\" rx=\"" + num(half_length) + "\" ry=\"" + num(half_length * marker_aspect) + "\"" +
           outline + " transform=\"rotate(" + num(course) + " " + num(c.x) + " " + num(c.y) +
           ")\"/>\n";
}

double marker_half_length(const View& v) {
    return std::clamp(marker_length / 2 * v.scale, marker_least, marker_largest);
}

std::string marker_title(const ChartMarker& m) {
    return m.kind == RecordKind::outer_marker    ? "outer marker"
           : m.kind == RecordKind::middle_marker ? "middle marker"
                                                 : "inner marker";
}

// An ILS as the markers are matched to it, with what the match computes for each.
struct Approach {
    Point at;
    double course;
    double cos_lat; // of its latitude, as cos_latitude gives it
    double sin_out; // of its outbound course
    double cos_out;
    std::size_t order; // among the stations
};

// No marker lies on an approach more than this many degrees of latitude from its ILS:
// it is then more than 40 km from it along the approach or 2.5 km beside it.
constexpr double approach_reach = 0.5;

// The course of the ILS whose approach the marker lies on, so that the beacon's
// ellipse lies across it; 0 when it lies on none. Of several, the one it lies nearest
// to, the first among the stations when they tie. The approaches are in order of
// latitude, and only those within reach are looked at.
double marker_course(const std::vector<Approach>& approaches, const ChartMarker& m) {
    double course = 0.0, best = 1e300;
    std::size_t best_order = 0;
    const auto first =
        std::lower_bound(approaches.begin(), approaches.end(), m.at.lat - approach_reach,
                         [](const Approach& a, double lat) { return a.at.lat < lat; });
    for (auto a = first; a != approaches.end() && a->at.lat <= m.at.lat + approach_reach; ++a) {
        const double east = (m.at.lon - a->at.lon) * metres_per_degree * a->cos_lat;
        const double north = (m.at.lat - a->at.lat) * metres_per_degree;
        const double along = east * a->sin_out + north * a->cos_out;
        const double across = std::fabs(east * a->cos_out - north * a->sin_out);
        if (along > -2000 && along < 40000 && across < 500 + along * 0.05 &&
            (across < best || (across == best && a->order < best_order))) {
            best = across;
            best_order = a->order;
            course = a->course;
        }
    }
    return course;
}

void set_marker_courses(Chart& chart) {
    if (chart.markers.empty()) return;
    std::vector<Approach> approaches;
    for (std::size_t i = 0; i < chart.stations.size(); ++i) {
        const ChartStation& s = chart.stations[i];
        if (s.kind != RecordKind::ils) continue;
        const double out = radians(s.course + 180.0);
        approaches.push_back(
            {s.at, s.course, cos_latitude(s.at.lat), std::sin(out), std::cos(out), i});
    }
    std::sort(approaches.begin(), approaches.end(),
              [](const Approach& a, const Approach& b) { return a.at.lat < b.at.lat; });
    for (ChartMarker& m : chart.markers)
        m.course = marker_course(approaches, m);
}

std::string course_text(double course) {
    long long whole = std::llround(course) % 360;
    if (whole == 0) whole = 360;
    return (whole < 100 ? "0" : "") + two_digits(whole) + "\xB0";
}

// A VOR or an NDB; an ILS has its feather.
void draw_station(std::string& out, Layout& layout, const View& v, const Chart& chart,
                  const ChartStation& s, bool brief) {
    if (s.kind == RecordKind::ils) return;
    const StationDetails details = station_details(chart, s);
    const XY c = project(v, s.at);
    std::string drawing;
    if (s.kind == RecordKind::vor) {
        if (!brief) compass_rose(drawing, c, details.variation);
        vor_symbol(drawing, c, (s.flags & station_flag_dme) != 0);
        occupy(layout, c, 10);
    } else {
        ndb_symbol(drawing, c);
        occupy(layout, c, 13);
    }
    out += titled(station_title(s, details), drawing, outside(chart, s.at));
}

void label_station(Layout& layout, const View& v, const Chart& chart, const ChartStation& s) {
    const StationDetails d = station_details(chart, s);
    const XY c = project(v, s.at);
    const std::string tuning = joined(d.frequency, d.ident);
    if (s.kind == RecordKind::vor) {
        Label label{{}, "vor-label", 11.5};
        if (!d.name.empty()) label.lines.push_back(d.name);
        label.lines.push_back(tuning);
        place_label(layout, label, c, 12, 45);
    } else if (s.kind == RecordKind::ndb) {
        Label label{{}, "ndb-label", 11};
        if (!d.name.empty()) label.lines.push_back(d.name);
        label.lines.push_back(tuning);
        place_label(layout, label, c, 14, 45);
    } else {
        const double length = feather_length * v.scale;
        const XY end = c + bearing_vector(s.course + 180.0) * length;
        place_label(layout,
                    {{joined(d.ident, d.frequency) + " " + course_text(s.course)}, "ils-label", 11},
                    end, 5, s.course + 180.0);
    }
}

// ---- title, scale and legend

// The name of the scenery's area, or the file's own name without its folders.
std::string title_of(const BglImage& image, const std::string& file_name) {
    for (const RecordSpot& spot : image.records) {
        if (spot.kind != RecordKind::area) continue;
        const Record r = record_at(image, spot);
        const AreaValues* v = std::get_if<AreaValues>(&r.values);
        const std::string name = v ? shown_text(v->name) : "";
        if (!name.empty()) return name;
    }
    const std::size_t folder = file_name.find_last_of("/\\");
    const std::string base = folder == std::string::npos ? file_name : file_name.substr(folder + 1);
    return base.empty() ? "VESKAR scenery" : base;
}

std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string contents_text(const Chart& chart) {
    std::size_t vor = 0, ils = 0, ndb = 0;
    for (const ChartStation& s : chart.stations)
        (s.kind == RecordKind::vor ? vor : s.kind == RecordKind::ils ? ils : ndb) += 1;
    const std::string items[] = {counted(chart.airports.size(), "airport", "airports"),
                                 counted(chart.runways.size(), "runway", "runways"),
                                 counted(vor, "VOR", "VORs"),
                                 counted(ils, "ILS", "ILS"),
                                 counted(ndb, "NDB", "NDBs"),
                                 counted(chart.markers.size(), "marker beacon", "marker beacons"),
                                 counted(chart.atis.size(), "ATIS", "ATIS")};
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : "  \xB7  ") + item;
    return text;
}

std::string bounds_text(const Extent& bounds, bool fitted) {
    if (bounds.empty) return "no SCENERY bounds";
    const auto m = [](double degrees) { return std::llround(degrees * 60); };
    return "SCENERY bounds " + minutes_text(m(bounds.north), true, false) + " " +
           minutes_text(m(bounds.south), true, false) + " " +
           minutes_text(normal_longitude_minutes(m(bounds.east)), false, false) + " " +
           minutes_text(normal_longitude_minutes(m(bounds.west)), false, false) +
           (fitted ? "" : " (far larger than the data or far from it: not fitted)");
}

// The longest of 1, 2 or 5 times a power of ten that is no more than limit.
double round_length(double limit) {
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (double f : {5.0, 2.0, 1.0})
        if (f * power <= limit) return f * power;
    return power;
}

void scale_bar(std::string& out, XY at, double pixels_a_unit, const char* unit) {
    const double length = round_length(200.0 / pixels_a_unit);
    const double w = length * pixels_a_unit;
    for (int i = 0; i < 4; ++i)
        out += rect({at.x + w * i / 4, at.y, at.x + w * (i + 1) / 4, at.y + 5},
                    i % 2 == 0 ? "scale-dark" : "scale-light");
    out += text_at({at.x, at.y - 3}, "0", "scale-text", "middle");
    out += text_at({at.x + w / 2, at.y - 3}, short_number(length / 2), "scale-text", "middle");
    out += text_at({at.x + w + 6, at.y + 6}, short_number(length) + " " + unit, "scale-text");
}

// The legend; an object outside the SCENERY bounds is counted ahead of it.
void legend(std::string& out, XY at, std::size_t outside_count) {
    if (outside_count > 0) {
        const XY c{at.x - 224, at.y};
        out += "<g class=\"outside\">";
        airport_symbol(out, c);
        out += "</g>\n";
        out +=
            text_at({c.x + 12, c.y + 4},
                    std::to_string(outside_count) + " outside the SCENERY bounds", "outside-text");
    }
    const auto item = [&](double dx, const char* text) {
        out += text_at({at.x + dx + 16, at.y + 4}, text, "legend-text");
    };
    airport_symbol(out, {at.x + 6, at.y});
    item(4, "airport");
    vor_symbol(out, {at.x + 90, at.y}, false);
    item(90, "VOR");
    vor_symbol(out, {at.x + 154, at.y}, true);
    item(156, "VOR-DME");
    ndb_symbol(out, {at.x + 255, at.y});
    item(260, "NDB");
    feather(out, {at.x + 322, at.y}, 270.0, 30.0);
    item(340, "ILS");
    marker_symbol(out, {at.x + 398, at.y}, RecordKind::outer_marker, 90.0, marker_largest);
    marker_symbol(out, {at.x + 412, at.y}, RecordKind::middle_marker, 90.0, marker_largest);
    marker_symbol(out, {at.x + 426, at.y}, RecordKind::inner_marker, 90.0, marker_largest);
    item(424, "OM MM IM");
}

const char* const style_sheet =
    "text{font-family:'DejaVu Sans',Verdana,Arial,Helvetica,sans-serif}\n"
    ".halo{fill:none;stroke:#fff;stroke-width:3;stroke-linejoin:round;stroke-opacity:.9}\n"
    ".paper{fill:#f6f4ec}\n"
    ".frame{fill:none;stroke:#555;stroke-width:1}\n"
    ".grid{stroke:#86a8c2;stroke-width:.6}\n"
    ".grid-label{fill:#4d7593}\n"
    ".bounds{fill:#9a6ab8;fill-opacity:.05;stroke:#8a5aa8;stroke-width:1.4;"
    "stroke-dasharray:9 4}\n"
    ".bounds-label{fill:#8a5aa8}\n"
    ".runway{fill:#3a3a3a;stroke:#111;stroke-width:.6}\n"
    ".runway-label{fill:#111;font-weight:bold}\n"
    ".airport{fill:none;stroke:#1c4f91;stroke-width:2.5}\n"
    ".airport-label{fill:#1c4f91;font-weight:bold}\n"
    ".vor{fill:none;stroke:#1f5fa8;stroke-width:1.6}\n"
    ".vor-dot{fill:#1f5fa8}\n"
    ".rose{fill:none;stroke:#1f5fa8;stroke-width:.8;stroke-opacity:.6}\n"
    ".rose-arrow{fill:#1f5fa8;fill-opacity:.6}\n"
    ".vor-label{fill:#1f5fa8}\n"
    ".ils-shaded{fill:#2e6e50;stroke:#2e6e50;stroke-width:.8;stroke-linejoin:round}\n"
    ".ils-open{fill:#fff;fill-opacity:.7;stroke:#2e6e50;stroke-width:.8;stroke-linejoin:round}\n"
    ".ils-label{fill:#2e6e50}\n"
    ".ndb{fill:none;stroke:#8b3a7a;stroke-width:1.8;stroke-linecap:round;"
    "stroke-dasharray:0.1 2.9}\n"
    ".ndb-dot{fill:#8b3a7a}\n"
    ".ndb-label{fill:#8b3a7a}\n"
    ".om{fill:#3a6fd8;stroke:#1d3f86;stroke-width:1}\n"
    ".mm{fill:#f2b01e;stroke:#9a6a00;stroke-width:1}\n"
    ".im{fill:#fff;stroke:#666;stroke-width:1}\n"
    ".marker-label{fill:#555}\n"
    ".atis{fill:#666}\n"
    ".atis-label{fill:#555}\n"
    ".leader{stroke:#888;stroke-width:.7}\n"
    ".title{font-size:22px;font-weight:bold;fill:#222}\n"
    ".subtitle{font-size:12px;fill:#555}\n"
    ".problem{font-size:12px;fill:#b00020}\n"
    ".note{font-size:11px;fill:#666}\n"
    ".legend-text{font-size:11px;fill:#333}\n"
    ".scale-dark{fill:#333;stroke:#333;stroke-width:.6}\n"
    ".scale-light{fill:#fff;stroke:#333;stroke-width:.6}\n"
    ".scale-text{font-size:10.5px;fill:#333}\n"
    ".heading{font-size:13px;font-weight:bold;fill:#333}\n"
    ".detail-area{fill:none;stroke:#333;stroke-width:1;stroke-dasharray:3 2}\n"
    ".detail-label{fill:#333}\n"
    ".outside *{stroke:#d8001c}\n"
    ".outside .runway,.outside .vor-dot,.outside .ndb-dot,.outside .atis,.outside .ils-shaded,"
    ".outside .om,.outside .mm,.outside .im,.outside .rose-arrow{fill:#d8001c}\n"
    ".outside-text{font-size:11px;fill:#d8001c;font-weight:bold}\n";

std::string header(double page_width, double height, const std::string& title) {
    const std::string h = num(height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           num(page_width) + "\" height=\"" + h + "\" viewBox=\"0 0 " + num(page_width) + " " + h +
           "\">\n<title>" + xml_text(title) + "</title>\n<style type=\"text/css\"><![CDATA[\n" +
           style_sheet + "]]></style>\n<rect x=\"0\" y=\"0\" width=\"" + num(page_width) +
           "\" height=\"" + h + "\" fill=\"#fff\"/>\n";
}

// The area that the detail panel shows, outlined on the overview, and its label; only
// the label on the labels' pass (shapes null).
void draw_detail_area(std::string* shapes, Layout& layout, const View& v, const View& detail) {
    const XY nw = project(v, unproject(detail, {detail.frame.x0, detail.frame.y0}));
    const XY se = project(v, unproject(detail, {detail.frame.x1, detail.frame.y1}));
    if (shapes) *shapes += rect({nw.x, nw.y, se.x, se.y}, "detail-area");
    fixed_label(layout, {{"detail"}, "detail-label", 10.5}, {nw.x + 2, se.y + 2});
}

// The labels of the airports, runways, stations, ATIS and markers, on either pass, in
// the order of their worth where there is no room for all: airports first, then VOR,
// ILS and NDB, then the runways' numbers, ATIS and markers.
void lay_out_object_labels(Layout& layout, const Chart& chart, const View& v, bool brief) {
    for (const ChartAirport& a : chart.airports) {
        const std::string name = airport_name(chart, a);
        if (!name.empty())
            place_label(layout, {{name}, "airport-label", 13, true}, project(v, a.at), 12, 180);
    }
    for (const RecordKind kind : {RecordKind::vor, RecordKind::ils, RecordKind::ndb})
        for (const ChartStation& s : chart.stations)
            if (s.kind == kind) label_station(layout, v, chart, s);
    if (!brief) {
        for (const ChartRunway& r : chart.runways)
            label_runway(layout, v, r);
        for (const ChartAtis& a : chart.atis)
            place_label(layout, {{joined("ATIS", atis_frequency(chart, a))}, "atis-label", 10.5},
                        project(v, a.at), 5, 135);
        for (const ChartMarker& m : chart.markers)
            place_label(layout, {{record_keyword(m.kind)}, "marker-label", 9.5}, project(v, m.at),
                        7, 90);
    }
}

// Draws the map's objects and then its labels over them. With a detail panel below,
// the overview leaves out the roses and the small labels. Gives the grid's steps.
std::string map_body(ViewOut& view, const Chart& chart, const View& v, const Extent& bounds,
                     const View* detail) {
    const bool brief = detail != nullptr;
    Layout layout = layout_of(v.frame);
    std::string& out = view.text;
    const std::string grid = draw_grid(&out, layout, v);
    draw_bounds(&out, layout, v, bounds);
    if (detail) draw_detail_area(&out, layout, v, *detail);
    for (const ChartStation& s : chart.stations) {
        if (s.kind == RecordKind::ils) draw_feather(out, layout, v, chart, s);
        pass_on(view);
    }
    for (const ChartRunway& r : chart.runways) {
        draw_runway(out, layout, v, chart, r);
        pass_on(view);
    }
    for (const ChartStation& s : chart.stations) {
        draw_station(out, layout, v, chart, s, brief);
        pass_on(view);
    }
    const double marker_half = marker_half_length(v);
    for (const ChartMarker& m : chart.markers) {
        const XY c = project(v, m.at);
        std::string drawing;
        marker_symbol(drawing, c, m.kind, m.course, marker_half);
        out += titled(marker_title(m), drawing, outside(chart, m.at));
        occupy(layout, c, std::max(marker_half * 6 / marker_largest, 2.0));
        pass_on(view);
    }
    for (const ChartAirport& a : chart.airports) {
        const XY c = project(v, a.at);
        const std::string name = airport_name(chart, a);
        std::string drawing;
        airport_symbol(drawing, c);
        out += titled(name.empty() ? "airport" : "airport " + name, drawing, outside(chart, a.at));
        occupy(layout, c, 10);
        pass_on(view);
    }
    for (const ChartAtis& a : chart.atis) {
        const XY c = project(v, a.at);
        const std::string frequency = atis_frequency(chart, a);
        out += titled(joined("ATIS", frequency.empty() ? "" : frequency + " MHz"),
                      circle(c, 2.5, "atis"), outside(chart, a.at));
        occupy(layout, c, 3);
        pass_on(view);
    }
    lay_out_object_labels(layout, chart, v, brief);

    // The second pass: the same labels, in the same order, written where they were put.
    layout.labels = &view;
    draw_grid(nullptr, layout, v);
    draw_bounds(nullptr, layout, v, bounds);
    if (detail) draw_detail_area(nullptr, layout, v, *detail);
    lay_out_object_labels(layout, chart, v, brief);
    return grid;
}

// Below a panel: its scale bars and how it is drawn.
std::string strip(const View& v, const std::string& grid) {
    std::string out;
    const double y = v.frame.y1 + 28;
    scale_bar(out, {v.frame.x0 + 8, y}, 1000.0 * v.scale, "km");
    scale_bar(out, {v.frame.x0 + 8, y + 30}, metres_per_nautical_mile * v.scale, "NM");
    const std::string latitude = minutes_text(std::llround(v.centre.lat * 60), true, false);
    out +=
        text_at({v.frame.x1, y + 34},
                "North up  \xB7  equirectangular, true to scale at " + latitude + "  \xB7  " + grid,
                "note", "end");
    return out;
}

// A map in its frame, cut to it; the frame's clip path has the given id.
void panel(ViewOut& view, const Chart& chart, const View& v, const Extent& bounds,
           const View* detail, const std::string& id, const std::string& heading) {
    std::string& out = view.text;
    out += "<defs><clipPath id=\"" + id + "\">" + rect(v.frame, "paper") + "</clipPath></defs>\n" +
           rect(v.frame, "paper");
    out += "<g clip-path=\"url(#" + id + ")\">\n";
    const std::string grid = map_body(view, chart, v, bounds, detail);
    out += "</g>\n";
    out += rect(v.frame, "frame");
    if (!heading.empty()) out += text_at({v.frame.x0, v.frame.y0 - 7}, heading, "heading");
    out += strip(v, grid);
}

} // namespace

bool set_airport_box(const BglImage& image, const std::string& name, MapOptions& options) {
    const auto folded = [](std::string text) {
        for (char& c : text)
            c = c == '_' ? ' ' : c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        return text;
    };
    const std::string wanted = folded(name);
    if (wanted.empty()) return false;
    bool found = false;
    Point at;
    for (const RecordSpot& spot : image.records) {
        if (spot.kind != RecordKind::airport) continue;
        const Record r = record_at(image, spot);
        const AirportValues* v = std::get_if<AirportValues>(&r.values);
        if (!v) continue;
        const std::string airport = folded(shown_text(v->name));
        const bool exact = airport == wanted;
        if (exact || (!found && airport.find(wanted) != std::string::npos)) {
            found = true;
            at = {full_degrees(v->latitude, true), full_degrees(v->longitude, false)};
            if (exact) break;
        }
    }
    if (!found) return false;
    const double lat_reach = airport_reach / metres_per_degree;
    const double lon_reach = std::min(lat_reach / cos_latitude(at.lat), 179.0);
    const double lon = unwrapped(at.lon, -180.0);
    options.has_box = true;
    options.south = std::max(at.lat - lat_reach, -90.0);
    options.north = std::min(at.lat + lat_reach, 90.0);
    options.west = unwrapped(lon - lon_reach, -180.0);
    options.east = unwrapped(lon + lon_reach, -180.0);
    return true;
}

void write_svg_map(const BglImage& image, ViewOut& view, const MapOptions& options) {
    const double page_width = std::clamp(options.width, least_map_width, largest_map_width);
    const double tall = page_height_factor(page_width);
    Extent box;
    if (options.has_box)
        box = box_extent(options.south, options.west, options.north, options.east, {});
    Chart chart = chart_of(image, options.has_box ? &box : nullptr);
    const Extent data = data_extent(chart);
    chart.bounds = bounds_extent(image, data);
    const Extent& bounds = chart.bounds;
    const bool fitted = !options.has_box && fits_bounds(data, bounds);
    Extent shown = data;
    if (options.has_box)
        shown = box_extent(options.south, options.west, options.north, options.east, data);
    else if (fitted)
        include(shown, bounds);
    // Bounds near enough to be fitted may still leave the data a dot: then a second
    // panel shows the data alone.
    const bool detailed =
        !data.empty &&
        extent_size(shown) > detail_ratio * std::max(extent_size(data), minimum_extent);
    const double top = title_height + (detailed ? heading_height : 0.0);
    const View overview =
        view_of(shown, top, (detailed ? overview_height : max_frame_height) * tall, page_width);
    View detail;
    if (detailed)
        detail = view_of(data, overview.frame.y1 + strip_height + heading_height,
                         detail_height * tall, page_width);
    const View& last = detailed ? detail : overview;
    const double height = last.frame.y1 + strip_height;

    const std::string title = title_of(image, options.file_name);
    std::string& out = view.text;
    out += header(page_width, height, title);
    panel(view, chart, overview, bounds, detailed ? &detail : nullptr, "overview",
          detailed ? "Overview" : "");
    if (detailed) panel(view, chart, detail, bounds, nullptr, "detail", "Detail");
    if (!data.empty) legend(out, {last.frame.x1 - 500, last.frame.y1 + 28}, count_outside(chart));
    out += text_at({page_margin, 30}, title, "title");
    out += text_at({page_margin, 50}, contents_text(chart), "subtitle");
    out +=
        text_at({page_width - page_margin, 50},
                bounds_text(bounds, fitted || bounds.empty || options.has_box), "subtitle", "end");
    if (!image.problems.empty())
        out += text_at({page_width - page_margin, 30},
                       counted(image.problems.size(), "problem", "problems") +
                           " reading the file: the map shows what was read",
                       "problem", "end");
    if (data.empty)
        out += text_at({(overview.frame.x0 + overview.frame.x1) / 2,
                        (overview.frame.y0 + overview.frame.y1) / 2},
                       "no airports, runways or radio aids in this file", "subtitle", "middle");
    out += "</svg>\n";
}
