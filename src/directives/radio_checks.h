// Radios that can be told apart (-Wradio): after the last line, the VOR, ILS and NDB
// records of the scenery against one another. A station is received within its range
// (the range field, in steps of station_range_unit_m) of its position, so two on one
// NAV channel, or two NDBs on one frequency, are received both wherever the two discs
// overlap: closer together than the sum of their ranges. Two stations of one kind and
// ident are confused when each lies within the other's range.
#pragma once

#include "base/diagnostics.h"
#include "format/scenery_model.h"

#include <vector>

void check_radios(const std::vector<SceneryRecord>& records, Diagnostics& diagnostics);
