#include "fields/real_text.h"

#include <charconv>
#include <cstring>

int format_fixed(char* out, double value, int decimals, int width) {
    char digits[real_text_capacity];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits - 1, value,
                                                      std::chars_format::fixed, decimals);
    const int length = static_cast<int>(result.ptr - digits);
    const int pad = width > length ? width - length : 0;
    std::memset(out, ' ', static_cast<std::size_t>(pad));
    std::memcpy(out + pad, digits, static_cast<std::size_t>(length));
    out[pad + length] = '\0';
    return pad + length;
}
