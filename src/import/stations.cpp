#include "import/stations.h"

#include "fields/geodesy.h"
#include "format/beacon_records.h"
#include "format/nav_records.h"

#include <cmath>
#include <numbers>
#include <unordered_map>

namespace {

constexpr double lowest_glide_slope_deg = 0.0;
// The stored value is 2^17 times the sine in 16 bits: from 30 degrees it no longer fits.
constexpr double highest_glide_slope_deg = 30.0;

// The channel of a frequency on the grid, or -1 with the fault.
int channel_of(long hundredths, std::string* fault) {
    const long long highest = channel_hundredths(nav_channel_count - 1);
    if (hundredths <= 0) {
        *fault = "it has no frequency in the data";
        return -1;
    }
    if (hundredths < first_channel_hundredths || hundredths > highest) {
        *fault = mhz_text(hundredths) + " MHz is outside 108.00 to 117.95 MHz";
        return -1;
    }
    if ((hundredths - first_channel_hundredths) % channel_step_hundredths != 0) {
        *fault = mhz_text(hundredths) + " MHz is off the 0.05 MHz grid";
        return -1;
    }
    return static_cast<int>((hundredths - first_channel_hundredths) / channel_step_hundredths);
}

// The words of a name: the first (the airport of an ILS part) and the second (its
// runway), and the last (a station's kind).
std::string word_of(const std::string& name, int n) {
    std::size_t start = 0;
    for (int k = 0; k < n; ++k) {
        start = name.find(' ', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    return name.substr(start, name.find(' ', start) - start);
}

std::string key_of(const NavRecord& record, const std::string& more) {
    return record.ident + '|' + std::to_string(record.frequency) + '|' + more;
}

std::string part_key(const NavRecord& record) {
    return key_of(record, word_of(record.name, 0) + '|' + word_of(record.name, 1));
}

bool is_ils_dme(const NavRecord& record) {
    return last_word(record.name) == "DME-ILS";
}

// The rows of each key, in the order of the data.
using RowsByKey = std::unordered_map<std::string, std::vector<const NavRecord*>>;

struct PartIndex {
    RowsByKey glide_slopes; // by part_key
    RowsByKey ils_dmes;     // by ident, frequency, airport
    RowsByKey dmes;         // by ident, frequency
    std::unordered_map<const NavRecord*, bool> used;
};

PartIndex index_parts(const NavData& data) {
    PartIndex index;
    for (const NavRecord& record : data.records) {
        if (record.code == nav_glide_slope) index.glide_slopes[part_key(record)].push_back(&record);
        if (record.code != nav_dme) continue;
        if (is_ils_dme(record))
            index.ils_dmes[key_of(record, word_of(record.name, 0))].push_back(&record);
        else
            index.dmes[key_of(record, "")].push_back(&record);
    }
    return index;
}

// The first row of the key within part_reach_nm of the station, or nullptr.
const NavRecord* part_of(const RowsByKey& rows, const std::string& key, const NavRecord& station) {
    const auto found = rows.find(key);
    if (found == rows.end()) return nullptr;
    for (const NavRecord* part : found->second)
        if (distance_m(position_of(station), position_of(*part)) <=
            part_reach_nm * metres_per_nautical_mile)
            return part;
    return nullptr;
}

// The nearest DME of the VOR's ident and frequency within dme_match_nm, not yet taken.
const NavRecord* dme_of(PartIndex& index, const NavRecord& vor) {
    const auto found = index.dmes.find(key_of(vor, ""));
    if (found == index.dmes.end()) return nullptr;
    const NavRecord* nearest = nullptr;
    double nearest_m = dme_match_nm * metres_per_nautical_mile;
    for (const NavRecord* dme : found->second) {
        const double d = distance_m(position_of(vor), position_of(*dme));
        if (d <= nearest_m && !index.used[dme]) {
            nearest = dme;
            nearest_m = d;
        }
    }
    if (nearest != nullptr) index.used[nearest] = true;
    return nearest;
}

void take_vor(Stations& stations, PartIndex& index, const NavRecord& record) {
    const std::string fault = vor_frequency_fault(record.frequency);
    if (!fault.empty()) {
        stations.left_out.push_back({&record, fault});
        return;
    }
    const NavRecord* dme = dme_of(index, record);
    stations.vors.push_back(
        {&record, dme != nullptr, dme != nullptr && last_word(dme->name) == "VORTAC"});
}

// The touchdown point: the foot of the glide-slope antenna on the localizer's course line.
GeoPoint touchdown_point(const NavRecord& localizer, const NavRecord& glide_slope) {
    const GeoPoint from = position_of(localizer), antenna = position_of(glide_slope);
    constexpr double radians_per_degree = std::numbers::pi / 180.0;
    const double off_course = (bearing_deg(from, antenna) - localizer.extra) * radians_per_degree;
    GeoPoint point =
        destination(from, localizer.extra, distance_m(from, antenna) * std::cos(off_course));
    point.longitude = normal_longitude(point.longitude);
    return point;
}

// A localizer row of an ILS (code 4) takes its glide slope; one without glide slope
// (code 5: LOC, LDA, SDF), or an ILS row whose glide slope is not in the data, is the
// localizer alone.
void take_localizer(Stations& stations, PartIndex& index, const NavRecord& record) {
    std::string fault = localizer_frequency_fault(record.frequency);
    IlsStation ils{&record,
                   nullptr,
                   nullptr,
                   0.0,
                   word_of(record.name, 0),
                   word_of(record.name, 1),
                   position_of(record),
                   record.elevation_ft,
                   {}};
    const NavRecord* glide_slope = record.code == nav_localizer && fault.empty()
                                       ? part_of(index.glide_slopes, part_key(record), record)
                                       : nullptr;
    if (glide_slope != nullptr) {
        ils.glide_slope = glide_slope;
        ils.position = touchdown_point(record, *glide_slope);
        ils.elevation_ft = glide_slope->elevation_ft;
        // The angle is the field's value above the course, in hundredths of a degree.
        ils.glide_slope_deg = std::floor(ils.glide_slope->extra / 1000.0) / 100.0;
        if (!(ils.glide_slope_deg > lowest_glide_slope_deg &&
              ils.glide_slope_deg < highest_glide_slope_deg))
            fault = "its glide slope gives no angle of 0 to 30 degrees";
    }
    if (!fault.empty()) {
        stations.left_out.push_back({&record, fault});
        return;
    }
    const NavRecord* dme = part_of(index.ils_dmes, key_of(record, ils.airport), record);
    if (dme != nullptr && !index.used[dme]) {
        ils.dme = dme;
        index.used[dme] = true;
    }
    stations.ils.push_back(ils);
}

void take_ndb(Stations& stations, const NavRecord& record) {
    const std::string fault = ndb_frequency_fault(record.frequency);
    if (!fault.empty())
        stations.left_out.push_back({&record, fault});
    else
        stations.ndbs.push_back(&record);
}

} // namespace

std::string last_word(const std::string& name) {
    const std::size_t blank = name.rfind(' ');
    return blank == std::string::npos ? name : name.substr(blank + 1);
}

std::string mhz_text(long hundredths) {
    const long whole = hundredths / 100;
    const long part = std::labs(hundredths % 100);
    return std::to_string(whole) + (part < 10 ? ".0" : ".") + std::to_string(part);
}

std::string vor_frequency_fault(long hundredths) {
    std::string fault;
    const int channel = channel_of(hundredths, &fault);
    if (channel < 0) return fault;
    if (is_localizer_channel(channel))
        return mhz_text(hundredths) + " MHz is a localizer channel (odd tenths below " +
               vor_band_text + ")";
    return "";
}

std::string localizer_frequency_fault(long hundredths) {
    std::string fault;
    const int channel = channel_of(hundredths, &fault);
    if (channel < 0) return fault;
    if (!is_localizer_channel(channel))
        return mhz_text(hundredths) + " MHz is no localizer channel (" + localizer_band_text +
               ", odd tenths)";
    return "";
}

std::string ndb_frequency_fault(long khz) {
    if (khz <= 0) return "it has no frequency in the data";
    if (khz < lowest_ndb_khz || khz > highest_ndb_khz)
        return std::to_string(khz) + " kHz is outside the NDB band (" +
               std::to_string(lowest_ndb_khz) + " to " + std::to_string(highest_ndb_khz) + " kHz)";
    return "";
}

Stations assemble_stations(const NavData& data) {
    Stations stations;
    PartIndex index = index_parts(data);
    // Localizers first, so that a DME-ILS goes to its ILS before any VOR looks for one.
    for (const NavRecord& record : data.records)
        if (record.code == nav_localizer || record.code == nav_localizer_alone)
            take_localizer(stations, index, record);
    for (const NavRecord& record : data.records) {
        switch (record.code) {
        case nav_vor:
            take_vor(stations, index, record);
            break;
        case nav_ndb:
            take_ndb(stations, record);
            break;
        case nav_outer_marker:
        case nav_middle_marker:
        case nav_inner_marker:
            stations.markers.push_back(&record);
            break;
        default:
            break;
        }
    }
    for (const NavRecord& record : data.records)
        if ((record.code == nav_dme && !index.used[&record]) || record.code == nav_dme_alone)
            stations.lone_dmes.push_back(&record);
    return stations;
}
