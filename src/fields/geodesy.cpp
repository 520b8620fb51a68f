/*
 * Solves great-circle problems on a sphere by turning degrees into radians, applying spherical
 * trigonometry and turning the result back. Distances pass through the angle at the globe's
 * centre, which is metres divided by the mean radius. The functions share no state, and midpoint
 * alone wraps its longitude through normal_longitude.
 */
#include "fields/geodesy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double radians_per_degree = std::numbers::pi / 180.0;

double radians(double degrees) {
    return degrees * radians_per_degree;
}

double degrees(double radians) {
    return radians / radians_per_degree;
}

} // namespace

double distance_m(GeoPoint from, GeoPoint to) {
    // The haversine form: exact for short distances, as runways are.
    const double phi1 = radians(from.latitude), phi2 = radians(to.latitude);
    const double dphi = phi2 - phi1;
    // Needs no wrapping, since the squared sine below repeats every 360 degrees: 358 degrees apart
    // counts as 2.
    const double dlambda = radians(to.longitude - from.longitude);
    const double s = std::sin(dphi / 2), t = std::sin(dlambda / 2);
    const double h = s * s + std::cos(phi1) * std::cos(phi2) * t * t;
    // Rounding can lift h just above 1 for nearly opposite points, where asin would give NaN.
    return 2.0 * mean_earth_radius_m * std::asin(std::sqrt(h < 1.0 ? h : 1.0));
}

double bearing_deg(GeoPoint from, GeoPoint to) {
    const double phi1 = radians(from.latitude), phi2 = radians(to.latitude);
    const double dlambda = radians(to.longitude - from.longitude);
    const double y = std::sin(dlambda) * std::cos(phi2);
    const double x =
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dlambda);
    double bearing = degrees(std::atan2(y, x));
    if (bearing < 0) bearing += 360.0;
    // A tiny negative bearing plus 360 can round to exactly 360, which becomes 0 here.
    return bearing >= 360.0 ? bearing - 360.0 : bearing;
}

GeoPoint destination(GeoPoint from, double bearing, double metres) {
    const double d = metres / mean_earth_radius_m;
    const double b = radians(bearing);
    const double phi1 = radians(from.latitude);
    const double sin_phi2 =
        std::sin(phi1) * std::cos(d) + std::cos(phi1) * std::sin(d) * std::cos(b);
    const double phi2 = std::asin(std::clamp(sin_phi2, -1.0, 1.0));
    const double dlambda = std::atan2(std::sin(b) * std::sin(d) * std::cos(phi1),
                                      std::cos(d) - std::sin(phi1) * sin_phi2);
    return GeoPoint{degrees(phi2), from.longitude + degrees(dlambda)};
}

GeoPoint midpoint(GeoPoint a, GeoPoint b) {
    const double phi1 = radians(a.latitude), phi2 = radians(b.latitude);
    const double lambda1 = radians(a.longitude);
    const double dlambda = radians(b.longitude - a.longitude);
    // Horizontal parts of b's unit vector, with the x axis on a's meridian. Adding a's vector
    // gives a sum that points at the midpoint, so longitudes 170 and -170 on the equator meet near
    // 180, not 0.
    const double bx = std::cos(phi2) * std::cos(dlambda);
    const double by = std::cos(phi2) * std::sin(dlambda);
    const double phi =
        std::atan2(std::sin(phi1) + std::sin(phi2),
                   std::sqrt((std::cos(phi1) + bx) * (std::cos(phi1) + bx) + by * by));
    const double lambda = lambda1 + std::atan2(by, std::cos(phi1) + bx);
    return GeoPoint{degrees(phi), normal_longitude(degrees(lambda))};
}

double normal_longitude(double value) {
    if (value >= -180.0 && value <= 180.0) return value;
    // The remainder from the nearest multiple of 360 lies within -180..180, so 190 gives -170.
    return std::remainder(value, 360.0);
}
