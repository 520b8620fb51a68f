#pragma once

#include <cstdint>

// Prints the trace line for the frequency (MHz), then files the record under its
// channel, or reports "Frequency out of range" and drops it.
void nav_channel_append(double frequency, const std::uint8_t* record, int length);
