// The checks that need the whole scenery: the records a checked compile writes are read
// back into the scenery model line by line (with the decoders veskar-dump uses), and
// judged after the last line, against the SCENERY and LAT_RANGE that count (the last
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

// What a checked compile has written so far: one for each run, made empty with it.
struct GatheredScenery {
    std::vector<SceneryRecord> records; // the positioned records, in script order
    SourcePlace scenery_place;          // the last SCENERY line; line 0 for none
    SourcePlace lat_range_place;        // the last LAT_RANGE line; line 0 for none
    // The length of each section behind the last line gathered: what a handler appends
    // lies beyond it.
    std::uint16_t seen[section_count] = {};
    // The channel section the line's VOR or ILS went into, -1 for none: set by its
    // handler, so that the gathering looks at that section alone.
    int station_section = -1;
};

// Behind the handler of a directive line whose keyword is at keyword: the record it
// appended, decoded and kept with the line's place; the place of a SCENERY or
// LAT_RANGE line.
void gather_written(GatheredScenery& gathered, SectionStore& sections, Directive directive,
                    const Diagnostics& diagnostics, const char* keyword);

// After the last line: the bounds of the file against its records (-Wbounds).
void check_scenery_end(const GatheredScenery& gathered, const FileHeader& header,
                       Diagnostics& diagnostics);
