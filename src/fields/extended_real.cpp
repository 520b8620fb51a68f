/*
 * Settles the sign and the special kinds of signed extended values, then hands finite, nonzero
 * operands to the magnitude helpers, which round to nearest even. Multiplication and addition test
 * NaN first, then infinity, then zero, because a magnitude carries neither kind nor sign. Operands
 * of unlike sign are subtracted here on 128 bits, after the helpers have ordered and aligned them.
 */
#include "fields/extended_real.h"

#include <cmath>

namespace {

using namespace extended_detail;

ExtendedReal make_zero(bool negative) {
    return ExtendedReal{ExtendedKind::zero, negative, 0, 0};
}
ExtendedReal make_infinite(bool negative) {
    return ExtendedReal{ExtendedKind::infinite, negative, 0, 0};
}
ExtendedReal make_nan() {
    return ExtendedReal{ExtendedKind::nan, false, 0, 0};
}

ExtendedReal make_finite(bool negative, ExtendedMagnitude m) {
    return ExtendedReal{ExtendedKind::finite, negative, m.exponent, m.significand};
}

ExtendedMagnitude magnitude_of(const ExtendedReal& a) {
    return ExtendedMagnitude{a.significand, a.exponent};
}

} // namespace

ExtendedReal extended_from_double(double value) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return make_nan();
    if (std::isinf(value)) return make_infinite(negative);
    if (value == 0.0) return make_zero(negative);
    return make_finite(negative, magnitude_from_double(value));
}

ExtendedReal extended_negate(const ExtendedReal& a) {
    ExtendedReal result = a;
    if (result.kind != ExtendedKind::nan) result.negative = !result.negative;
    return result;
}

ExtendedReal extended_multiply(const ExtendedReal& a, const ExtendedReal& b) {
    const bool negative = a.negative != b.negative;
    if (a.kind == ExtendedKind::nan || b.kind == ExtendedKind::nan) return make_nan();
    if (a.kind == ExtendedKind::infinite || b.kind == ExtendedKind::infinite) {
        if (a.kind == ExtendedKind::zero || b.kind == ExtendedKind::zero) return make_nan();
        return make_infinite(negative);
    }
    if (a.kind == ExtendedKind::zero || b.kind == ExtendedKind::zero) return make_zero(negative);
    return make_finite(negative, magnitude_multiply(magnitude_of(a), magnitude_of(b)));
}

ExtendedReal extended_add(const ExtendedReal& a, const ExtendedReal& b) {
    if (a.kind == ExtendedKind::nan || b.kind == ExtendedKind::nan) return make_nan();
    if (a.kind == ExtendedKind::infinite || b.kind == ExtendedKind::infinite) {
        if (a.kind == ExtendedKind::infinite && b.kind == ExtendedKind::infinite &&
            a.negative != b.negative)
            return make_nan();
        return a.kind == ExtendedKind::infinite ? a : b;
    }
    // Two zeros give -0 only when both are negative.
    if (a.kind == ExtendedKind::zero && b.kind == ExtendedKind::zero)
        return make_zero(a.negative && b.negative);
    if (a.kind == ExtendedKind::zero) return b;
    if (b.kind == ExtendedKind::zero) return a;
    if (a.negative == b.negative)
        return make_finite(a.negative, magnitude_add(magnitude_of(a), magnitude_of(b)));

    const AlignedMagnitudes pair = align_magnitudes(magnitude_of(a), magnitude_of(b));
    const bool negative = pair.first_larger ? a.negative : b.negative;
    const Wide& aligned = pair.small;
    std::int32_t exponent = pair.large.exponent;
    // The larger magnitude's low word is 0, so a nonzero low word in the smaller one borrows 1
    // from the high word.
    Wide diff{pair.large.significand - aligned.high - (aligned.low != 0 ? 1u : 0u),
              0u - aligned.low};
    // Exact cancellation gives +0 and must leave here, as the loop below would never end on zero.
    if (diff.high == 0 && diff.low == 0) return make_zero(false);
    // Raises the top bit to bit 127, as round_wide requires. For 1 - 0.5 the high word is 2^62 at
    // exponent 0, and one shift makes it 2^63 at exponent -1. A sticky bit arises only at exponent
    // gaps above 64, where one shift at most follows, so it stays below the rounding position.
    while ((diff.high & top_bit) == 0) {
        diff = Wide{(diff.high << 1) | (diff.low >> 63), diff.low << 1};
        --exponent;
    }
    return make_finite(negative, round_wide(exponent, diff));
}

std::int32_t extended_truncate(const ExtendedReal& a) {
    if (a.kind != ExtendedKind::finite) return 0;
    std::uint32_t low = magnitude_low_bits(magnitude_of(a));
    // Negating after the fraction is dropped truncates toward zero: -1.5 has low bits 1 and gives
    // -1.
    if (a.negative) low = 0u - low;
    return static_cast<std::int32_t>(low);
}
