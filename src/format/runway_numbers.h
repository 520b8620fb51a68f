// How a runway's number agrees with its true heading and with the runway beside it: the
// rules that -Wrunway judges a scenery by and that veskar-import writes the data by, so
// that what the importer writes checks clean.
#pragma once

#include "format/runway_block.h"

#include <cmath>
#include <string>

// A number is the magnetic heading in tens of degrees, rounded, of the end the heading
// looks from: it stands off the true heading by the magnetic variation, the rounding
// (5 degrees) and the drift of the variation since the number was painted. Equatorward
// of 50 degrees of latitude the variation stays within some 25 degrees (north-east
// Brazil, southern Africa), and the world's fields stand within 30 but where the data
// is wrong. Poleward of it, in Labrador, British Columbia, the Yukon, Alaska and
// Greenland, they stand up to 38 off.
inline constexpr double runway_number_reach_deg = 30.0;
inline constexpr double high_latitude_runway_number_reach_deg = 40.0;
inline constexpr double high_runway_latitude_deg = 50.0;
// Nearer the poles the variation grows without bound and polar fields are numbered by a
// grid: their numbers are not judged.
inline constexpr double judged_runway_latitude_deg = 70.0;

inline bool runway_number_judged(double latitude_deg) {
    return std::fabs(latitude_deg) <= judged_runway_latitude_deg;
}

// How far from the true heading a number may point at this latitude.
inline double runway_number_reach_at(double latitude_deg) {
    return std::fabs(latitude_deg) < high_runway_latitude_deg
               ? runway_number_reach_deg
               : high_latitude_runway_number_reach_deg;
}

// The angle between the number's direction and the true heading, 0 to 180 degrees.
inline double runway_number_offset_deg(int number, double heading_deg) {
    const double turn =
        std::fabs(std::fmod(number * degrees_per_runway_number - heading_deg, 360.0));
    return turn > 180 ? 360 - turn : turn;
}

// Whether the number points within the reach of the heading at this latitude. The
// heading is stored in steps of 1/65536 of a circle, truncated: a number at the reach of
// the heading written may lie a step beyond it as stored, and is taken.
inline bool runway_number_agrees(int number, double heading_deg, double latitude_deg) {
    constexpr double heading_step_deg = 360.0 / 65536.0;
    return runway_number_offset_deg(number, heading_deg) <=
           runway_number_reach_at(latitude_deg) + heading_step_deg;
}

// The number of a true heading of 0 to 360 degrees; north is the highest.
inline int runway_number_of_heading(double heading_deg) {
    const int number = static_cast<int>(std::lround(heading_deg / degrees_per_runway_number)) %
                       highest_runway_number;
    return number == 0 ? highest_runway_number : number;
}

// "09R", "36".
inline std::string designator_text(RunwayDesignator end) {
    std::string text(end.number < 10 ? 1 : 0, '0');
    text += std::to_string(end.number);
    text += runway_side_letter(end.side);
    return text;
}

// The two runways of an L/R pair stand side by side, at most a few kilometres apart;
// looking along the heading of their number, L stands left of R. Runways that stand
// nearly in one line (less than this apart across the heading) are not judged.
inline constexpr double runway_pair_reach_m = 5000.0;
inline constexpr double runway_pair_least_offset_m = 30.0;
