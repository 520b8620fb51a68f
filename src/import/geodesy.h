// Positions on the globe, taken as a sphere of the Earth's mean radius: great-circle
// distances, bearings and midpoints, in degrees (north and east positive).
#pragma once

struct GeoPoint {
    double latitude;
    double longitude;
};

inline constexpr double earth_radius_m = 6371008.8;
inline constexpr double metres_per_nm = 1852.0;

double distance_m(GeoPoint from, GeoPoint to);

// The initial true bearing from one point to the other, 0 to below 360 degrees.
double bearing_deg(GeoPoint from, GeoPoint to);

// The point halfway along the great circle between the two.
GeoPoint midpoint(GeoPoint a, GeoPoint b);

// The point the given metres from a point on the initial true bearing (backwards for
// negative metres).
GeoPoint destination(GeoPoint from, double bearing_deg, double metres);

// A longitude brought into -180..180.
double normal_longitude(double degrees);
