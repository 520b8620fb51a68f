#include "format/nav_records.h"

#include "fields/numeric_fields.h"
#include "fields/sine.h"

double glide_slope_product(double degrees) {
    return sine(degrees * glide_slope_degree) * glide_slope_scale;
}

// Keeps the last angle and its value, which a call with the same angle gives back.
std::uint16_t glide_slope_value(double degrees) {
    static bool known = false;
    static double last_degrees;
    static std::uint16_t last_value;
    if (!known || degrees != last_degrees) {
        last_value = static_cast<std::uint16_t>(truncate_real(glide_slope_product(degrees)));
        last_degrees = degrees;
        known = true;
    }
    return last_value;
}
