// A small extended-precision real: a 64-bit significand with a wide exponent, every
// operation rounded to nearest with ties to even. It gives, on every host, the
// results of the 80-bit x87 format that the coordinate conversion is defined in
// (long double is not that format everywhere: 64-bit on MSVC, 128-bit on aarch64).
// Only the operations the conversion needs are here.
#pragma once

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
