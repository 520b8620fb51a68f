#include "fields/sine.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// A value as the unevaluated sum hi + lo, |lo| <= ulp(hi) / 2: about 106 bits.
struct DoubleDouble {
    double hi;
    double lo;
};

DoubleDouble fast_two_sum(double a, double b) { // |a| >= |b|
    const double s = a + b;
    return DoubleDouble{s, b - (s - a)};
}

DoubleDouble two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return DoubleDouble{s, (a - (s - bb)) + (b - bb)};
}

// Dekker's exact product, without a fused multiply-add.
DoubleDouble two_product(double a, double b) {
    const double split = 134217729.0; // 2^27 + 1
    const double ca = split * a, cb = split * b;
    const double a_hi = ca - (ca - a), a_lo = a - a_hi;
    const double b_hi = cb - (cb - b), b_lo = b - b_hi;
    const double p = a * b;
    return DoubleDouble{p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

DoubleDouble add(const DoubleDouble& x, const DoubleDouble& y) {
    const DoubleDouble s = two_sum(x.hi, y.hi);
    return fast_two_sum(s.hi, s.lo + (x.lo + y.lo));
}

DoubleDouble multiply(const DoubleDouble& x, const DoubleDouble& y) {
    const DoubleDouble p = two_product(x.hi, y.hi);
    return fast_two_sum(p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi));
}

constexpr DoubleDouble half_pi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// (-1)^n / (2n+1)! and (-1)^n / (2n)!, n = 0..15.
constexpr DoubleDouble sine_terms[16] = {
    {0x1.0000000000000p+0, 0.0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
    {-0x1.434d2e783f5bcp-113, -0x1.0b87b91be9affp-167},
};
constexpr DoubleDouble cosine_terms[16] = {
    {0x1.0000000000000p+0, 0.0},
    {-0x1.0000000000000p-1, 0.0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {-0x1.3932c5047d60ep-108, -0x1.832b7b530a627p-162},
};

// The bits of 2/pi after the point, 1280 of them, most significant first.
constexpr std::uint32_t two_over_pi[40] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
};

// x = q * pi/2 + r with |r| <= pi/4; only q modulo 4 is kept.
struct Reduced {
    int quadrant;
    DoubleDouble r;
};

constexpr int window_words = 8; // 256 bits of 2/pi are multiplied with the significand
constexpr int product_words = 10;

// 32 bits of 2/pi beginning at bit offset (0 is the first bit after the point).
std::uint32_t two_over_pi_word(int offset) {
    const int word = offset / 32, bit = offset % 32;
    const std::uint32_t high = two_over_pi[word];
    if (bit == 0) return high;
    return (high << bit) | (two_over_pi[word + 1] >> (32 - bit));
}

bool bit_at(const std::uint32_t* value, int position) {
    return ((value[position / 32] >> (position % 32)) & 1u) != 0;
}

// The count bits (at most 53) of value ending just below position top, as an integer;
// bits below position 0 are zero.
std::uint64_t bits_below(const std::uint32_t* value, int top, int count) {
    std::uint64_t result = 0;
    for (int position = top - 1; position >= top - count; --position)
        result = (result << 1) | (position >= 0 && bit_at(value, position) ? 1u : 0u);
    return result;
}

// Payne and Hanek's reduction: x * 2/pi modulo 4, from just the bits of 2/pi that
// can reach the last two integer bits and the fraction. |x| >= pi/4, finite.
Reduced reduce(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t significand = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int exponent =
        static_cast<int>((bits >> 52) & 0x7FF) - 1075; // x = significand * 2^exponent
    // Bits of 2/pi before first_bit weigh multiples of 4 in the product.
    const int first_bit = exponent - 1 > 1 ? exponent - 1 : 1; // counted from 1
    std::uint32_t window[window_words];                        // least significant word first
    for (int k = 0; k < window_words; ++k)
        window[window_words - 1 - k] = two_over_pi_word(first_bit - 1 + 32 * k);

    std::uint32_t product[product_words] = {};
    const std::uint32_t m[2] = {static_cast<std::uint32_t>(significand),
                                static_cast<std::uint32_t>(significand >> 32)};
    for (int i = 0; i < 2; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < window_words; ++j) {
            const std::uint64_t sum =
                static_cast<std::uint64_t>(m[i]) * window[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        for (int k = i + window_words; carry != 0 && k < product_words; ++k) {
            const std::uint64_t sum = static_cast<std::uint64_t>(product[k]) + carry;
            product[k] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
    }

    // The product's unit is 2^-point: bits at and above point are the integer part.
    const int point = first_bit + 32 * window_words - 1 - exponent;
    int quadrant = (bit_at(product, point) ? 1 : 0) + (bit_at(product, point + 1) ? 2 : 0);
    std::uint32_t fraction[product_words] = {};
    for (int position = 0; position < point; ++position)
        if (bit_at(product, position)) fraction[position / 32] |= 1u << (position % 32);
    const bool negative = bit_at(product, point - 1); // fraction >= 1/2: take fraction - 1
    if (negative) {
        ++quadrant;
        std::uint64_t borrow = 0; // 2^point - fraction
        for (int k = 0; k < product_words; ++k) {
            const std::uint64_t difference = 0 - static_cast<std::uint64_t>(fraction[k]) - borrow;
            fraction[k] = static_cast<std::uint32_t>(difference);
            borrow = (difference >> 32) != 0 ? 1 : 0;
        }
        for (int position = point; position < 32 * product_words; ++position)
            fraction[position / 32] &= ~(1u << (position % 32));
    }
    int top = point;
    while (top > 0 && !bit_at(fraction, top - 1))
        --top;
    if (top == 0) return Reduced{quadrant & 3, DoubleDouble{0.0, 0.0}};
    const double hi =
        std::ldexp(static_cast<double>(bits_below(fraction, top, 53)), top - 53 - point);
    const double lo =
        std::ldexp(static_cast<double>(bits_below(fraction, top - 53, 53)), top - 106 - point);
    DoubleDouble f = fast_two_sum(hi, lo);
    if (negative) f = DoubleDouble{-f.hi, -f.lo};
    return Reduced{quadrant & 3, multiply(f, half_pi)};
}

// Sum of terms[n] * z^n for n = 0..15, by Horner's rule.
DoubleDouble series(const DoubleDouble (&terms)[16], const DoubleDouble& z) {
    DoubleDouble sum = terms[15];
    for (int n = 14; n >= 0; --n)
        sum = add(multiply(sum, z), terms[n]);
    return sum;
}

} // namespace

double sine(double x) {
    if (!std::isfinite(x)) return std::nan("");
    const bool negative = std::signbit(x);
    const double magnitude = negative ? -x : x;
    Reduced reduced{0, DoubleDouble{magnitude, 0.0}};
    if (magnitude > 0.78539816339744828) reduced = reduce(magnitude);
    const DoubleDouble z = multiply(reduced.r, reduced.r);
    DoubleDouble value = (reduced.quadrant & 1) == 0 ? multiply(reduced.r, series(sine_terms, z))
                                                     : series(cosine_terms, z);
    double result = value.hi + value.lo;
    if (reduced.quadrant >= 2) result = -result;
    return negative ? -result : result;
}
