// Fields as text: for the listing (degrees, minutes and seconds, MHz, kHz) and as
// script tokens that give back exactly the stored bits.
#pragma once

#include "dump/bgl_model.h"

#include <cstdint>
#include <string>
#include <vector>

// The field for a reader: "47°30'15.00\"N", "110.30 MHz", "LAKE VIEW" ...
std::string display_text(const Field& field);

// A script token that VESKAR converts into exactly the stored bits; sets ok to false
// when there is none.
std::string script_token(const Field& field, bool* ok);

// The frequency of a NAV channel, "108.00" + 0.05 MHz a channel.
std::string channel_mhz(std::int64_t channel);

// Degrees, minutes and seconds with a hemisphere letter.
std::string dms_text(double degrees, bool latitude);

// Four packed decimal digits after a leading 1 as MHz: "118.50" for 0x1850, with
// hexadecimal digits where the value holds any above 9.
std::string packed_mhz(std::int64_t packed);

// An NDB frequency as kHz with its tenths: "344.5".
std::string ndb_khz(std::int64_t value);

// Whether the low count hexadecimal digits of the value are all decimal digits, so that
// the packed decimal it holds is a number.
bool packed_digits_are_decimal(std::int64_t value, int count);

// The names of the flags set in a VOR's or ILS's flag byte, lowest bit first.
std::vector<std::string> station_flag_names(std::int64_t flags);

// One end of a runway: its number and its side (0 none, 1 L, 2 R, 3 C), as a runway
// identifier byte holds them.
struct RunwayEnd {
    int number;
    int side;
};

RunwayEnd runway_end(std::int64_t ident);

// The end seen from the other side: 27L for 09R, 36 for 18.
RunwayEnd opposite_end(RunwayEnd end);

// Whether the number is one that a runway end is painted with, 1..36.
inline bool is_runway_number(int number) {
    return number >= 1 && number <= 36;
}

// "L", "R", "C" or "".
const char* runway_side_text(int side);

// "09R", "36".
std::string runway_end_text(RunwayEnd end);

// Both ends, the identifier's own first: "09R/27L"; empty when its number is not 1..36.
std::string runway_ends_text(std::int64_t ident);
