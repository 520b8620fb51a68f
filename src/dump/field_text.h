// Fields as text: for the listing (degrees, minutes and seconds, MHz, kHz) and as
// script tokens that give back exactly the stored bits.
#pragma once

#include "dump/bgl_model.h"
#include "format/bgl_format.h"
#include "format/runway_block.h"
#include "format/runway_numbers.h"

#include <cstdint>
#include <string>
#include <vector>

// The field for a reader: "47°30'15.00\"N", "110.30 MHz", "LAKE VIEW" ...
std::string display_text(const DecodedField& field);

// A script token that VESKAR converts into exactly the stored bits; sets ok to false
// when there is none.
std::string script_token(const DecodedField& field, bool* ok);

// Whether a frequency field holds none: the packed frequencies (LOC_AIRPORT's, ATIS's)
// and an NDB's when zero. Such a field is shown as none, though its script token is
// the one that gives back its bytes.
bool is_no_frequency(FieldType type, std::int64_t value);

// The frequency of a NAV channel, "108.00" + 0.05 MHz a channel.
std::string channel_mhz(std::int64_t channel);

// Degrees, minutes and seconds with a hemisphere letter.
std::string dms_text(double degrees, bool latitude);

// Four packed decimal digits after a leading 1 as MHz: "118.50" for 0x1850, with
// hexadecimal digits where the value holds any above 9.
std::string packed_mhz(std::int64_t packed);

// An NDB frequency as kHz with its tenths: "344.5".
std::string ndb_khz_text(std::int64_t value);

// The names of the flags set in a VOR's or ILS's flag byte, lowest bit first.
std::vector<std::string> station_flag_names(std::int64_t flags);

// Both ends, the identifier's own first: "09R/27L"; empty when its number is not 1..36.
std::string runway_ends_text(std::int64_t ident);
