/*
 * Turns a script into the tree of entries that the document-symbol answer shows. One pass over the
 * lines makes an entry of each line whose first token is a known keyword and files its index by
 * kind; a block is hung under the last synth at once. The rest waits until the pass is over, since
 * a station may stand above its nearest airport in the script. Then stations go under airports and
 * airports under areas, in that order, so that a parent's range is complete before it is passed
 * up.
 */
#include "lsp/outline.h"

#include "fields/coordinates.h"
#include "fields/real_text.h"
#include "fields/sine.h"
#include "format/directive_table.h"
#include "lsp/hover.h"
#include "lsp/script_view.h"
#include "lsp/text_document.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

// How many airports either side of a point's latitude are looked at for the nearest:
// all of them but where thousands share one latitude, so that the outline stays linear.
constexpr std::size_t nearest_search_limit = 256;

// An entry with a position, by its index in the outline.
struct Placed {
    std::size_t entry = 0;
    double latitude = 0.0; // degrees
    double longitude = 0.0;
    // Stays false for a directive without both a lat and a lon parameter. A runway, station or
    // marker without a position is not matched with an airport and goes to the top level.
    bool has_position = false;
    double shrink = 1.0; // an airport's: how much a degree of longitude is shorter there
};

// Token 0 is the keyword, so parameter number k of the table stands in token k. The result is
// empty when the directive has no parameter of that name or the line stops before it, and the
// callers need no check of their own.
std::string token_text(std::string_view line, const std::vector<TokenSpan>& tokens,
                       const DirectiveEntry& entry, const char* name) {
    const int k = token_of(entry.directive, name);
    if (k == 0 || static_cast<std::size_t>(k) >= tokens.size()) return "";
    const TokenSpan span = tokens[static_cast<std::size_t>(k)];
    return std::string(line.substr(span.begin, span.end - span.begin));
}

