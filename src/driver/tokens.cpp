#include "driver/tokens.h"

#include <bit>
#include <cstdint>
#include <cstring>

TokenTable token_table;

void cut_at_any(char* text, const char* set) {
    char* hit = std::strpbrk(text, set);
    if (hit != nullptr) *hit = '\0';
}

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

// Flags the top bit of every byte below 0x22. A borrow can flag a byte above the
// first such byte wrongly, never one below it, so the lowest flag is exact.
std::uint64_t flags_below_0x22(std::uint64_t word) {
    return (word - every_byte * 0x22) & ~word & top_bits;
}

// The first byte from p on that is not ordinary; words are read only up to the end
// of the line's text and its zero byte.
char* end_of_token(char* p, const char* text_end) {
    while (text_end - p >= 8) {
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

// The same as cutting the line at its first "!" or line feed and splitting what is
// left, in one pass.
void split_line_into(char* line, TokenTable& table) {
    table.count = 0;
    const char* const text_end = line + std::strlen(line) + 1;
    char* p = line;
    for (;;) {
        while (class_of(p) == separator)
            ++p;
        if (class_of(p) == line_end) {
            *p = '\0';
            return;
        }
        if (table.count < token_slots) table.token[table.count] = p;
        ++table.count;
        p = end_of_token(p, text_end);
        if (class_of(p) == line_end) {
            *p = '\0';
            return;
        }
        *p++ = '\0';
    }
}
