// Fields as text: for the listing (degrees, minutes and seconds, MHz, kHz) and as
// script tokens that give back exactly the stored bits.
#pragma once

#include "dump/bgl_model.h"

#include <cstdint>
#include <string>

// The field for a reader: "47°30'15.00\"N", "110.30 MHz", "LAKE VIEW" ...
std::string display_text(const Field& field);

// A script token that VESKAR converts into exactly the stored bits; sets ok to false
// when there is none.
std::string script_token(const Field& field, bool* ok);

// The frequency of a NAV channel, "108.00" + 0.05 MHz a channel.
std::string channel_mhz(std::int64_t channel);

// Degrees, minutes and seconds with a hemisphere letter.
std::string dms_text(double degrees, bool latitude);
