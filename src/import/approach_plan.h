// The region's ILS and marker beacons judged by the approach rules that VESKAR's
// -Wapproach reads (format/approach_rules.h) against the runways the script writes,
// where the data disagrees with itself:
//
// - an ILS whose glide slope the runways don't bear out (its angle outside the band,
//   its course lining up with no runway near, its touchdown point well off the centre
//   line or not in the runway's first part) is written as its localizer alone, at the
//   localizer's antenna, which needs no runway end to line up with;
// - a marker well off the course line of the approach it lies on, or at a distance
//   from the threshold that its kind never has, is left out.
//
// Each is said in the script (behind the ILS's line, or in place of the marker's) and
// by a notice naming the data's line.
#pragma once

#include "import/region.h"

// Rewrites the region's ILS and markers as above, keeping the rewritten ones in the
// region, and adds the notices.
void judge_region_approaches(Region& region);
