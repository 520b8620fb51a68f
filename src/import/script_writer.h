// The script of a region: a header comment (the data's version lines, cycle and
// licence, the command that made it, how the data become parameters), SCENERY and
// LAT_RANGE, LOC_AREA, each airport with its runways, then the VOR, ILS, NDB and marker
// lines, each group under a comment. What could not be written is named in a comment
// line with the reason.
#pragma once

#include "import/region.h"

#include <string>

struct ScriptOrigin {
    std::string command;          // as it was given
    std::string nav_version_line; // as the files give them
    std::string apt_version_line;
    std::string area; // the LOC_AREA name; empty for none
};

std::string region_script(const Region& region, const ScriptOrigin& origin);

// What the script holds, for --stats.
struct ScriptCounts {
    long airports = 0;
    long runways = 0;
    long vors = 0;
    long ils = 0;
    long ndbs = 0;
    long markers = 0;
    long left_out = 0; // stations, airports and runways named in a comment instead
};
ScriptCounts count_script(const Region& region);
