// The numbered sections that hold the records until the script has been read: one
// growable buffer per section, appended to in script order. Buffers grow in steps of
// 1024 bytes up to section_limit (in the format's header), and none is given back
// during a run.
//
// Sections: 0 BLOCK lines before any SYNTH (never written); 1..6 synthetic scenery;
// 9 runways; 11 areas and airports; 13 ATIS; 14 NDB; 16 marker beacons;
// 25..224 the NAV channels 0..199.
//
// A section that would pass its limit is a fatal error, whose placed form names the
// section, its limit and the line that passed it.
#pragma once

#include "base/diagnostics.h"
#include "format/bgl_format.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

struct SectionBuffer {
    std::uint8_t* data;     // null until the first append
    std::uint16_t length;   // bytes held
    std::uint16_t capacity; // bytes it may hold, a multiple of 1024
    // The keyword of the line that appended last, kept by the checks (a run that checks
    // follows what each line writes): the line that left no room for the closing
    // bytes, once the script has been read. Line 0 in a run that does not check.
    ScriptPlace last_line;
};

constexpr int section_step = 1024;
// No capacity may pass section_limit, which the steps reach exactly.
static_assert(section_limit % section_step == 0);

// The sections of one run, all empty when it is made; its buffers go with it.
struct SectionStore {
    SectionBuffer table[section_count] = {};

    SectionStore() = default;
    SectionStore(const SectionStore&) = delete;
    SectionStore& operator=(const SectionStore&) = delete;
    ~SectionStore();
};

inline bool section_in_use(const SectionStore& store, int section) {
    return store.table[section].data != nullptr;
}

// Makes room for count more bytes behind the section's length; the section must be
// in use already. A section that can't grow is a fatal error, reported through
// diagnostics, as in section_start and section_append: "Section too long" on the
// console, and on standard error the section, its limit and the line (while a line is
// read: the one being read; behind the script: the one whose records left no room
// for the closing bytes). Where the diagnostics' sink ends only the run, the error
// gives false, and nothing is reserved.
bool section_reserve(SectionStore& store, Diagnostics& diagnostics, int section, int count);

// The first append to a section: its first 1024 bytes; false as section_reserve.
bool section_start(SectionStore& store, Diagnostics& diagnostics, int section);

// Copies count bytes (at least 1) to the end of the section. Inline: every record goes
// through here, and nearly every append fits.
inline void section_append(SectionStore& store, Diagnostics& diagnostics, int section,
                           const std::uint8_t* bytes, int count) {
    SectionBuffer& buffer = store.table[section];
    if (buffer.data == nullptr && !section_start(store, diagnostics, section)) return;
    if (buffer.length + count > buffer.capacity &&
        !section_reserve(store, diagnostics, section, count))
        return;
    std::memcpy(buffer.data + buffer.length, bytes, static_cast<std::size_t>(count));
    buffer.length = static_cast<std::uint16_t>(buffer.length + count);
}

// Reports each section in use whose records leave no room for its closing bytes, as an
// error at the line that filled it: the fatal error of the file's closing, for a run
// that writes no file (--check).
void report_unclosable_sections(const SectionStore& store, Diagnostics& diagnostics);
