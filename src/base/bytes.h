// Eight bytes of text as one word, the first byte lowest, on any host: the scans that
// look at eight bytes at a time read them so.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

inline std::uint64_t word_at(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t reversed = 0;
        for (int i = 0; i < 8; ++i, word >>= 8)
            reversed = (reversed << 8) | (word & 0xFF);
        word = reversed;
    }
    return word;
}
