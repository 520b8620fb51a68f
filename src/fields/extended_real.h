// A small extended-precision real: a 64-bit significand with a wide exponent, every
// operation rounded to nearest with ties to even. It gives, on every host, the
// results of the 80-bit x87 format that the coordinate conversion is defined in
// (long double is not that format everywhere: 64-bit on MSVC, 128-bit on aarch64).
// Only the operations the conversion needs are here.
#pragma once

#include <bit>
#include <cstdint>

enum class ExtendedKind : std::uint8_t { zero, finite, infinite, nan };

struct ExtendedReal {
    ExtendedKind kind;
    bool negative;
    std::int32_t exponent;     // value = significand * 2^(exponent - 63)
    std::uint64_t significand; // bit 63 set when finite
};

ExtendedReal extended_from_double(double value);
ExtendedReal extended_multiply(const ExtendedReal& a, const ExtendedReal& b);
ExtendedReal extended_add(const ExtendedReal& a, const ExtendedReal& b);
ExtendedReal extended_negate(const ExtendedReal& a);

// Truncation toward zero, keeping the low 32 bits of the exact integer part (the
// wrap goes on beyond 64 bits); an infinity or a NaN gives 0.
std::int32_t extended_truncate(const ExtendedReal& a);

// The same arithmetic on magnitudes alone, for a chain of operations on values known
// to be finite and not negative: the general operations above are built on these.
// A significand of 0 stands for zero; any other has bit 63 set.
struct ExtendedMagnitude {
    std::uint64_t significand;
    std::int32_t exponent;
};

namespace extended_detail {

inline constexpr std::uint64_t top_bit = 1ull << 63;

// An unsigned 128-bit value as two words.
struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

inline Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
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

// Rounds a normalized 128-bit significand (bit 127 set) to 64 bits, ties to even.
inline ExtendedMagnitude round_wide(std::int32_t exponent, Wide w) {
    std::uint64_t significand = w.high;
    if (w.low > top_bit || (w.low == top_bit && (significand & 1u) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = top_bit;
            ++exponent;
        }
    }
    return ExtendedMagnitude{significand, exponent};
}

// The significand of a value aligned to an exponent d steps higher, as 128 bits;
// bits that fall off the end are kept as one sticky bit in the lowest place.
inline Wide align_right(std::uint64_t significand, std::int64_t d) {
    if (d == 0) return Wide{significand, 0};
    if (d < 64) return Wide{significand >> d, significand << (64 - d)};
    if (d == 64) return Wide{0, significand};
    if (d < 128) {
        const bool sticky = (significand << (128 - d)) != 0;
        return Wide{0, (significand >> (d - 64)) | (sticky ? 1u : 0u)};
    }
    return Wide{0, 1};
}

} // namespace extended_detail

// A finite double's magnitude, exactly.
constexpr ExtendedMagnitude magnitude_from_double(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
    const std::uint64_t mantissa = bits & ((1ull << 52) - 1);
    if (biased != 0) return ExtendedMagnitude{((1ull << 52) | mantissa) << 11, biased - 1023};
    if (mantissa == 0) return ExtendedMagnitude{0, 0};
    const int shift = std::countl_zero(mantissa);
    return ExtendedMagnitude{mantissa << shift, -1011 - shift};
}

// The product of two magnitudes, rounded.
inline ExtendedMagnitude magnitude_multiply(ExtendedMagnitude a, ExtendedMagnitude b) {
    using namespace extended_detail;
    if (a.significand == 0 || b.significand == 0) return ExtendedMagnitude{0, 0};
    Wide product = multiply_wide(a.significand, b.significand); // in [2^126, 2^128)
    std::int32_t exponent = a.exponent + b.exponent + 1;
    if ((product.high & top_bit) == 0) {
        product = Wide{(product.high << 1) | (product.low >> 63), product.low << 1};
        --exponent;
    }
    return round_wide(exponent, product);
}

// Two nonzero magnitudes ordered by size, the smaller aligned to the larger's exponent.
struct AlignedMagnitudes {
    ExtendedMagnitude large;
    extended_detail::Wide small;
    bool first_larger;
};

inline AlignedMagnitudes align_magnitudes(ExtendedMagnitude a, ExtendedMagnitude b) {
    const bool a_larger =
        a.exponent != b.exponent ? a.exponent > b.exponent : a.significand >= b.significand;
    const ExtendedMagnitude& large = a_larger ? a : b;
    const ExtendedMagnitude& small = a_larger ? b : a;
    return AlignedMagnitudes{
        large,
        extended_detail::align_right(small.significand,
                                     static_cast<std::int64_t>(large.exponent) - small.exponent),
        a_larger};
}

// The sum of two magnitudes, rounded.
inline ExtendedMagnitude magnitude_add(ExtendedMagnitude a, ExtendedMagnitude b) {
    using namespace extended_detail;
    if (a.significand == 0) return b;
    if (b.significand == 0) return a;
    const AlignedMagnitudes pair = align_magnitudes(a, b);
    std::int32_t exponent = pair.large.exponent;
    Wide sum{pair.large.significand + pair.small.high, pair.small.low};
    if (sum.high < pair.large.significand) { // carry out of bit 127
        const std::uint64_t dropped = sum.low & 1u;
        sum = Wide{(sum.high >> 1) | top_bit, (sum.low >> 1) | (sum.high << 63) | dropped};
        ++exponent;
    }
    return round_wide(exponent, sum);
}

// The low 32 bits of the magnitude's integer part.
inline std::uint32_t magnitude_low_bits(ExtendedMagnitude a) {
    if (a.significand == 0 || a.exponent < 0) return 0;
    if (a.exponent <= 63) return static_cast<std::uint32_t>(a.significand >> (63 - a.exponent));
    if (a.exponent - 63 < 64) return static_cast<std::uint32_t>(a.significand << (a.exponent - 63));
    return 0;
}
