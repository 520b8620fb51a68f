#include "import/airport_plan.h"

#include "fields/numeric_fields.h"
#include "format/runway_block.h"
#include "format/runway_numbers.h"
#include "format/units.h"
#include "import/read_problems.h"
#include "import/script_lines.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr long lowest_com = 11800;  // 118.00 MHz
constexpr long highest_com = 13699; // 136.99 MHz
constexpr long longest_field_ft = (1L << (runway_length_field.bits - 1)) - 1;
static_assert(runway_width_field.bits == runway_length_field.bits);

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the number points within the magnetic variation of the runway's true heading.
bool agrees_with_heading(int number, const RunwayPlan& plan) {
    return runway_number_agrees(number, plan.heading_deg, plan.centre.latitude);
}

void join_note(RunwayPlan& plan, const std::string& text) {
    plan.note += (plan.note.empty() ? "" : "; ") + text;
}

// A note quotes what the data writes as an excerpt: the script's comments hold no raw
// byte of the data.
void number_from_heading(RunwayPlan& plan, const std::string& written, const std::string& why) {
    const int number = runway_number_of_heading(plan.heading_deg);
    plan.note = "number " + std::to_string(number) + " from the heading, the data gives \"" +
                data_excerpt(written) + "\"" + why;
    plan.number_byte = number;
}

