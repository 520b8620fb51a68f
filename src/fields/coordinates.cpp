#include "fields/coordinates.h"

#include "base/always_inline.h"
#include "fields/decimal_scan.h"
#include "fields/extended_real.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// The double nearest to 1/324000 (the seconds in 90 degrees), a little below it: a
// position whose exact unit count is whole comes out one unit nearer zero.
constexpr double reciprocal_seconds_per_90 = 3.0864197530864196e-06;

bool is_separator(char c) {
    return c == ':' || c == '\''; // "'" reads as ":"
}

// The scan is inlined whole into the general chain's function, so that parse_latitude and
// parse_longitude, which pass their other texts on to that function, do not take it in
// themselves and keep a fast path without a stack frame. Each later number is read only
// when the very next character is ":".
VESKAR_ALWAYS_INLINE const char* scan_parts(const char* text, PositionScan* scan) {
    *scan = PositionScan{0.0, 0.0, 0.0, false};
    const char* end = scan_decimal(skip_c_space(text), ExponentLetters::e_only, &scan->degrees);
    if (end == nullptr) return nullptr;
    scan->negative = scan->degrees < 0.0 || text[0] == '-';
    if (!is_separator(*end)) return end;
    const char* const minutes = end + 1;
    end = scan_decimal(skip_c_space(minutes), ExponentLetters::e_only, &scan->minutes);
    if (end == nullptr) return minutes;
    if (!is_separator(*end)) return end;
    const char* const seconds = end + 1;
    end = scan_decimal(skip_c_space(seconds), ExponentLetters::e_only, &scan->seconds);
    return end == nullptr ? seconds : end;
}

// Every step rounds to a 64-bit significand, in this order: the degrees' magnitude
// times 60, plus the minutes, times 60, plus the seconds, then the sign, times the
// units per 90 degrees, times the reciprocal of the seconds in 90 degrees.
std::int32_t units_in_general(const PositionScan& scan, double units_per_90) {
    static const ExtendedReal sixty = extended_from_double(60.0);
    static const ExtendedReal reciprocal = extended_from_double(reciprocal_seconds_per_90);
    ExtendedReal degrees = extended_from_double(scan.degrees);
    degrees.negative = false;
    ExtendedReal total = extended_multiply(degrees, sixty);
    total = extended_add(total, extended_from_double(scan.minutes));
    total = extended_multiply(total, sixty);
    total = extended_add(total, extended_from_double(scan.seconds));
    if (scan.negative) total = extended_negate(total);
    ExtendedReal units = extended_multiply(total, extended_from_double(units_per_90));
    units = extended_multiply(units, reciprocal);
    return extended_truncate(units);
}

// The value of a decimal digit, or 10 or more for any other character.
unsigned digit_at(const char* p) {
    return static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
}

// For each character: 1 for a digit, else 0; 10 for a digit, else 1; the digit's value,
// else 0; and 1 where a number read so far goes on (a digit, e or E). Looked up, they let a digit
// be taken without a branch (compilers turn a choice by a comparison into a branch as often as not)
// and the end of a number be told by one test.
struct DigitTable {
    std::array<std::uint8_t, 256> is_digit;
    std::array<std::uint8_t, 256> multiplier;
    std::array<std::uint8_t, 256> value;
    std::array<std::uint8_t, 256> goes_on;
};

constexpr DigitTable digit_table = [] {
    DigitTable table{};
    table.multiplier.fill(1);
    for (int d = 0; d < 10; ++d) {
        table.multiplier['0' + d] = 10;
        table.is_digit['0' + d] = 1;
        table.value['0' + d] = static_cast<std::uint8_t>(d);
        table.goes_on['0' + d] = 1;
    }
    table.goes_on['e'] = table.goes_on['E'] = 1;
    return table;
}();

// One more digit when p is at one, without a branch: the count of digits in a part
// varies from one token to the next, and a branch on it would be mispredicted. Reading
// *p is safe, as p is either just past a digit or at the character read before.
inline const char* take_digit(const char* p, std::uint64_t* value) {
    const auto c = static_cast<unsigned char>(*p);
    *value = *value * digit_table.multiplier[c] + digit_table.value[c];
    return p + digit_table.is_digit[c];
}

