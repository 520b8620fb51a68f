// The checks of a scenery's runways against themselves and their airports (-Wrunway):
// a number that does not match its heading, a pair whose L and R stand the other way
// round, an airport whose reference point lies far from all of its runways.
#pragma once

#include "base/diagnostics.h"
#include "format/scenery_model.h"

#include <vector>

void check_runways(const std::vector<SceneryRecord>& records, Diagnostics& diagnostics);
