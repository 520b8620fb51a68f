// The ranges the script gives its VORs, ILSs and NDBs. The data's ranges are the
// stations' service ranges, and the data holds stations that VESKAR -Wradio would tell
// apart no better than the simulator: two on one frequency closer together than their
// ranges reach (a station listed twice under two names, or one that a newer one
// replaced), or two of one kind and ident within each other's range. Such a station's
// range is lowered as little as keeps them apart, and its row says why. An airport's
// localizers and locators share a frequency by design and are left as they are.
#pragma once

#include "import/region.h"

#include <string>
#include <unordered_map>

struct WrittenRange {
    long units;       // of station_range_unit_m
    std::string note; // why it is lower than the data's; empty when it is the data's
};

// For each VOR (by its VOR row), ILS (by its localizer row) and NDB of the region.
using StationRanges = std::unordered_map<const NavRecord*, WrittenRange>;
StationRanges written_ranges(const Region& region);

// The range a station's row is written with, and the note behind the row.
WrittenRange range_written(const StationRanges& ranges, const NavRecord& record);
