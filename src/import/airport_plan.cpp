#include "import/airport_plan.h"

#include "format/runway_block.h"
#include "format/units.h"
#include "import/read_problems.h"
#include "import/script_lines.h"

#include <cmath>

namespace {

constexpr long lowest_com = 11800;  // 118.00 MHz
constexpr long highest_com = 13699; // 136.99 MHz
constexpr long longest_field_ft = (1L << (runway_length_field.bits - 1)) - 1;
static_assert(runway_width_field.bits == runway_length_field.bits);

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The runway number of the heading; north is the highest.
int number_of_heading(double heading_deg) {
    const int number = static_cast<int>(std::lround(heading_deg / degrees_per_runway_number)) %
                       highest_runway_number;
    return number == 0 ? highest_runway_number : number;
}

// How far a runway's number may point from its true heading: the magnetic variation,
// which passes 30 degrees only near the magnetic poles, and the half of a number's ten
// degrees that its rounding leaves.
constexpr double largest_number_offset_deg = 35.0;

// The angle between the number's direction and the heading, 0 to 180 degrees.
double offset_of_number(int number, double heading_deg) {
    return std::fabs(std::remainder(number * degrees_per_runway_number - heading_deg, 360.0));
}

bool agrees_with_heading(int number, double heading_deg) {
    return offset_of_number(number, heading_deg) <= largest_number_offset_deg;
}

void join_note(RunwayPlan& plan, const std::string& text) {
    plan.note += (plan.note.empty() ? "" : "; ") + text;
}

// A note quotes what the data writes as an excerpt: the script's comments hold no raw
// byte of the data.
void number_from_heading(RunwayPlan& plan, const std::string& written, const std::string& why) {
    const int number = number_of_heading(plan.heading_deg);
    plan.note = "number " + std::to_string(number) + " from the heading, the data gives \"" +
                data_excerpt(written) + "\"" + why;
    plan.number_byte = number;
}

// Three digits are a number written with a leading zero ("015" for 15) or a heading in
// degrees ("175" for 18): the reading that agrees with the runway's true heading, the
// nearer one when both do; 0 when neither does.
int number_of_three_digits(const std::string& digits, double heading_deg) {
    const int value = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    int best = 0;
    if (digits[0] == '0' && is_runway_number(value) && agrees_with_heading(value, heading_deg))
        best = value;
    if (value <= 360) {
        const int of_heading = number_of_heading(value);
        if (agrees_with_heading(of_heading, heading_deg) &&
            (best == 0 ||
             offset_of_number(of_heading, heading_deg) < offset_of_number(best, heading_deg)))
            best = of_heading;
    }
    return best;
}

void read_number(RunwayPlan& plan, const std::string& written) {
    std::size_t digits = 0;
    while (digits < written.size() && is_digit(written[digits]))
        ++digits;
    const std::string letter = written.substr(digits);
    int number = 0;
    if (digits == 1 || digits == 2) {
        for (std::size_t k = 0; k < digits; ++k)
            number = number * 10 + (written[k] - '0');
        if (!is_runway_number(number)) {
            number_from_heading(plan, written, "");
            return;
        }
    } else if (digits == 3) {
        number = number_of_three_digits(written.substr(0, 3), plan.heading_deg);
        if (number == 0) {
            number_from_heading(plan, written,
                                ", which agrees with the true heading " +
                                    real_text(plan.heading_deg, 2) +
                                    " neither as a number nor as a heading");
            return;
        }
        plan.note = "\"" + data_excerpt(written.substr(0, 3)) + "\" read as number " +
                    std::to_string(number) + ", as the true heading " +
                    real_text(plan.heading_deg, 2) + " agrees";
    } else {
        number_from_heading(plan, written, "");
        return;
    }
    const RunwaySide side =
        letter.size() == 1 ? runway_side_of_letter(letter[0]) : RunwaySide::none;
    plan.number_byte = number + runway_side_value(side);
    if (side == RunwaySide::none && !letter.empty())
        join_note(plan, "the letter \"" + data_excerpt(letter) + "\" of " + data_excerpt(written) +
                            " has no place in the field");
}

bool is_frequency_of(const AirportFrequency& frequency, int code) {
    return frequency.code == code;
}

void choose_com(AirportPlan& plan) {
    for (const int code : {static_cast<int>(apt_tower), static_cast<int>(apt_unicom)}) {
        for (const AirportFrequency& frequency : plan.airport->frequencies) {
            if (!is_frequency_of(frequency, code)) continue;
            if (frequency.ten_khz >= lowest_com && frequency.ten_khz <= highest_com) {
                plan.com = &frequency;
                return;
            }
            if (plan.com_fault.empty())
                plan.com_fault = "the " + std::string(code == apt_tower ? "tower" : "unicom") +
                                 " frequency " + std::to_string(frequency.ten_khz) +
                                 " is outside 118.00 to 136.99 MHz";
        }
    }
}

// The two ILS with different frequencies that come first in the data, of those with a
// glide slope within part_reach_nm.
void choose_nav(AirportPlan& plan, const IlsByAirport& ils) {
    plan.nav[0] = plan.nav[1] = nullptr;
    const auto found = ils.find(plan.airport->icao);
    if (found == ils.end()) return;
    for (const IlsStation* station : found->second) {
        if (station->glide_slope == nullptr ||
            distance_m(plan.reference, position_of(*station->localizer)) >
                part_reach_nm * metres_per_nautical_mile)
            continue;
        if (plan.nav[0] == nullptr) {
            plan.nav[0] = station;
        } else if (station->localizer->frequency != plan.nav[0]->localizer->frequency) {
            plan.nav[1] = station;
            return;
        }
    }
}

} // namespace

