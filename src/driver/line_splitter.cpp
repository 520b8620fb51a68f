#include "driver/line_splitter.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// What each byte means to the splitter.
enum : unsigned char { ordinary = 0, separator = 1, line_end = 2 };

struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses() {
        of[static_cast<unsigned char>(' ')] = separator;
        of[static_cast<unsigned char>('\t')] = separator;
        of[0] = line_end;
        of[static_cast<unsigned char>('!')] = line_end; // a comment runs to the end of the line
        of[static_cast<unsigned char>('\n')] = line_end;
    }
};
constexpr ByteClasses byte_classes;

unsigned char class_of(const char* p) {
    return byte_classes.of[static_cast<unsigned char>(*p)];
}

// Every byte that can end a token (blank, tab, line feed, "!" and the zero byte) lies
// below 0x22, so eight bytes at a time are tested for one below it.
constexpr std::uint64_t every_byte = 0x0101010101010101ull;
constexpr std::uint64_t top_bits = 0x8080808080808080ull;

// Eight bytes as one word, the first lowest, on any host.
std::uint64_t word_at(const char* p) {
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

// Flags the top bit of exactly the bytes below 0x22: a byte's low seven bits plus
// 0x5E carry into its top bit when they are 0x22 or more, and never into the next byte.
std::uint64_t flags_below_0x22(std::uint64_t word) {
    const std::uint64_t at_least = (word & ~top_bits) + every_byte * (0x80 - 0x22);
    return ~(at_least | word) & top_bits;
}

// The first byte from p on that is not ordinary; words are read only before end.
char* end_of_token(char* p, const char* end) {
    while (end - p >= 8) {
        const std::uint64_t flags = flags_below_0x22(word_at(p));
        if (flags == 0) {
            p += 8;
            continue;
        }
        p += std::countr_zero(flags) / 8;
        if (class_of(p) != ordinary) return p;
        ++p; // a control character inside a token
    }
    while (class_of(p) == ordinary)
        ++p;
    return p;
}

} // namespace

void split_line(char* line, const char* end, TokenTable& tokens) {
    int count = 0;
    char* p = line;
    for (;;) {
        while (class_of(p) == separator)
            ++p;
        if (class_of(p) == line_end) break;
        if (count < token_slots) tokens.token[count] = p;
        ++count;
        p = end_of_token(p, end);
        if (class_of(p) == line_end) break;
        *p++ = '\0';
    }
    *p = '\0';
    tokens.count = count;
}
