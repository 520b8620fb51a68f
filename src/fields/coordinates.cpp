#include "fields/coordinates.h"

#include "fields/decimal_scan.h"
#include "fields/extended_real.h"
#include "fields/text_fields.h"

namespace {

// The double nearest to 1/324000 (the seconds in 90 degrees), a little below it: a
// position whose exact unit count is whole comes out one unit nearer zero.
constexpr double reciprocal_seconds_per_90 = 3.0864197530864196e-06;

struct DegreesMinutesSeconds {
    double degrees;
    double minutes;
    double seconds;
};

// The scan "%lf:%lf:%lf": each later number only when the very next character is ":".
// Gives false when the text does not begin with a number.
bool scan_position(const char* text, DegreesMinutesSeconds* dms) {
    *dms = DegreesMinutesSeconds{0.0, 0.0, 0.0};
    const char* end = scan_decimal(skip_c_space(text), ExponentLetters::e_only, &dms->degrees);
    if (end == nullptr) return false;
    if (*end != ':') return true;
    end = scan_decimal(skip_c_space(end + 1), ExponentLetters::e_only, &dms->minutes);
    if (end == nullptr || *end != ':') return true;
    scan_decimal(skip_c_space(end + 1), ExponentLetters::e_only, &dms->seconds);
    return true;
}

std::int32_t parse_coordinate(char* text, double units_per_90) {
    translate_chars(text, "'", ":");
    DegreesMinutesSeconds dms;
    if (!scan_position(text, &dms)) return 0;

    // Every step rounds to a 64-bit significand, in this order.
    static const ExtendedReal sixty = extended_from_double(60.0);
    static const ExtendedReal reciprocal = extended_from_double(reciprocal_seconds_per_90);
    ExtendedReal degrees = extended_from_double(dms.degrees);
    degrees.negative = false;
    ExtendedReal total = extended_multiply(degrees, sixty);
    total = extended_add(total, extended_from_double(dms.minutes));
    total = extended_multiply(total, sixty);
    total = extended_add(total, extended_from_double(dms.seconds));
    // The character test makes -0:30 negative although its degrees are -0.0.
    if (dms.degrees < 0.0 || text[0] == '-') total = extended_negate(total);

    ExtendedReal units = extended_multiply(total, extended_from_double(units_per_90));
    units = extended_multiply(units, reciprocal);
    return extended_truncate(units);
}

} // namespace

std::int32_t parse_latitude(char* text) {
    return parse_coordinate(text, latitude_units_per_90);
}

std::int32_t parse_longitude(char* text) {
    return parse_coordinate(text, longitude_units_per_90);
}