// Any further digits, in a loop: numbers longer than the common ones.
const char* take_digits(const char* p, std::uint64_t* value) {
    std::uint32_t next;
    return read_decimal_digits(p, value, &next);
}

// Rounds a 64-bit significand and the bits below it (rem, left-aligned) to nearest, ties
// to even, without a branch on the bits: rem + odd > 2^63 is the carry out of
// rem + (2^63 - 1 + odd). The significand has its top bit set.
inline ExtendedMagnitude rounded(std::uint64_t significand, std::uint64_t rem,
                                 std::int32_t exponent) {
    using extended_detail::top_bit;
    const std::uint64_t sum = rem + (top_bit - 1 + (significand & 1u));
    significand += sum < rem ? 1u : 0u;
    if (significand == 0) return ExtendedMagnitude{top_bit, exponent + 1}; // all ones, up
    return ExtendedMagnitude{significand, exponent};
}

// whole + fraction * 2^-63 (whole nonzero, below 2^63; fraction below 2^63) rounded to
// 64 bits: the top 64 bits of whole * 2^63 + fraction, found from the place of the top
// bit of whole.
inline ExtendedMagnitude rounded_total(std::uint64_t whole, std::uint64_t fraction) {
    const int shift = std::countl_zero(whole);
    const int top = shift ^ 63; // 63 - shift
    const std::uint64_t significand = (whole << shift) | (fraction >> top);
    return rounded(significand, (fraction << shift) << 1, top);
}

// A nonzero magnitude times the latitude's units per 90 degrees, rounded. The product of
// the significands lies in [2^126, 2^128); whether its top bit is set is taken as a
// number rather than branched on.
inline ExtendedMagnitude times_latitude_scale(ExtendedMagnitude a) {
    static constexpr ExtendedMagnitude scale = magnitude_from_double(latitude_units_per_90);
    const extended_detail::Wide p =
        extended_detail::multiply_wide(a.significand, scale.significand);
    const std::uint64_t top = p.high >> 63;
    const std::uint64_t shift = top ^ 1u;
    const std::uint64_t significand = (p.high << shift) | ((p.low >> 63) & shift);
    return rounded(significand, p.low << shift,
                   a.exponent + scale.exponent + static_cast<std::int32_t>(top));
}

// The low 32 bits of the integer part of a nonzero magnitude (exponent from 18 to 80)
// times the reciprocal of the seconds in 90 degrees, rounded. The product p of the
// significands lies in [2^126, 2^128) and is rounded at bit 64 or 63; the unit lies at
// least one bit above that place, so that the integer part of the rounded p is that of p
// plus half the place (on a tie, the neighbour that is a multiple of the unit is the
// even one).
inline std::uint32_t truncated_times_reciprocal(ExtendedMagnitude a) {
    static constexpr ExtendedMagnitude reciprocal =
        magnitude_from_double(reciprocal_seconds_per_90);
    const extended_detail::Wide p =
        extended_detail::multiply_wide(a.significand, reciprocal.significand);
    // Half the place is 2^62 or 2^63: the carry of adding it comes from the top two bits
    // of the low word alone.
    const std::uint64_t carry = ((p.low >> 62) + 1 + (p.high >> 63)) >> 2;
    // The value is p * 2^(exponents - 126): the unit is bit 64 + shift of p.
    const int shift = 62 - a.exponent - reciprocal.exponent;
    return static_cast<std::uint32_t>((p.high + carry) >> shift);
}

// A nonzero total of seconds, of exponent -12 to 49 (the common forms stay below 2^47).
template <bool longitude>
inline std::int32_t units_of_total(ExtendedMagnitude total, bool negative) {
    if (longitude) {
        static_assert(longitude_units_per_90 == 1073741824.0);
        total.exponent += 30; // times 2^30, exactly
    } else {
        total = times_latitude_scale(total);
    }
    const std::uint32_t low = truncated_times_reciprocal(total);
    return static_cast<std::int32_t>(negative ? 0u - low : low);
}

// The order of the conversions' sum: |D| * 60 + M, times 60, plus S, in degrees.
PositionReading position_of(double degrees, double minutes, double seconds, bool negative,
                            std::size_t length) {
    const double total = (std::fabs(degrees) * 60.0 + minutes) * 60.0 + seconds;
    const double magnitude = total / 3600.0;
    return PositionReading{negative ? -magnitude : magnitude, length};
}

