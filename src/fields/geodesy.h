// Positions on the globe, taken as a sphere of the Earth's mean radius: great-circle
// distances, bearings and midpoints, in degrees (north and east positive).
#pragma once

struct GeoPoint {
    double latitude;
    double longitude;
};

// The globe as the tools take it where they need distances: a sphere of the Earth's
// mean radius.
inline constexpr double mean_earth_radius_m = 6371008.8;
inline constexpr double metres_per_nautical_mile = 1852.0;
// A degree of a great circle.
inline constexpr double metres_per_degree = mean_earth_radius_m * 3.141592653589793 / 180.0;

double distance_m(GeoPoint from, GeoPoint to);

// The initial true bearing from one point to the other, 0 to below 360 degrees.
double bearing_deg(GeoPoint from, GeoPoint to);

// The point the given metres away from one on the given initial true bearing, along the
// great circle. Its longitude is left unwrapped, next to the start's.
GeoPoint destination(GeoPoint from, double bearing_deg, double metres);

// The point halfway along the great circle between the two.
GeoPoint midpoint(GeoPoint a, GeoPoint b);

// A longitude brought into -180..180.
double normal_longitude(double degrees);
