#include "directives/radio_checks.h"

#include "fields/coordinates.h"
#include "fields/geodesy.h"
#include "fields/real_text.h"
#include "format/beacon_records.h"
#include "format/directive_table.h"
#include "format/nav_records.h"
#include "format/record_decoding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

enum class RadioKind { vor, ils, ndb };

const char* kind_keyword(RadioKind kind) {
    return first_row_of(kind == RadioKind::vor   ? Directive::vor
                        : kind == RadioKind::ils ? Directive::ils
                                                 : Directive::ndb)
        .keyword;
}

// What the checks need of a VOR, ILS or NDB record.
struct Radio {
    RadioKind kind;
    int frequency; // the NAV channel, or for an NDB its packed kHz and its tenths above them
    double latitude;
    double longitude;
    double range_m;
    std::string ident; // up to the first zero byte
    SourcePlace place;
};

// NDB frequencies are keyed above the NAV channels, so that one number tells both.
constexpr int ndb_frequency_base = 1 << 8;
static_assert(nav_channel_count <= ndb_frequency_base);

// An NDB's frequency: its packed kHz above the tenths' byte.
int ndb_frequency(const NdbValues& n) {
    return ndb_frequency_base + (static_cast<int>(n.khz) << 8) + n.tenths;
}

bool is_ndb_frequency(int frequency) {
    return frequency >= ndb_frequency_base;
}

std::string frequency_text(int frequency) {
    char text[32];
    if (!is_ndb_frequency(frequency)) {
        const long long hundredths = channel_hundredths(frequency);
        std::snprintf(text, sizeof text, "%lld.%02lld MHz", hundredths / 100, hundredths % 100);
    } else {
        const int packed = (frequency - ndb_frequency_base) >> 8;
        std::snprintf(text, sizeof text, "%X.%d kHz", static_cast<unsigned>(packed),
                      (frequency - ndb_frequency_base) & 0xFF);
    }
    return text;
}

