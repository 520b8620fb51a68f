#include "driver/line_splitter.h"

#include "base/bytes.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// What each byte means to the splitter, as a table.
constexpr unsigned char ordinary = 0, separator = 1, line_end = 2;
static_assert(static_cast<unsigned char>(ByteClass::ordinary) == ordinary &&
              static_cast<unsigned char>(ByteClass::separator) == separator &&
              static_cast<unsigned char>(ByteClass::line_end) == line_end);

struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses() {
        for (int b = 0; b < 256; ++b)
            of[b] = static_cast<unsigned char>(byte_class(static_cast<char>(b)));
    }
};
constexpr ByteClasses byte_classes;

unsigned char class_of(const char* p) {
    return byte_classes.of[static_cast<unsigned char>(*p)];
}

// Every byte that can end a token (blank, tab, line feed, "!" and the zero byte) lies
// below 0x22, so eight bytes at a time are tested for one below it.
constexpr bool every_byte_from_0x22_is_ordinary() {
    for (int b = 0x22; b < 256; ++b)
        if (byte_classes.of[b] != ordinary) return false;
    return true;
}
static_assert(every_byte_from_0x22_is_ordinary());
constexpr std::uint64_t every_byte = 0x0101010101010101ull;
constexpr std::uint64_t top_bits = 0x8080808080808080ull;

// Flags the top bit of exactly the bytes below 0x22: a byte's low seven bits plus
// 0x5E carry into its top bit when they are 0x22 or more, and never into the next byte.
std::uint64_t flags_below_0x22(std::uint64_t word) {
    const std::uint64_t at_least = (word & ~top_bits) + every_byte * (0x80 - 0x22);
    return ~(at_least | word) & top_bits;
}

} // namespace

// The line is taken eight bytes at a time: the bytes below 0x22 (the blanks, the tabs,
// the line ends and a few control characters) are flagged in each word and then looked
// at one by one. A token begins at the line's first byte or behind a separator, when
// that byte is ordinary; every separator is overwritten with a zero byte, which ends
// the token before it.
void split_line(char* line, std::size_t length, TokenTable& tokens) {
    int count = 0;
    if (class_of(line) == ordinary) tokens.token[count++] = line;
    // The words up to and including line[length], which ends a line that has no line feed.
    char* const last = line + 8 * (length / 8);
    for (char* word = line;; word += 8) {
        for (std::uint64_t flags = flags_below_0x22(word_at(word)); flags != 0;
             flags &= flags - 1) {
            char* const at = word + static_cast<unsigned>(std::countr_zero(flags)) / 8;
            // A blank, by far the most common, is told without the table.
            const unsigned char kind = *at == ' ' ? separator : class_of(at);
            if (kind == separator) {
                *at = '\0';
                // Every byte from 0x22 up is ordinary.
                if (static_cast<unsigned char>(at[1]) >= 0x22 || class_of(at + 1) == ordinary) {
                    tokens.token[count++] = at + 1;
                }
            } else if (kind == line_end) {
                *at = '\0';
                tokens.count = count;
                return;
            }
            // Any other byte below 0x22 is a control character inside a token.
        }
        if (word == last) break;
    }
    tokens.count = count; // not reached: line[length] or a line feed before it ends the line
}
