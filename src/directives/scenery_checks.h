// The checks that need the whole scenery: the records a checked compile writes are noted
// line by line, read back into the scenery model after the last line (with the decoders
// veskar-dump uses), and judged against the SCENERY and LAT_RANGE that count (the last
// ones), wherever they stand in the script.
#pragma once

#include "base/diagnostics.h"
#include "format/bgl_format.h"
#include "format/directive_table.h"
#include "format/scenery_model.h"
#include "image/scenery_writer.h"
#include "image/section_store.h"

#include <cstdint>
#include <vector>

// A positioned record that a checked line wrote: where it lies in its section, to be
// decoded once the script has been read (sections only grow, and none of these records
// is changed after its line).
struct WrittenRecord {
    std::uint8_t section;
    Directive directive;
    std::uint16_t offset;
    std::uint16_t size;
    SourcePlace place; // of the line's keyword
};
static_assert(section_count <= 256, "a section number fits WrittenRecord::section");

// What a checked compile has written so far: one for each run, made empty with it.
struct GatheredScenery {
    // The positioned records, in script order: decoded from written behind the last line.
    std::vector<SceneryRecord> records;
    std::vector<WrittenRecord> written;
    SourcePlace scenery_place;   // the last SCENERY line; line 0 for none
    SourcePlace lat_range_place; // the last LAT_RANGE line; line 0 for none
    // The length of each section behind the last line gathered: what a handler appends
    // lies beyond it.
    std::uint16_t seen[section_count] = {};
    // The channel section the line's VOR or ILS went into, -1 for none: set by its
    // handler, so that the gathering looks at that section alone.
    int station_section = -1;
};

// Behind the handler of a directive line (its keyword's place in diagnostics.line): the
// record it appended, noted with the line's place; the place of a SCENERY or LAT_RANGE
// line.
void gather_written(GatheredScenery& gathered, SectionStore& sections, Directive directive,
                    const Diagnostics& diagnostics);

// After the last line: the records noted, decoded into gathered.records.
void decode_gathered(GatheredScenery& gathered, const SectionStore& sections);

// After the last line: the bounds of the file against its records (-Wbounds), the
// approaches against their runways (-Wapproach), the radios against one another
// (-Wradio).
void check_scenery_end(const GatheredScenery& gathered, const FileHeader& header,
                       Diagnostics& diagnostics);