template <std::size_t width>
std::string ident_text(const std::array<char, width>& field) {
    std::string text(field.data(), std::find(field.begin(), field.end(), '\0'));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

Radio radio_at(RadioKind kind, int frequency, std::uint8_t range, std::string ident,
               const SceneryRecord& record, SourcePlace place) {
    RecordPosition position{};
    position_of(record, &position);
    const GeoPoint degrees = degrees_of(position);
    return {kind,
            frequency,
            degrees.latitude,
            degrees.longitude,
            range * station_range_unit_m,
            std::move(ident),
            place};
}

// The radios in script order; an NDB without a frequency sends nothing to compare.
std::vector<Radio> radios_of(const std::vector<SceneryRecord>& records) {
    std::vector<Radio> radios;
    radios.reserve(records.size());
    for (const SceneryRecord& record : records) {
        if (const auto* s = std::get_if<StationValues>(&record))
            radios.push_back(radio_at(s->ils ? RadioKind::ils : RadioKind::vor, s->channel,
                                      s->range, ident_text(s->ident), record, s->place));
        else if (const auto* n = std::get_if<NdbValues>(&record);
                 n != nullptr && !is_no_ndb_frequency(n->khz, n->tenths))
            radios.push_back(radio_at(RadioKind::ndb, ndb_frequency(*n), n->range,
                                      ident_text(n->ident), record, n->place));
    }
    return radios;
}

// Two localizers, or two locator NDBs, of one airport: they share a frequency, and an
// ident as often, by design.
bool one_airports(const Radio& a, const Radio& b, double distance) {
    if (a.kind != b.kind) return false;
    return (a.kind == RadioKind::ils && distance <= one_airport_localizers_m) ||
           (a.kind == RadioKind::ndb && distance <= one_airport_locators_m);
}

// One frequency with overlapping ranges; one kind and ident, each within the other's
// range.
enum class Rule { frequency, ident };

bool clash(Rule rule, const Radio& a, const Radio& b, double distance) {
    if (a.range_m <= 0 || b.range_m <= 0 || one_airports(a, b, distance)) return false;
    if (rule == Rule::frequency) return distance < a.range_m + b.range_m;
    // The same frequency as well: the first rule speaks of it.
    return a.frequency != b.frequency && distance < std::min(a.range_m, b.range_m);
}

// The other station a radio is reported against: the nearest earlier one it clashes
// with, so that a crowd of them gives one warning for each, not one for each pair.
struct Clash {
    std::size_t other = 0;
    double distance = -1; // none
};

// A radio's group (its frequency, or its kind and ident) and latitude, to sort by:
// plain numbers, compared without a look at the radio.
struct SortKey {
    std::uint64_t group;
    double latitude;
    double longitude;
    std::size_t index;
};

// A station is compared with at most this many of its group that follow it in latitude
// (then longitude), so that the checks take time in proportion to the stations: only a
// script made to crowd more stations of one frequency or ident into a band of latitude
// than this, within reach of each other, has a pair passed over, and most of them
// still warn against the others.
constexpr std::size_t compared_neighbours = 256;

// The kind and the ident's length above its bytes: one number for each kind and ident.
static_assert(station_ident_width <= 5 && ndb_ident_width <= 5);
std::uint64_t ident_group(const Radio& r) {
    std::uint64_t bytes = 0;
    for (const char c : r.ident)
        bytes = (bytes << 8) | static_cast<unsigned char>(c);
    const std::uint64_t kind_and_length =
        static_cast<std::uint64_t>(r.kind) << 4 | static_cast<std::uint64_t>(r.ident.size());
    return kind_and_length << 40 | bytes;
}

// The radios of each group (one frequency, or one kind and ident), sorted by latitude,
// are swept: a degree of latitude apart is at least a degree of a great circle, and no
// clash reaches beyond the two ranges, so each is compared only with those that near.
std::vector<Clash> clashes(Rule rule, const std::vector<Radio>& radios) {
    std::vector<SortKey> order(radios.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Radio& r = radios[i];
        order[i] = {rule == Rule::frequency ? static_cast<std::uint64_t>(r.frequency)
                                            : ident_group(r),
                    r.latitude, r.longitude, i};
    }
    std::sort(order.begin(), order.end(), [](const SortKey& a, const SortKey& b) {
        if (a.group != b.group) return a.group < b.group;
        return a.latitude != b.latitude ? a.latitude < b.latitude : a.longitude < b.longitude;
    });
    std::vector<Clash> found(radios.size());
    std::size_t first = 0;
    while (first < order.size()) {
        std::size_t end = first + 1;
        double widest = radios[order[first].index].range_m;
        while (end < order.size() && order[end].group == order[first].group) {
            widest = std::max(widest, radios[order[end].index].range_m);
            ++end;
        }
        for (std::size_t i = first; i < end; ++i) {
            const Radio& a = radios[order[i].index];
            const double reach = rule == Rule::frequency ? a.range_m + widest : a.range_m;
            const std::size_t last = std::min(end, i + 1 + compared_neighbours);
            for (std::size_t j = i + 1; j < last; ++j) {
                const Radio& b = radios[order[j].index];
                if ((b.latitude - a.latitude) * metres_per_degree >= reach) break;
                const double distance =
                    distance_m({a.latitude, a.longitude}, {b.latitude, b.longitude});
                if (!clash(rule, a, b, distance)) continue;
                const std::size_t earlier = std::min(order[i].index, order[j].index);
                Clash& c = found[std::max(order[i].index, order[j].index)];
                if (c.distance < 0 || distance < c.distance ||
                    (distance == c.distance && earlier < c.other))
                    c = {earlier, distance};
            }
        }
        first = end;
    }
    return found;
}

std::string km_text(double metres) {
    char text[real_text_capacity];
    format_fixed(text, metres / 1000.0, 1, 0);
    return text;
}

// The distance in whole units of the range field: ranges within it keep the two apart.
long range_units_within(double metres) {
    return static_cast<long>(std::floor(metres / station_range_unit_m));
}

std::string range_unit_text() {
    return "units of " + std::to_string(std::lround(station_range_unit_m)) + " m";
}

std::string station_text(const Radio& r) {
    std::string text = kind_keyword(r.kind);
    if (!r.ident.empty()) text += " " + r.ident;
    return text;
}

std::string place_text(SourcePlace place) {
    return "line " + std::to_string(place.line) + ":" + std::to_string(place.column);
}

long range_units_of(const Radio& r) {
    return std::lround(r.range_m / station_range_unit_m);
}

ScriptPlace script_place(SourcePlace place) {
    return ScriptPlace{static_cast<std::uint64_t>(place.line),
                       static_cast<std::uint64_t>(place.column)};
}

// How to mend a pair: a different frequency or ident, or ranges that keep them apart;
// two at one place keep apart with no range, and one of them is most likely written
// twice.
std::string mend_text(const char* what, const std::string& ranges, double distance) {
    const long within = range_units_within(distance);
    if (within == 0) return std::string("give one a different ") + what + ", or leave one out";
    return std::string("give one a different ") + what + ", or lower " + ranges + " to at most " +
           std::to_string(within) + " (the distance in " + range_unit_text() + ")";
}

void warn_shared_frequency(const Radio& r, const Radio& other, double distance,
                           Diagnostics& diagnostics) {
    const bool nav = !is_ndb_frequency(r.frequency);
    const std::string message =
        station_text(r) + " on " + frequency_text(r.frequency) + " shares its " +
        (nav ? "NAV channel" : "frequency") + " with " + station_text(other) + " at " +
        place_text(other.place) + ", " + km_text(distance) + " km away: their ranges (" +
        std::to_string(range_units_of(r)) + " and " + std::to_string(range_units_of(other)) + ", " +
        km_text(r.range_m + other.range_m) +
        " km together) overlap, and the simulator receives both where they do; " +
        mend_text("frequency", "the ranges together", distance);
    script_warning_at_place(diagnostics, WarningKind::radio, script_place(r.place), "%s",
                            message.c_str());
}

void warn_shared_ident(const Radio& r, const Radio& other, double distance,
                       Diagnostics& diagnostics) {
    const std::string message =
        station_text(r) + " on " + frequency_text(r.frequency) + " has the ident of " +
        station_text(other) + " on " + frequency_text(other.frequency) + " at " +
        place_text(other.place) + ", " + km_text(distance) +
        " km away, and each lies within the other's range (" + std::to_string(range_units_of(r)) +
        " and " + std::to_string(range_units_of(other)) +
        "): a pilot cannot tell them apart by their ident; " +
        mend_text("ident", "the range of one", distance);
    script_warning_at_place(diagnostics, WarningKind::radio, script_place(r.place), "%s",
                            message.c_str());
}

} // namespace

void check_radios(const std::vector<SceneryRecord>& records, Diagnostics& diagnostics) {
    if (!warning_wanted(diagnostics, WarningKind::radio)) return;
    const std::vector<Radio> radios = radios_of(records);
    const std::vector<Clash> by_frequency = clashes(Rule::frequency, radios);
    const std::vector<Clash> by_ident = clashes(Rule::ident, radios);
    for (std::size_t i = 0; i < radios.size(); ++i) {
        if (by_frequency[i].distance >= 0)
            warn_shared_frequency(radios[i], radios[by_frequency[i].other],
                                  by_frequency[i].distance, diagnostics);
        if (by_ident[i].distance >= 0)
            warn_shared_ident(radios[i], radios[by_ident[i].other], by_ident[i].distance,
                              diagnostics);
    }
}