// Three digits are a number written with a leading zero ("015" for 15) or a heading in
// degrees ("175" for 18): the reading that agrees with the runway's true heading, the
// nearer one when both do; 0 when neither does.
int number_of_three_digits(const std::string& digits, const RunwayPlan& plan) {
    const int value = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    int best = 0;
    if (digits[0] == '0' && is_runway_number(value) && agrees_with_heading(value, plan))
        best = value;
    if (value <= 360) {
        const int of_heading = runway_number_of_heading(value);
        if (agrees_with_heading(of_heading, plan) &&
            (best == 0 || runway_number_offset_deg(of_heading, plan.heading_deg) <
                              runway_number_offset_deg(best, plan.heading_deg)))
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
        number = number_of_three_digits(written.substr(0, 3), plan);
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

std::string whole_text(double value) {
    return std::to_string(std::lround(value));
}

void join_rewrite(RunwayPlan& plan, const std::string& text) {
    plan.rewrite += (plan.rewrite.empty() ? "" : "; ") + text;
}

// A runway no longer than it is wide (a helicopter pad) has its ends within its own
// width: the direction from one to the other is no heading, and the number is the only
// one the data gives. Its heading is taken from the number, as a true heading: the
// magnetic variation is not known here, and a pad looks the same either way.
void heading_from_number(RunwayPlan& plan, RunwayDesignator written, double off) {
    const double heading = std::fmod(written.number * degrees_per_runway_number, 360.0);
    join_rewrite(plan, "its ends lie " + std::to_string(plan.length_ft) + " ft apart on a " +
                           std::to_string(plan.width_ft) +
                           " ft wide runway, which gives no heading (" +
                           heading_text(plan.heading_deg) + " from end to end, " + whole_text(off) +
                           " degrees from " + designator_text(written) +
                           "): written on the heading " + heading_text(heading) + " of its number");
    plan.heading_deg = heading;
}

// The number is more than magnetic variation reaches from the heading of its ends. When
// the other end's number fits, the data gives each end the other's number: the runway is
// written as that end, whose threshold the heading looks from, so that number, letter,
// heading and position agree. Otherwise the number of the heading is written with the
// runway's letter, as for a number that can't be read.
void number_from_positions(RunwayPlan& plan, RunwayDesignator written, double stored_heading,
                           double off) {
    const double reach = runway_number_reach_at(plan.centre.latitude);
    const RunwayDesignator opposite = opposite_designator(written);
    const double opposite_off = runway_number_offset_deg(opposite.number, stored_heading);
    const std::string said = designator_text(written) + " is " + whole_text(off) +
                             " degrees from the true heading " + heading_text(plan.heading_deg) +
                             " from its end to the other";
    if (runway_number_agrees(opposite.number, stored_heading, plan.centre.latitude)) {
        join_rewrite(plan, said + ": the data gives each end the other's number; written as " +
                               designator_text(opposite));
        plan.number_byte = opposite.number + runway_side_value(opposite.side);
        return;
    }
    const RunwayDesignator fitting{runway_number_of_heading(stored_heading), written.side};
    join_rewrite(plan, said + ", and " + designator_text(opposite) + " " +
                           whole_text(opposite_off) + ", more than magnetic variation reaches (" +
                           whole_text(reach) + " degrees at its latitude): written as " +
                           designator_text(fitting) + ", the number of the heading");
    plan.number_byte = fitting.number + runway_side_value(fitting.side);
}

// Judged on the heading as VESKAR stores it from the script's text, as -Wrunway judges it.
void agree_with_positions(RunwayPlan& plan) {
    const RunwayDesignator written = runway_designator(plan.number_byte);
    if (!plan.fault.empty() || !is_runway_number(written.number) ||
        !runway_number_judged(plan.centre.latitude))
        return;
    const double stored = degrees_of_angle(parse_angle(heading_text(plan.heading_deg).c_str()));
    if (runway_number_agrees(written.number, stored, plan.centre.latitude)) return;
    const double off = runway_number_offset_deg(written.number, stored);
    if (plan.length_ft <= plan.width_ft)
        heading_from_number(plan, written, off);
    else
        number_from_positions(plan, written, stored, off);
}

// How far the point stands to the right of the line through from on the heading, in
// metres (negative to the left).
double rightward_m(GeoPoint from, double heading_deg, GeoPoint to) {
    constexpr double radians_per_degree = std::numbers::pi / 180.0;
    return distance_m(from, to) *
           std::sin((bearing_deg(from, to) - heading_deg) * radians_per_degree);
}

RunwaySide side_of(const RunwayPlan& plan) {
    return runway_designator(plan.number_byte).side;
}

bool is_pair(const RunwayPlan& left, const RunwayPlan& right) {
    return left.fault.empty() && right.fault.empty() && side_of(left) == RunwaySide::left &&
           side_of(right) == RunwaySide::right &&
           runway_designator(left.number_byte).number ==
               runway_designator(right.number_byte).number &&
           distance_m(left.centre, right.centre) <= runway_pair_reach_m;
}

// "09L/27R", as the data names the runway's ends.
std::string data_ends_text(const RunwayPlan& plan) {
    return data_excerpt(plan.runway->ends[0].number) + "/" +
           data_excerpt(plan.runway->ends[1].number);
}

void exchange_letter(RunwayPlan& plan, const RunwayPlan& other, double across_m,
                     const char* towards) {
    const RunwayDesignator was = runway_designator(plan.number_byte);
    const RunwayDesignator now{was.number,
                               was.side == RunwaySide::left ? RunwaySide::right : RunwaySide::left};
    join_rewrite(plan, designator_text(was) + " stands " + whole_text(across_m) + " m to the " +
                           towards + " of " +
                           designator_text(runway_designator(other.number_byte)) + " (runway " +
                           data_ends_text(other) + "), looking along the heading " +
                           heading_text(plan.heading_deg) +
                           ", and L is the left one of a pair: written as " + designator_text(now));
    plan.number_byte = now.number + runway_side_value(now.side);
}

// The letters of an L/R pair that stand the other way round are exchanged: the positions
// tell which runway is on the left. A runway of two such pairs keeps its letter, as no
// one exchange mends both.
void agree_pairs(std::vector<RunwayPlan>& runways) {
    std::vector<std::pair<std::size_t, std::size_t>> reversed;
    std::vector<int> pairs_of(runways.size(), 0);
    for (std::size_t l = 0; l < runways.size(); ++l)
        for (std::size_t r = 0; r < runways.size(); ++r) {
            if (!is_pair(runways[l], runways[r])) continue;
            if (rightward_m(runways[l].centre, runways[l].heading_deg, runways[r].centre) >=
                -runway_pair_least_offset_m)
                continue;
            reversed.emplace_back(l, r);
            ++pairs_of[l];
            ++pairs_of[r];
        }
    for (const auto& [l, r] : reversed) {
        if (pairs_of[l] != 1 || pairs_of[r] != 1) continue;
        const double across =
            -rightward_m(runways[l].centre, runways[l].heading_deg, runways[r].centre);
        const RunwayPlan left = runways[l];
        exchange_letter(runways[l], runways[r], across, "right");
        exchange_letter(runways[r], left, across, "left");
    }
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
    plan.data_heading_deg = plan.heading_deg;
    plan.data_number_byte = plan.number_byte;
    if (plan.length_ft == 0)
        plan.fault = "both its ends are at one place";
    else if (plan.length_ft > longest_field_ft)
        plan.fault =
            "its length of " + std::to_string(plan.length_ft) + " ft is more than the field holds";
    else if (plan.width_ft < 0 || plan.width_ft > longest_field_ft)
        plan.fault =
            "its width of " + std::to_string(plan.width_ft) + " ft is not one the field holds";
    agree_with_positions(plan);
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
    for (const LandRunway& runway : airport.runways)
        plan.runways.push_back(plan_runway(runway));
    agree_pairs(plan.runways);
    for (const RunwayPlan& made : plan.runways) {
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
