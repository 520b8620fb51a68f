// The units of the file's fields that are not the simulator's own coordinates and
// angles: a runway's length and width are in feet.
#pragma once

inline constexpr double metres_per_foot = 0.3048;

// The globe as the tools take it where they need distances: a sphere of the Earth's
// mean radius.
inline constexpr double mean_earth_radius_m = 6371008.8;
inline constexpr double metres_per_nautical_mile = 1852.0;
