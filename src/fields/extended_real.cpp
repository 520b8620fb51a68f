#include "fields/extended_real.h"

#include <bit>

namespace {

constexpr std::uint64_t top_bit = 1ull << 63;

// An unsigned 128-bit value as two words.
struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ using Product = unsigned __int128;
    const Product p = static_cast<Product>(a) * b;
    return Wide{static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return Wide{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                (middle << 32) | (p00 & 0xFFFFFFFFu)};
#endif
}

ExtendedReal make_zero(bool negative) {
    return ExtendedReal{ExtendedKind::zero, negative, 0, 0};
}
ExtendedReal make_infinite(bool negative) {
    return ExtendedReal{ExtendedKind::infinite, negative, 0, 0};
}
ExtendedReal make_nan() {
    return ExtendedReal{ExtendedKind::nan, false, 0, 0};
}

// Rounds a normalized 128-bit significand (bit 127 set) to 64 bits, ties to even.
ExtendedReal round_wide(bool negative, std::int32_t exponent, Wide w) {
    std::uint64_t significand = w.high;
    const bool above_half = w.low > top_bit;
    const bool at_half = w.low == top_bit;
    if (above_half || (at_half && (significand & 1u) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = top_bit;
            ++exponent;
        }
    }
    return ExtendedReal{ExtendedKind::finite, negative, exponent, significand};
}

// a >= b in magnitude; both finite.
bool magnitude_not_below(const ExtendedReal& a, const ExtendedReal& b) {
    if (a.exponent != b.exponent) return a.exponent > b.exponent;
    return a.significand >= b.significand;
}

// The significand of b aligned to an exponent d steps higher, as 128 bits; bits that
// fall off the end are kept as one sticky bit in the lowest place.
Wide align_right(std::uint64_t significand, std::int64_t d) {
    if (d == 0) return Wide{significand, 0};
    if (d < 64) return Wide{significand >> d, significand << (64 - d)};
    if (d == 64) return Wide{0, significand};
    if (d < 128) {
        const bool sticky = (significand << (128 - d)) != 0;
        return Wide{0, (significand >> (d - 64)) | (sticky ? 1u : 0u)};
    }
    return Wide{0, 1};
}

} // namespace

ExtendedReal extended_from_double(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
    const std::uint64_t mantissa = bits & ((1ull << 52) - 1);
    if (biased == 0x7FF) return mantissa != 0 ? make_nan() : make_infinite(negative);
    if (biased == 0) {
        if (mantissa == 0) return make_zero(negative);
        const int shift = std::countl_zero(mantissa);
        return ExtendedReal{ExtendedKind::finite, negative, -1011 - shift, mantissa << shift};
    }
    return ExtendedReal{ExtendedKind::finite, negative, biased - 1023,
                        ((1ull << 52) | mantissa) << 11};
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
    Wide product = multiply_wide(a.significand, b.significand); // in [2^126, 2^128)
    std::int32_t exponent = a.exponent + b.exponent + 1;
    if ((product.high & top_bit) == 0) {
        product = Wide{(product.high << 1) | (product.low >> 63), product.low << 1};
        --exponent;
    }
    return round_wide(negative, exponent, product);
}

ExtendedReal extended_add(const ExtendedReal& a, const ExtendedReal& b) {
    if (a.kind == ExtendedKind::nan || b.kind == ExtendedKind::nan) return make_nan();
    if (a.kind == ExtendedKind::infinite || b.kind == ExtendedKind::infinite) {
        if (a.kind == ExtendedKind::infinite && b.kind == ExtendedKind::infinite &&
            a.negative != b.negative)
            return make_nan();
        return a.kind == ExtendedKind::infinite ? a : b;
    }
    if (a.kind == ExtendedKind::zero && b.kind == ExtendedKind::zero)
        return make_zero(a.negative && b.negative);
    if (a.kind == ExtendedKind::zero) return b;
    if (b.kind == ExtendedKind::zero) return a;

    const bool a_larger = magnitude_not_below(a, b);
    const ExtendedReal& large = a_larger ? a : b;
    const ExtendedReal& small = a_larger ? b : a;
    const Wide aligned =
        align_right(small.significand, static_cast<std::int64_t>(large.exponent) - small.exponent);
    std::int32_t exponent = large.exponent;

    if (large.negative == small.negative) {
        Wide sum{large.significand + aligned.high, aligned.low};
        if (sum.high < large.significand) { // carry out of bit 127
            const std::uint64_t dropped = sum.low & 1u;
            sum = Wide{(sum.high >> 1) | top_bit, (sum.low >> 1) | (sum.high << 63) | dropped};
            ++exponent;
        }
        return round_wide(large.negative, exponent, sum);
    }

    Wide diff{large.significand - aligned.high - (aligned.low != 0 ? 1u : 0u), 0u - aligned.low};
    if (diff.high == 0 && diff.low == 0) return make_zero(false);
    while ((diff.high & top_bit) == 0) {
        diff = Wide{(diff.high << 1) | (diff.low >> 63), diff.low << 1};
        --exponent;
    }
    return round_wide(large.negative, exponent, diff);
}

std::int32_t extended_truncate(const ExtendedReal& a) {
    if (a.kind != ExtendedKind::finite || a.exponent < 0) return 0;
    std::uint64_t whole;
    if (a.exponent <= 63)
        whole = a.significand >> (63 - a.exponent);
    else if (a.exponent - 63 < 64)
        whole = a.significand << (a.exponent - 63);
    else
        whole = 0;
    auto low = static_cast<std::uint32_t>(whole);
    if (a.negative) low = 0u - low;
    return static_cast<std::int32_t>(low);
}