// A name as its field stores it: "_" for a blank.
std::string shown_name(std::string text) {
    // Tokens are split at blanks, so a name of several words has to be written with underscores:
    // "Long_Field" is shown as "Long Field".
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

std::string degrees_text(double degrees) {
    char text[real_text_capacity];
    format_fixed(text, degrees, 4, 0);
    return text;
}

void read_position(Placed& placed, OutlineEntry& outline_entry, std::string_view line,
                   const std::vector<TokenSpan>& tokens, const DirectiveEntry& entry) {
    const int lat = token_of(entry.directive, "lat");
    const int lon = token_of(entry.directive, "lon");
    // Without both parameters the entry keeps has_position false and an empty detail, which is
    // then left out of the answer.
    if (lat == 0 || lon == 0) return;
    const std::string latitude = token_text(line, tokens, entry, "lat");
    const std::string longitude = token_text(line, tokens, entry, "lon");
    // The parsed value is in units of which latitude_units_per_90 make 90 degrees: half that many
    // give 45.0. The longitude has its own scale.
    placed.latitude = parse_latitude(latitude.c_str()) / latitude_units_per_90 * 90.0;
    placed.longitude = parse_longitude(longitude.c_str()) / longitude_units_per_90 * 90.0;
    placed.has_position = true;
    outline_entry.detail = degrees_text(placed.latitude) + " " + degrees_text(placed.longitude);
}

// The words, without the empty ones, one blank apart.
std::string joined(std::initializer_list<std::string> words) {
    std::string text;
    // The blank goes in only when text already holds a word, so {"ILS", "", "110.3"} gives "ILS
    // 110.3", with no double blank for the missing field.
    for (const std::string& word : words)
        if (!word.empty()) text += (text.empty() ? "" : " ") + word;
    return text;
}

// Builds the name from the line's own fields, so a line still being typed gets a shorter name and
// not an error. For an area or airport without a name the result is empty, and outline_of puts the
// keyword in its place.
std::string entry_name(const DirectiveEntry& entry, std::string_view line,
                       const std::vector<TokenSpan>& tokens) {
    const std::string keyword = entry.keyword;
    auto field = [&](const char* name) { return token_text(line, tokens, entry, name); };
    switch (entry.directive) {
    case Directive::area:
    case Directive::airport:
        return shown_name(field("name"));
    case Directive::runway: {
        const int k = token_of(entry.directive, "ident");
        // Tested here because the line below needs the parameter's row as well as its text: k
        // counts from the keyword, so the row is k - 1.
        if (static_cast<std::size_t>(k) >= tokens.size()) return keyword;
        const std::string value = stored_value_text(entry.parameters[k - 1], field("ident"));
        // What stored_value_text returns is cut behind its first ": ", so that the value alone
        // follows the keyword. This line depends on that text's form: a change to the separator
        // there has to be made here too.
        return keyword + " " + value.substr(value.find(": ") + 2);
    }
    case Directive::vor:
    case Directive::ils:
    case Directive::ndb:
        return joined({keyword, field("ident"), field("freq")});
    case Directive::atis:
        return joined({keyword, field("freq")});
    case Directive::synth:
        return joined({keyword, field("level"), "row", field("row")});
    case Directive::block:
        return joined({keyword, "column", field("column")});
    case Directive::scenery:
    case Directive::lat_range:
    case Directive::marker:
        break;
    }
    return keyword;
}

OutlineKind kind_of(Directive directive) {
    switch (directive) {
    case Directive::scenery:
    case Directive::lat_range:
        return OutlineKind::scenery;
    case Directive::area:
        return OutlineKind::area;
    case Directive::airport:
        return OutlineKind::airport;
    case Directive::runway:
        return OutlineKind::runway;
    case Directive::vor:
    case Directive::ils:
    case Directive::atis:
    case Directive::ndb:
        return OutlineKind::station;
    case Directive::marker:
        return OutlineKind::marker;
    case Directive::synth:
        return OutlineKind::synth;
    case Directive::block:
        return OutlineKind::block;
    }
    // The switch names its directives one by one and has no default, so that a compiler can warn
    // of a new directive left out. This return serves a value outside the cases.
    return OutlineKind::station;
}

constexpr double radians_per_degree = 3.14159265358979323846 / 180.0;

// The square of a distance on the sphere from an airport, for comparison only: the
// longitude difference taken the short way round and shrunk as at the airport's
// latitude.
double distance_measure(const Placed& airport, const Placed& point) {
    double east = std::abs(airport.longitude - point.longitude);
    // Longitudes 179 and -179 differ by 358, which becomes 2: the points lie on either side of the
    // date line.
    if (east > 180.0) east = 360.0 - east;
    const double north = airport.latitude - point.latitude;
    // The north part is added unshrunk, so the measure is at least north squared. The early stops
    // in nearest_airport rest on that.
    return north * north + east * airport.shrink * east * airport.shrink;
}

// The airport nearest to the point, from the airports' indices sorted by latitude; -1
// when there is none.
long nearest_airport(const std::vector<Placed>& airports, const std::vector<std::size_t>& order,
                     const Placed& point) {
    // The binary search needs order sorted by this same latitude, ascending. It holds indices into
    // airports, not into the outline's entries.
    const auto by_latitude = [&](std::size_t k, double latitude) {
        return airports[k].latitude < latitude;
    };
    // The first airport at or north of the point's latitude. The search runs from here northward
    // and then southward, so the likeliest airports come first and the bound gets tight early.
    const auto middle =
        std::lower_bound(order.begin(), order.end(), point.latitude, by_latitude) - order.begin();
    long best = -1;
    double best_measure = 0.0;
    auto consider = [&](std::size_t k) {
        const double measure = distance_measure(airports[k], point);
        // The strict comparison keeps the airport met first when two are equally near, which makes
        // the result the same on each run.
        if (best < 0 || measure < best_measure) {
            best = static_cast<long>(k);
            best_measure = measure;
        }
    };
    const auto count = static_cast<long>(order.size());
    for (long k = middle, looked = 0; k < count && looked < static_cast<long>(nearest_search_limit);
         ++k, ++looked) {
        const double north = airports[order[static_cast<std::size_t>(k)]].latitude - point.latitude;
        // Latitudes only move away from the point in this direction, so once the north part alone
        // exceeds the best measure, no later airport can be nearer. With a best measure of 4, an
        // airport 3 degrees north (9) ends the loop.
        if (best >= 0 && north * north > best_measure) break;
        consider(order[static_cast<std::size_t>(k)]);
    }
    // The southward walk starts one below middle, so that no airport is looked at twice, and keeps
    // the best found so far as its bound. The count of airports looked at starts again for this
    // side.
    for (long k = middle - 1, looked = 0;
         k >= 0 && looked < static_cast<long>(nearest_search_limit); --k, ++looked) {
        const double north = airports[order[static_cast<std::size_t>(k)]].latitude - point.latitude;
        if (best >= 0 && north * north > best_measure) break;
        consider(order[static_cast<std::size_t>(k)]);
    }
    return best;
}

void take_in(Outline& outline, std::size_t parent_index, std::size_t child_index) {
    OutlineEntry& parent = outline.entries[parent_index];
    const OutlineEntry& child = outline.entries[child_index];
    if (child.last_line > parent.last_line ||
        (child.last_line == parent.last_line && child.last_end > parent.last_end)) {
        parent.last_line = child.last_line;
        parent.last_end = child.last_end;
    }
    if (child.first_line < parent.first_line ||
        (child.first_line == parent.first_line && child.first_begin < parent.first_begin)) {
        parent.first_line = child.first_line;
        parent.first_begin = child.first_begin;
    }
    parent.children.push_back(static_cast<std::uint32_t>(child_index));
}

} // namespace

