// The approaches of the whole scenery (-Wapproach): each ILS against the runway end it
// serves, and each marker beacon against the ILS whose approach it lies on.
#pragma once

#include "base/diagnostics.h"
#include "format/scenery_model.h"

#include <vector>

// After the last line, on the records a checked compile gathered, in script order.
void check_approaches(const std::vector<SceneryRecord>& records, Diagnostics& diagnostics);