// The position of a token whose scan ended at end, or none (nullptr).
PositionReading position_of_scan(const char* token, const char* end, const PositionScan& scan) {
    if (end == nullptr) return PositionReading{0.0, 0};
    return position_of(scan.degrees, scan.minutes, scan.seconds, scan.negative,
                       static_cast<std::size_t>(end - token));
}

// Degrees alone, whole or decimal (up to 15 digits), from the character after the first
// three digits at most: the chain makes |d| * 60 * 60, whose significand (53 bits times
// 225) fits 64 bits, so that nothing is rounded before the scaling. Gives false for any
// other text. With the position asked for, the scan's degrees and end are kept in it:
// the double of the digits is the one the scan reads.
template <bool longitude, bool with_position>
bool units_of_degrees(const char* text, const char* start, const char* q, std::uint64_t degrees,
                      bool negative, std::int32_t* units, PositionReading* position) {
    q = take_digits(q, &degrees);
    if (q - start > 9 || is_separator(*q) || is_exponent_letter(*q, ExponentLetters::e_only))
        return false;
    ExtendedMagnitude total{0, 0};
    double d = 0.0;
    if (*q != '.') {
        if (degrees != 0) total = rounded_total(degrees * 3600, 0);
        if constexpr (with_position) d = static_cast<double>(static_cast<std::int64_t>(degrees));
    } else {
        const char* const fraction = q + 1;
        q = take_digits(fraction, &degrees);
        if (q - start > 16 || is_separator(*q) || is_exponent_letter(*q, ExponentLetters::e_only))
            return false;
        d = static_cast<double>(static_cast<std::int64_t>(degrees)) /
            exact_powers_of_ten[q - fraction];
        if (d * 3600 >= 0x1p-12) { // else less than one unit
            // d = m * 2^(biased - 1075), so 3600 d = 225 m * 2^(biased - 1071).
            const auto bits = std::bit_cast<std::uint64_t>(d);
            const std::uint64_t significand = ((bits & ((1ull << 52) - 1)) | (1ull << 52)) * 225;
            const int shift = std::countl_zero(significand);
            total = ExtendedMagnitude{significand << shift,
                                      63 - shift + static_cast<std::int32_t>(bits >> 52) - 1071};
        }
    }
    *units = total.significand == 0 ? 0 : units_of_total<longitude>(total, negative);
    if constexpr (with_position)
        *position = position_of(d, 0.0, 0.0, negative, static_cast<std::size_t>(q - text));
    return true;
}