Outline outline_of(std::string_view text) {
    Outline outline;
    std::vector<Placed> airports;
    // The number is a place in areas, not in the outline's entries; areas then gives the entry.
    std::vector<long> airport_area; // the area each airport follows, -1 for none
    std::vector<std::size_t> areas;
    std::vector<Placed> beside; // runways, stations and markers
    std::vector<std::size_t> synths;
    std::size_t start = 0;
    for (std::size_t number = 0;; ++number) {
        std::string_view line = line_at(text, start);
        // A byte-order mark is read past at the start of the script only.
        std::int64_t units_before = 0;
        if (number == 0 && line.starts_with(byte_order_mark)) {
            // The mark is three bytes but one UTF-16 unit. It is cut off so that the keyword is
            // recognised, and the unit is added again to the line's columns.
            line.remove_prefix(byte_order_mark.size());
            units_before = 1;
        }
        const std::vector<TokenSpan> tokens = tokens_of_line(line);
        const DirectiveEntry* entry =
            tokens.empty() ? nullptr
                           : directive_of_keyword(
                                 line.substr(tokens[0].begin, tokens[0].end - tokens[0].begin));
        if (entry != nullptr) {
            const std::size_t index = outline.entries.size();
            const std::int64_t begin = units_before + utf16_units(line.substr(0, tokens[0].begin));
            const std::int64_t end = units_before + utf16_units(line.substr(0, tokens.back().end));
            // The range under first_line to last_end starts out as the line's own span; take_in
            // widens it.
            outline.entries.push_back(OutlineEntry{entry_name(*entry, line, tokens),
                                                   "",
                                                   kind_of(entry->directive),
                                                   number,
                                                   begin,
                                                   end,
                                                   number,
                                                   begin,
                                                   number,
                                                   end,
                                                   {}});
            OutlineEntry& added = outline.entries.back();
            if (added.name.empty()) added.name = entry->keyword;
            Placed placed;
            placed.entry = index;
            read_position(placed, added, line, tokens, *entry);
            switch (entry->directive) {
            case Directive::area:
                areas.push_back(index);
                break;
            case Directive::airport:
                airports.push_back(placed);
                // Before the first area this is 0 - 1 = -1, so the airport goes to the top level.
                airport_area.push_back(static_cast<long>(areas.size()) - 1);
                break;
            case Directive::runway:
            case Directive::vor:
            case Directive::ils:
            case Directive::atis:
            case Directive::ndb:
            case Directive::marker:
                beside.push_back(placed);
                break;
            case Directive::synth:
                synths.push_back(index);
                // A synth can go to the top list at once, as nothing takes it in; its blocks still
                // widen its entry later.
                outline.top.push_back(static_cast<std::uint32_t>(index));
                break;
            case Directive::block:
                if (synths.empty())
                    outline.top.push_back(static_cast<std::uint32_t>(index));
                else
                    take_in(outline, synths.back(), index);
                break;
            case Directive::scenery:
            case Directive::lat_range:
                outline.top.push_back(static_cast<std::uint32_t>(index));
                break;
            }
        }
        // The line's end is found by its address, so line has to stay a view into text; removing
        // the mark from its front does not move the end.
        const auto end = static_cast<std::size_t>(line.data() + line.size() - text.data());
        if (end == text.size()) break;
        // "\r\n" is one break and is stepped over whole, otherwise the "\n" would count as a
        // further line and shift all later line numbers. A text that ends in a break gets one
        // last, empty line.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    // The sine of 90 degrees less the latitude is the latitude's cosine: at 60 degrees it is the
    // sine of 30, 0.5, so a degree of longitude is half as long there as at the equator.
    for (Placed& airport : airports)
        airport.shrink = sine((90.0 - airport.latitude) * radians_per_degree);
    std::vector<std::size_t> order(airports.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    // Airports of equal latitude stay in the order of their lines.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return airports[a].latitude < airports[b].latitude;
    });
    // In the order of the lines, so that each airport's entries are in that order too.
    for (const Placed& item : beside) {
        const long nearest = item.has_position ? nearest_airport(airports, order, item) : -1;
        if (nearest < 0)
            outline.top.push_back(static_cast<std::uint32_t>(item.entry));
        else
            take_in(outline, airports[static_cast<std::size_t>(nearest)].entry, item.entry);
    }
    // Runs after the stations are placed, so that an area's range takes in its airports' widened
    // ranges.
    for (std::size_t k = 0; k < airports.size(); ++k) {
        if (airport_area[k] < 0)
            outline.top.push_back(static_cast<std::uint32_t>(airports[k].entry));
        else
            take_in(outline, areas[static_cast<std::size_t>(airport_area[k])], airports[k].entry);
    }
    for (const std::size_t area : areas)
        outline.top.push_back(static_cast<std::uint32_t>(area));
    // The list was filled kind by kind, so the order of the lines is restored here. A line makes
    // at most one entry, so no two compare equal.
    std::stable_sort(outline.top.begin(), outline.top.end(), [&](std::uint32_t a, std::uint32_t b) {
        return outline.entries[a].line < outline.entries[b].line;
    });
    return outline;
}
