// The units of the file's fields that are not the simulator's own coordinates and
// angles: a runway's length and width are in feet.
#pragma once

inline constexpr double metres_per_foot = 0.3048;
