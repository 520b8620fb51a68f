#include "fields/coordinates.h"

#include "fields/decimal_scan.h"
#include "fields/extended_real.h"

#include <array>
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

// What a character is to the common forms: a digit's value, or one of these.
enum CharacterClass : std::uint8_t { separator = 10, point, exponent_letter, other };

constexpr auto character_classes = [] {
    std::array<std::uint8_t, 256> table{};
    for (auto& c : table)
        c = other;
    for (int d = 0; d < 10; ++d)
        table['0' + d] = static_cast<std::uint8_t>(d);
    table[':'] = table['\''] = separator;
    table['.'] = point;
    table['e'] = table['E'] = exponent_letter;
    return table;
}();

unsigned class_of(const char* p) {
    return character_classes[static_cast<unsigned char>(*p)];
}

// Reads decimal digits into value (value * 10 + digit each); gives how many there
// are and stores the class of the character after them.
long read_digits(const char* p, std::uint64_t* value, unsigned* next) {
    std::uint64_t v = *value;
    long n = 0;
    unsigned c;
    while ((c = class_of(p + n)) < 10) {
        v = v * 10 + c;
        ++n;
    }
    *value = v;
    *next = c;
    return n;
}

// A finite positive double as an integer and the power of two it is scaled by:
// value = significand * 2^-fraction_bits.
struct ScaledInteger {
    std::uint64_t significand;
    int fraction_bits;
};

ScaledInteger scaled_integer_of(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return ScaledInteger{(bits & ((1ull << 52) - 1)) | (1ull << 52),
                         1075 - static_cast<int>(bits >> 52)};
}

// value * 2^-fraction_bits for a nonzero value of at most 64 bits, exactly.
ExtendedMagnitude magnitude_of_scaled(std::uint64_t value, int fraction_bits) {
    const int shift = std::countl_zero(value);
    return ExtendedMagnitude{value << shift, 63 - fraction_bits - shift};
}

// The sum, rounded to 64 bits as the chain rounds it, of a whole number of seconds
// (below 2^42) and a nonzero double given as significand * 2^-fraction_bits with
// 0 < fraction_bits < 64: the exact sum in 128 bits, normalized and rounded once.
ExtendedMagnitude rounded_sum(std::uint64_t whole, ScaledInteger part) {
    using namespace extended_detail;
    const int k = part.fraction_bits;
    Wide sum{whole >> (64 - k), whole << k};
    sum.low += part.significand;
    sum.high += sum.low < part.significand ? 1u : 0u;
    if (sum.high == 0) return magnitude_of_scaled(sum.low, k);
    const int shift = std::countl_zero(sum.high);
    // (low >> 1) >> (63 - shift) is low >> (64 - shift), also for a shift of 0.
    const Wide normal{(sum.high << shift) | ((sum.low >> 1) >> (63 - shift)), sum.low << shift};
    return round_wide(127 - k - shift, normal);
}

// The common forms, converted in integers with the chain's roundings done exactly:
// an optional "-", then whole degrees (up to 9 digits), optionally ":" and whole
// minutes (up to 9 digits), optionally ":" and seconds (up to 15 digits with at most
// one point); or decimal degrees alone (up to 15 digits). Any ":" may be "'". Gives
// false for any other text, which takes the general chain.
//
// Why it is exact: whole degrees and minutes make (|D| * 60 + M) * 60 an integer below
// 2^42, which the chain holds without rounding; adding the seconds' double (the one
// nearest the decimal, as the scan gives it) is rounded once from the exact 128-bit
// sum. Decimal degrees alone make the chain |d| * 60 * 60, whose significand
// (53 bits times 225) fits 64 bits, so that nothing is rounded before the scaling.
// The two products that follow are those of the general chain.
template <bool longitude>
bool units_of_common_form(const char* text, std::int32_t* units) {
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::uint64_t whole = 0;
    unsigned next;
    const long degree_digits = read_digits(p, &whole, &next);
    if (degree_digits == 0 || degree_digits > 9 || next == exponent_letter) return false;
    p += degree_digits;
    ExtendedMagnitude total{0, 0};
    if (next == point) { // decimal degrees
        const long fraction_digits = read_digits(p + 1, &whole, &next);
        if (degree_digits + fraction_digits > 15 || next == separator || next == exponent_letter)
            return false;
        if (whole != 0) {
            const double degrees = static_cast<double>(static_cast<std::int64_t>(whole)) /
                                   exact_powers_of_ten[fraction_digits];
            const ScaledInteger d = scaled_integer_of(degrees);
            total = magnitude_of_scaled(d.significand * 225, d.fraction_bits - 4);
        }
    } else {
        std::uint64_t seconds = whole * 60;
        std::uint64_t fraction = 0;
        long fraction_digits = 0;
        if (next == separator) {
            ++p;
            std::uint64_t minutes = 0;
            const long minute_digits = read_digits(p, &minutes, &next);
            if (minute_digits == 0 || minute_digits > 9 || next == point || next == exponent_letter)
                return false;
            p += minute_digits;
            seconds += minutes;
            if (next == separator) {
                ++p;
                long digit_count = read_digits(p, &fraction, &next);
                if (digit_count == 0) return false;
                if (next == point) {
                    fraction_digits = read_digits(p + digit_count + 1, &fraction, &next);
                    digit_count += fraction_digits;
                }
                // Up to 15 digits: below 2^53, where the double of a whole number is exact.
                if (digit_count > 15 || next == exponent_letter) return false;
            }
        }
        seconds *= 60;
        if (fraction_digits == 0 || fraction == 0) {
            seconds += fraction; // whole seconds, exactly
            if (seconds != 0) total = magnitude_of_scaled(seconds, 0);
        } else {
            const ScaledInteger s =
                scaled_integer_of(static_cast<double>(static_cast<std::int64_t>(fraction)) /
                                  exact_powers_of_ten[fraction_digits]);
            if (s.fraction_bits >= 64) return false; // below 2^-11 seconds
            total = rounded_sum(seconds, s);
        }
    }
    if (total.significand == 0) {
        *units = 0;
        return true;
    }
    if (longitude) {
        total.exponent += 30; // times 2^30, exactly
    } else {
        static constexpr ExtendedMagnitude scale = magnitude_from_double(latitude_units_per_90);
        total = magnitude_multiply(total, scale);
    }
    static constexpr ExtendedMagnitude reciprocal =
        magnitude_from_double(reciprocal_seconds_per_90);
    total = magnitude_multiply(total, reciprocal);
    std::uint32_t low = magnitude_low_bits(total);
    if (negative) low = 0u - low;
    *units = static_cast<std::int32_t>(low);
    return true;
}

} // namespace

std::int32_t parse_coordinate_in_general(const char* text, double units_per_90) {
    DegreesMinutesSeconds dms;
    if (!scan_position(text, &dms)) return 0;
    // The character test makes -0:30 negative although its degrees are -0.0.
    const bool negative = dms.degrees < 0.0 || text[0] == '-';
    return units_in_general(dms, negative, units_per_90);
}

std::int32_t parse_latitude(const char* text) {
    std::int32_t units = 0;
    if (units_of_common_form<false>(text, &units)) return units;
    return parse_coordinate_in_general(text, latitude_units_per_90);
}

std::int32_t parse_longitude(const char* text) {
    static_assert(longitude_units_per_90 == 1073741824.0); // 2^30
    std::int32_t units = 0;
    if (units_of_common_form<true>(text, &units)) return units;
    return parse_coordinate_in_general(text, longitude_units_per_90);
}
