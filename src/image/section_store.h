// The numbered sections that hold the records until the script has been read: one
// growable buffer per section, appended to in script order. Buffers grow in steps of
// 1024 bytes up to 31744 bytes; one that passes 4 KiB moves once to a slot of its own
// that holds the largest section, and none is given back during a run.
//
// Sections: 0 BLOCK lines before any SYNTH (never written); 1..6 synthetic scenery;
// 9 runways; 11 areas and airports; 13 ATIS; 14 NDB; 16 marker beacons;
// 25..224 the NAV channels 0..199.
#pragma once

#include <atomic>
#include <cstdint>

struct SectionBuffer {
    std::uint8_t* data;     // null until the first append
    std::uint16_t length;   // bytes held
    std::uint16_t capacity; // bytes it may hold, a multiple of 1024
};

constexpr int section_count = 225;
constexpr int section_step = 1024;
constexpr int section_limit = 32000; // no capacity may pass it: 31744 is the largest

extern SectionBuffer section_table[section_count];

inline bool section_in_use(int section) {
    return section_table[section].data != nullptr;
}

// Copies count bytes (at least 1) to the end of the section.
void section_append(int section, const std::uint8_t* bytes, int count);

// Makes room for count more bytes behind the section's length; the section must be
// in use already.
void section_reserve(int section, int count);

// Whether some section has grown large: from then on, the memory of the sections that
// may still grow is worth touching ahead.
bool section_store_grows_large();

// Touches the memory into which sections will grow, so that the appends do not stop
// for the system to provide it: run on another thread while the script is read, once
// some section has grown large. Returns early once stop is set.
void section_store_touch_ahead(const std::atomic<bool>& stop);

// Frees every buffer and empties every entry: done at start-up, so that runs that
// share one process (the tests, the fuzzer) start alike.
void section_store_reset();
