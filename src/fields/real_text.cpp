#include "fields/real_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

#if defined(__SIZEOF_INT128__)
__extension__ using Wide = unsigned __int128;

// The exact decimal rounding of value * 10^decimals, half to even, for the values a
// script gives most (frequencies): a significand and a binary exponent small enough
// for 128 bits. Gives the length written, or 0 when the value is not such.
int fixed_fast(char* out, double value, int decimals) {
    static constexpr std::uint64_t powers[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (decimals < 0 || decimals > 6 || !(std::fabs(value) < 1e12)) return 0;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0) return 0; // zero and subnormals go the long way
    const std::uint64_t significand = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int shift = 1075 - biased; // value = significand / 2^shift
    if (shift <= 0 || shift > 100) return 0;
    const Wide scaled = static_cast<Wide>(significand) * powers[decimals];
    Wide whole = scaled >> shift;
    const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    const auto rounded = static_cast<std::uint64_t>(whole);
    std::uint64_t fraction = rounded % powers[decimals];
    int length = 0;
    if ((bits >> 63) != 0) out[length++] = '-';
    length = static_cast<int>(
        std::to_chars(out + length, out + 40, rounded / powers[decimals]).ptr - out);
    if (decimals == 0) return length;
    out[length++] = '.';
    for (int i = decimals; i > 0; --i) {
        out[length + i - 1] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return length + decimals;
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
