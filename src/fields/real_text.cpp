#include "fields/real_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// 10^0 .. 10^18.
constexpr std::array<std::uint64_t, 19> powers = [] {
    std::array<std::uint64_t, 19> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i)
        table[i] = table[i - 1] * 10;
    return table;
}();

// Writes "[-]integral.fraction", the fraction as exactly decimals digits (no point when
// there are none); gives the length. Written from the right, two digits at a time,
// straight into place.
int write_fixed(char* out, bool negative, std::uint64_t integral, std::uint64_t fraction,
                int decimals) {
    int integral_digits = 1; // integral is below 10^18 for every caller
    while (integral >= powers[static_cast<std::size_t>(integral_digits)])
        ++integral_digits;
    const int sign = negative ? 1 : 0;
    const int length = sign + integral_digits + (decimals > 0 ? 1 + decimals : 0);
    char* p = out + length;
    int left = decimals;
    for (; left >= 2; left -= 2) {
        p -= 2;
        std::memcpy(p, digit_pairs + 2 * (fraction % 100), 2);
        fraction /= 100;
    }
    if (left == 1) *--p = static_cast<char>('0' + fraction);
    if (decimals > 0) *--p = '.';
    for (; integral >= 100; integral /= 100) {
        p -= 2;
        std::memcpy(p, digit_pairs + 2 * (integral % 100), 2);
    }
    if (integral >= 10) {
        std::memcpy(p - 2, digit_pairs + 2 * integral, 2);
    } else {
        p[-1] = static_cast<char>('0' + integral);
    }
    if (negative) out[0] = '-';
    return length;
}

#if defined(__SIZEOF_INT128__)
__extension__ using Wide = unsigned __int128;

// The exact decimal rounding of value * 10^decimals, half to even, for the values a
// script gives most (frequencies): a significand and a binary exponent small enough
// for 128 bits. Gives the length written, or 0 when the value is not such.
int fixed_fast(char* out, double value, int decimals) {
    if (decimals < 0 || decimals > 6 || !(std::fabs(value) < 1e12)) return 0;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0) return 0; // zero and subnormals go the long way
    const std::uint64_t significand = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int shift = 1075 - biased; // value = significand / 2^shift
    if (shift <= 0 || shift > 100) return 0;
    const Wide scaled = static_cast<Wide>(significand) * powers[static_cast<std::size_t>(decimals)];
    Wide whole = scaled >> shift;
    const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    // Below 10^19, as the value is below 10^12.
    const auto rounded = static_cast<std::uint64_t>(whole);
    return write_fixed(out, (bits >> 63) != 0, rounded / powers[static_cast<std::size_t>(decimals)],
                       rounded % powers[static_cast<std::size_t>(decimals)], decimals);
}
#else
int fixed_fast(char*, double, int) {
    return 0;
}
#endif

} // namespace

int format_fixed(char* out, double value, int decimals, int width) {
    if (width <= 0) { // nothing to pad: written in place
        const int length = fixed_fast(out, value, decimals);
        if (length > 0) {
            out[length] = '\0';
            return length;
        }
    }
    char digits[real_text_capacity];
    std::size_t length = static_cast<std::size_t>(fixed_fast(digits, value, decimals));
    if (length == 0) {
        const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits - 1, value,
                                                          std::chars_format::fixed, decimals);
        length = static_cast<std::size_t>(result.ptr - digits);
    }
    const std::size_t wanted = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t pad = wanted > length ? wanted - length : 0;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, digits, length);
    out[pad + length] = '\0';
    return static_cast<int>(pad + length);
}
