#include "fields/coordinates.h"

#include "fields/decimal_scan.h"
#include "fields/extended_real.h"

#include <bit>
#include <cstdint>

namespace {

// The double nearest to 1/324000 (the seconds in 90 degrees), a little below it: a
// position whose exact unit count is whole comes out one unit nearer zero.
constexpr double reciprocal_seconds_per_90 = 3.0864197530864196e-06;

struct DegreesMinutesSeconds {
    double degrees;
    double minutes;
    double seconds;
};

bool is_separator(char c) {
    return c == ':' || c == '\''; // "'" reads as ":"
}

// The scan "%lf:%lf:%lf": each later number only when the very next character is ":".
// Gives false when the text does not begin with a number.
bool scan_position(const char* text, DegreesMinutesSeconds* dms) {
    *dms = DegreesMinutesSeconds{0.0, 0.0, 0.0};
    const char* end = scan_decimal(skip_c_space(text), ExponentLetters::e_only, &dms->degrees);
    if (end == nullptr) return false;
    if (!is_separator(*end)) return true;
    end = scan_decimal(skip_c_space(end + 1), ExponentLetters::e_only, &dms->minutes);
    if (end == nullptr || !is_separator(*end)) return true;
    scan_decimal(skip_c_space(end + 1), ExponentLetters::e_only, &dms->seconds);
    return true;
}

// Every step rounds to a 64-bit significand, in this order: the degrees' magnitude
// times 60, plus the minutes, times 60, plus the seconds, then the sign, times the
// units per 90 degrees, times the reciprocal of the seconds in 90 degrees.
std::int32_t units_in_general(const DegreesMinutesSeconds& dms, bool negative,
                              double units_per_90) {
    static const ExtendedReal sixty = extended_from_double(60.0);
    static const ExtendedReal reciprocal = extended_from_double(reciprocal_seconds_per_90);
    ExtendedReal degrees = extended_from_double(dms.degrees);
    degrees.negative = false;
    ExtendedReal total = extended_multiply(degrees, sixty);
    total = extended_add(total, extended_from_double(dms.minutes));
    total = extended_multiply(total, sixty);
    total = extended_add(total, extended_from_double(dms.seconds));
    if (negative) total = extended_negate(total);
    ExtendedReal units = extended_multiply(total, extended_from_double(units_per_90));
    units = extended_multiply(units, reciprocal);
    return extended_truncate(units);
}

ExtendedMagnitude magnitude_of_integer(std::uint64_t value) {
    if (value == 0) return ExtendedMagnitude{0, 0};
    const int shift = std::countl_zero(value);
    return ExtendedMagnitude{value << shift, 63 - shift};
}

// A position in the short form: an optional "-", then up to three short numbers
// joined by ":" or "'". Gives false for any other text, which then takes the general
// way. Where the degrees and minutes are whole, their part of the chain is exact in
// 64 bits, so it is done in integers.
bool units_of_short_form(const char* text, double units_per_90, std::int32_t* units) {
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    ShortDecimal part[3] = {{0, 0}, {0, 0}, {0, 0}};
    for (int k = 0; k < 3; ++k) {
        p = read_short_decimal(p, ExponentLetters::e_only, &part[k]);
        if (p == nullptr) return false;
        if (!is_separator(*p)) break;
        ++p;
    }
    constexpr std::uint64_t small_whole = 1ull << 32;
    ExtendedMagnitude total;
    if (part[0].fraction_digits == 0 && part[1].fraction_digits == 0 &&
        part[0].whole <= small_whole && part[1].whole <= small_whole) {
        total = magnitude_of_integer((part[0].whole * 60 + part[1].whole) * 60);
    } else {
        const ExtendedMagnitude sixty = magnitude_from_double(60.0);
        total = magnitude_multiply(magnitude_from_double(value_of(part[0])), sixty);
        total = magnitude_add(total, magnitude_from_double(value_of(part[1])));
        total = magnitude_multiply(total, sixty);
    }
    total = magnitude_add(total, magnitude_from_double(value_of(part[2])));
    ExtendedMagnitude scaled = magnitude_multiply(total, magnitude_from_double(units_per_90));
    scaled = magnitude_multiply(scaled, magnitude_from_double(reciprocal_seconds_per_90));
    std::uint32_t low = magnitude_low_bits(scaled);
    if (negative) low = 0u - low;
    *units = static_cast<std::int32_t>(low);
    return true;
}

std::int32_t parse_coordinate(const char* text, double units_per_90) {
    std::int32_t units = 0;
    if (units_of_short_form(text, units_per_90, &units)) return units;
    DegreesMinutesSeconds dms;
    if (!scan_position(text, &dms)) return 0;
    // The character test makes -0:30 negative although its degrees are -0.0.
    const bool negative = dms.degrees < 0.0 || text[0] == '-';
    return units_in_general(dms, negative, units_per_90);
}

} // namespace

std::int32_t parse_latitude(const char* text) {
    return parse_coordinate(text, latitude_units_per_90);
}

std::int32_t parse_longitude(const char* text) {
    return parse_coordinate(text, longitude_units_per_90);
}