// The common forms, converted in integers with the chain's roundings done exactly:
// an optional "-", then whole degrees (up to 3 digits, or up to 9 alone), optionally ":"
// and whole minutes (up to 9 digits), optionally ":" and seconds (up to 15 digits with at
// most one point); or decimal degrees alone (up to 15 digits). Any ":" may be "'". Gives
// false for any other text, which takes the general chain. Up to three digits of degrees,
// two of minutes and of whole seconds and one of the seconds' fraction are read without
// branches. With the position asked for, the degrees that the scan's doubles sum to and
// the end of the text read are kept in it too: the whole degrees and minutes are exact
// doubles, and the seconds' double is the one the scan reads.
//
// Why it is exact: whole degrees and minutes make (|D| * 60 + M) * 60 an integer below
// 2^42, which the chain holds without rounding. The seconds' double s (the one nearest
// the decimal, as the scan gives it) lies strictly between its whole seconds W and W + 1
// or is W: with at most 15 digits, its rounding moves it by less than the distance of the
// decimal to an integer. So s - W is exact, and so is (s - W) * 2^63 as an integer when
// W is nonzero or s at least 2^-11 (its last bit is then worth 2^-63 or more); the sum
// (when nonzero: a zero whole of seconds takes the general chain) is then rounded once
// from whole * 2^63 + that. The products that follow are those of the general chain.
template <bool longitude, bool with_position>
bool units_of_common_form(const char* text, std::int32_t* units, PositionReading* position) {
    const bool negative = *text == '-';
    const char* const start = text + (negative ? 1 : 0);
    std::uint64_t degrees = digit_at(start);
    if (degrees >= 10) return false;
    const char* q = take_digit(take_digit(start + 1, &degrees), &degrees);
    if (!is_separator(*q))
        return units_of_degrees<longitude, with_position>(text, start, q, degrees, negative, units,
                                                          position);
    const char* const m = q + 1;
    std::uint64_t minutes = digit_at(m);
    if (minutes >= 10) return false;
    q = take_digit(m + 1, &minutes);
    bool has_seconds = true;
    if (!is_separator(*q)) {
        q = take_digits(q, &minutes);
        if (q - m > 9 || *q == '.' || is_exponent_letter(*q, ExponentLetters::e_only)) return false;
        has_seconds = is_separator(*q);
    }
    std::uint64_t seconds = 0; // the whole seconds
    std::uint64_t digits = 0;  // all the seconds' digits, the point left out
    long fraction_digits = 0;
    if (has_seconds) {
        // Up to 15 digits: below 2^53, where the double of a whole number is exact.
        const char* const s = q + 1;
        seconds = digit_at(s);
        if (seconds >= 10) return false;
        q = take_digit(s + 1, &seconds);
        if (*q != '.') {
            q = take_digits(q, &seconds);
            if (q - s > 14 || is_exponent_letter(*q, ExponentLetters::e_only)) return false;
        }
        digits = seconds;
        if (*q == '.') {
            const char* const fraction = q + 1;
            q = take_digit(fraction, &digits);
            if (digit_table.goes_on[static_cast<unsigned char>(*q)] != 0) {
                q = take_digits(q, &digits);
                if (q - s > 16 || is_exponent_letter(*q, ExponentLetters::e_only)) return false;
            }
            fraction_digits = q - fraction;
        }
    }
    const std::uint64_t whole = degrees * 3600 + minutes * 60 + seconds;
    const double s = static_cast<double>(static_cast<std::int64_t>(digits)) /
                     exact_powers_of_ten[fraction_digits];
    if (seconds == 0 && (whole == 0 || (s < 0x1p-11 && digits != 0))) return false;
    const double fraction = s - static_cast<double>(static_cast<std::int64_t>(seconds));
    const auto fraction_bits =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(fraction * 0x1p63));
    *units = units_of_total<longitude>(rounded_total(whole, fraction_bits), negative);
    if constexpr (with_position)
        *position = position_of(static_cast<double>(static_cast<std::int64_t>(degrees)),
                                static_cast<double>(static_cast<std::int64_t>(minutes)), s,
                                negative, static_cast<std::size_t>(q - text));
    return true;
}

// A coordinate read once: a common form on the quick way, any other text by the general
// chain, whose scan gives the position too.
template <bool longitude>
CoordinateReading read_coordinate(const char* token) {
    CoordinateReading reading{0, {0.0, 0}};
    if (units_of_common_form<longitude, true>(token, &reading.units, &reading.position))
        return reading;
    PositionScan scan;
    const char* end = scan_parts(token, &scan);
    reading.position = position_of_scan(token, end, scan);
    if (end != nullptr)
        reading.units =
            units_in_general(scan, longitude ? longitude_units_per_90 : latitude_units_per_90);
    return reading;
}

} // namespace

const char* scan_position(const char* text, PositionScan* scan) {
    return scan_parts(text, scan);
}

PositionReading read_position(const char* token) {
    PositionScan scan;
    const char* end = scan_parts(token, &scan);
    return position_of_scan(token, end, scan);
}

std::int32_t parse_coordinate_in_general(const char* text, double units_per_90) {
    PositionScan scan;
    if (scan_parts(text, &scan) == nullptr) return 0;
    return units_in_general(scan, units_per_90);
}

std::int32_t parse_latitude(const char* text) {
    std::int32_t units = 0;
    if (units_of_common_form<false, false>(text, &units, nullptr)) return units;
    return parse_coordinate_in_general(text, latitude_units_per_90);
}

std::int32_t parse_longitude(const char* text) {
    static_assert(longitude_units_per_90 == 1073741824.0); // 2^30
    std::int32_t units = 0;
    if (units_of_common_form<true, false>(text, &units, nullptr)) return units;
    return parse_coordinate_in_general(text, longitude_units_per_90);
}

CoordinateReading read_latitude(const char* token) {
    return read_coordinate<false>(token);
}

CoordinateReading read_longitude(const char* token) {
    return read_coordinate<true>(token);
}