// The longitudes are taken relative to the first end's, so that an airport on the 180th
// meridian stays together.
GeoPoint airport_reference(const Airport& airport) {
    const double base = airport.runways[0].ends[0].longitude;
    double south = 90, north = -90, west = 360, east = -360;
    for (const LandRunway& runway : airport.runways) {
        for (const DataRunwayEnd& end : runway.ends) {
            const double lon = base + normal_longitude(end.longitude - base);
            south = std::fmin(south, end.latitude);
            north = std::fmax(north, end.latitude);
            west = std::fmin(west, lon);
            east = std::fmax(east, lon);
        }
    }
    return GeoPoint{(south + north) / 2, normal_longitude((west + east) / 2)};
}

long feet_of_metres(double metres) {
    return std::lround(metres / metres_per_foot);
}

long metres_of_feet(double feet) {
    return std::lround(feet * metres_per_foot);
}

std::string packed_digits(long hundredths) {
    const long digits = hundredths % 10000;
    std::string text = std::to_string(digits);
    return std::string(4 - text.size(), '0') + text;
}

RunwayPlan plan_runway(const LandRunway& runway) {
    RunwayPlan plan{};
    plan.runway = &runway;
    const GeoPoint first{runway.ends[0].latitude, runway.ends[0].longitude};
    const GeoPoint second{runway.ends[1].latitude, runway.ends[1].longitude};
    plan.centre = midpoint(first, second);
    plan.heading_deg = bearing_deg(first, second);
    plan.length_ft = feet_of_metres(distance_m(first, second));
    plan.width_ft = feet_of_metres(runway.width_m);
    read_number(plan, runway.ends[0].number);
    if (plan.length_ft == 0)
        plan.fault = "both its ends are at one place";
    else if (plan.length_ft > longest_field_ft)
        plan.fault =
            "its length of " + std::to_string(plan.length_ft) + " ft is more than the field holds";
    else if (plan.width_ft < 0 || plan.width_ft > longest_field_ft)
        plan.fault =
            "its width of " + std::to_string(plan.width_ft) + " ft is not one the field holds";
    return plan;
}

IlsByAirport ils_by_airport(const Stations& stations) {
    IlsByAirport by_airport;
    for (const IlsStation& ils : stations.ils)
        by_airport[ils.airport].push_back(&ils);
    return by_airport;
}

AirportPlan plan_airport(const Airport& airport, const IlsByAirport& ils) {
    AirportPlan plan{};
    plan.airport = &airport;
    plan.reference = airport_reference(airport);
    plan.elevation_m = airport.elevation_ft * metres_per_foot;
    for (const LandRunway& runway : airport.runways) {
        plan.runways.push_back(plan_runway(runway));
        const RunwayPlan& made = plan.runways.back();
        if (!made.fault.empty()) continue;
        ++plan.runways_written;
        if (made.length_ft > plan.longest_ft) {
            plan.longest_ft = made.length_ft;
            plan.heading_deg = made.heading_deg;
        }
    }
    choose_com(plan);
    choose_nav(plan, ils);
    return plan;
}
