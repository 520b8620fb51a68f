#include "import/shared_ranges.h"

#include "fields/geodesy.h"
#include "format/beacon_records.h"
#include "format/nav_records.h"
#include "import/script_lines.h"
#include "import/stations.h"
#include "import/text_fit.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

enum class Kind { vor, ils, ndb };

struct Written {
    Kind kind;
    long frequency; // the NAV channel, or an NDB's kHz above them
    const NavRecord* record;
    long data_units;
    long units;
    std::string note;
};

constexpr long ndb_frequency_base = 1000;

long frequency_key(Kind kind, const NavRecord& record) {
    if (kind == Kind::ndb) return ndb_frequency_base + record.frequency;
    return static_cast<long>(nav_channel_product(static_cast<double>(record.frequency) / 100.0));
}

// The stations in the order the script writes them: VORs, ILSs, NDBs.
std::vector<Written> stations_written(const Region& region) {
    std::vector<Written> written;
    const auto add = [&](Kind kind, const NavRecord* r) {
        const long units = range_units(r->range_nm);
        written.push_back({kind, frequency_key(kind, *r), r, units, units, ""});
    };
    for (const VorStation* vor : region.vors)
        add(Kind::vor, vor->vor);
    for (const IlsStation* ils : region.ils)
        add(Kind::ils, ils->localizer);
    for (const NavRecord* ndb : region.ndbs)
        add(Kind::ndb, ndb);
    return written;
}

bool one_airports(const Written& a, const Written& b, double distance) {
    if (a.kind != b.kind) return false;
    return (a.kind == Kind::ils && distance <= one_airport_localizers_m) ||
           (a.kind == Kind::ndb && distance <= one_airport_locators_m);
}

// The distance in whole range units, a few metres short of it: the script's positions
// are rounded, and VESKAR measures between the rounded ones.
long units_within(double metres) {
    constexpr double rounding_m = 10.0;
    return std::max(0L,
                    static_cast<long>(std::floor((metres - rounding_m) / station_range_unit_m)));
}

std::string km_text(double metres) {
    return real_text(metres / 1000.0, 1);
}

std::string frequency_text(const Written& w) {
    if (w.kind == Kind::ndb) return std::to_string(w.record->frequency) + " kHz";
    return mhz_text(w.record->frequency) + " MHz";
}

std::string station_text(const Written& w) {
    return ascii_text(w.record->ident) + " (" + ascii_text(w.record->name) + ")";
}

void lower(Written& w, long units, const std::string& why) {
    if (units >= w.units) return;
    w.units = units;
    w.note = "range " + std::to_string(w.data_units) + " in the data, lowered to " +
             std::to_string(units) + ": " + why;
}

// Two on one frequency whose ranges overlap: the larger range is cut first, down to the
// smaller one, then both alike, until together they reach no further than the distance;
// one at the other's place is kept from the air (range 0), the first one written
// sending alone.
void part_shared_frequency(Written& a, Written& b, double distance) {
    const long together = a.units + b.units;
    if (a.units <= 0 || b.units <= 0 || distance >= together * station_range_unit_m) return;
    const long within = units_within(distance);
    const std::string shared = frequency_text(a) + " is also that of ";
    if (within == 0) {
        lower(b, 0, shared + station_text(a) + " at the same place");
        return;
    }
    Written& larger = a.units >= b.units ? a : b;
    Written& smaller = &larger == &a ? b : a;
    const long smaller_units = std::min(smaller.units, within / 2);
    const std::string away = ", " + km_text(distance) + " km away";
    lower(larger, within - smaller_units, shared + station_text(smaller) + away);
    lower(smaller, smaller_units, shared + station_text(larger) + away);
}

// Two of one kind and ident, each within the other's range: the smaller range lowered
// to the distance.
void part_shared_ident(Written& a, Written& b, double distance) {
    if (a.frequency == b.frequency) return;
    const long smaller = std::min(a.units, b.units);
    if (smaller <= 0 || distance >= smaller * station_range_unit_m) return;
    Written& lowered = b.units <= a.units ? b : a;
    const Written& other = &lowered == &a ? b : a;
    lower(lowered, units_within(distance),
          "the ident " + ascii_text(a.record->ident) + " is also that of " + station_text(other) +
              " on " + frequency_text(other) + ", " + km_text(distance) + " km away");
}

double distance_between(const Written& a, const Written& b) {
    return distance_m(position_of(*a.record), position_of(*b.record));
}

// Each pair within a group (sorted by key, in the order written within it); ranges are
// only lowered, so a pair kept apart stays apart.
template <class Key, class Part>
void part_groups(std::vector<Written>& written, Key key, Part part) {
    std::vector<std::size_t> order(written.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return key(written[x]) < key(written[y]);
    });
    std::size_t first = 0;
    while (first < order.size()) {
        std::size_t end = first + 1;
        while (end < order.size() && key(written[order[end]]) == key(written[order[first]]))
            ++end;
        for (std::size_t i = first; i < end; ++i)
            for (std::size_t j = i + 1; j < end; ++j) {
                Written& a = written[order[i]];
                Written& b = written[order[j]];
                const double distance = distance_between(a, b);
                if (!one_airports(a, b, distance)) part(a, b, distance);
            }
        first = end;
    }
}

} // namespace

StationRanges written_ranges(const Region& region) {
    std::vector<Written> written = stations_written(region);
    part_groups(
        written, [](const Written& w) { return w.frequency; }, part_shared_frequency);
    part_groups(
        written, [](const Written& w) { return std::tie(w.kind, w.record->ident); },
        part_shared_ident);
    StationRanges ranges;
    for (Written& w : written)
        ranges[w.record] = {w.units, std::move(w.note)};
    return ranges;
}

WrittenRange range_written(const StationRanges& ranges, const NavRecord& record) {
    const auto found = ranges.find(&record);
    if (found != ranges.end()) return found->second;
    return {range_units(record.range_nm), ""};
}
