/*
 * Copies text a character at a time, whole where it can be shown and as \xNN where not. One length
 * test steers the loop: above 0 it gives the bytes to copy, and 0 means that a single byte is
 * escaped.
 */
#include "base/terminal_text.h"

#include <cstring>

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of a well-formed UTF-8 sequence of two to four bytes at text (no overlong
// form, no surrogate, nothing above U+10FFFF, no C1 control), or 0.
std::size_t utf8_sequence_length(const unsigned char* text, std::size_t left) {
    const unsigned char lead = text[0];
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) low = 0xA0; // U+0080..U+009F are controls
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // A lower second byte would be overlong: E0 80 80 spells U+0000 in three bytes.
        if (lead == 0xE0) low = 0xA0;
        // ED A0 80 would be U+D800, the first surrogate.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so that no byte past the end is read.
    if (left < length || text[1] < low || text[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!is_continuation(text[i])) return 0;
    return length;
}

} // namespace

std::size_t shown_character_length(const char* text, std::size_t left) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte == '\t' || (byte >= 0x20 && byte < 0x7F)) return 1;
    if (byte < 0x80) return 0;
    return utf8_sequence_length(reinterpret_cast<const unsigned char*>(text), left);
}

void append_terminal_safe(std::string& out, const char* text, std::size_t length) {
    static const char hex_digits[] = "0123456789ABCDEF";
    std::size_t i = 0;
    while (i < length) {
        const std::size_t shown = shown_character_length(text + i, length - i);
        if (shown > 0) {
            out.append(text + i, shown);
            i += shown;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        // Byte 0x1B gives the digits 1 and B; the array has no terminator, so the append names its
        // width.
        const char escaped[escaped_byte_width] = {'\\', 'x', hex_digits[byte >> 4],
                                                  hex_digits[byte & 0xF]};
        out.append(escaped, escaped_byte_width);
        // Stepping one byte keeps a good character behind a broken lead: C3 41 becomes \xC3 and
        // then A.
        ++i;
    }
}

std::string terminal_safe(const char* text) {
    std::string out;
    append_terminal_safe(out, text, std::strlen(text));
    return out;
}

std::string quoted(const char* text) {
    std::string out(1, '\'');
    append_terminal_safe(out, text, std::strlen(text));
    out += '\'';
    return out;
}
