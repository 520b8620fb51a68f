/*
 * Turns protocol positions into byte offsets by walking the text, and edits the text through those
 * offsets. Line breaks are skipped from the text's start to reach the line, then its characters
 * are stepped over while their UTF-16 units add up. No index of lines is kept, so an offset found
 * before an edit may not fit the text after it.
 */
#include "lsp/text_document.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the line break at p, 0 when there is none.
std::size_t break_at(std::string_view text, std::size_t p) {
    if (text[p] == '\n') return 1;
    if (text[p] == '\r') return p + 1 < text.size() && text[p + 1] == '\n' ? 2 : 1;
    return 0;
}

// The offset of the first line break at or behind at, or the text's end: the library's
// memchr takes many bytes a step, and most lines have no carriage return.
std::size_t next_break(std::string_view text, std::size_t at) {
    const char* const from = text.data() + at;
    const std::size_t left = text.size() - at;
    const void* feed = std::memchr(from, '\n', left);
    std::size_t span =
        feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - from) : left;
    // Searching only up to the line feed lets an earlier carriage return win: "ab\r\nc" gives span
    // 3, then 2, and break_at then counts the pair as one break of 2 bytes.
    const void* carriage = std::memchr(from, '\r', span);
    if (carriage != nullptr)
        span = static_cast<std::size_t>(static_cast<const char*>(carriage) - from);
    return at + span;
}

} // namespace

CharacterStep character_at(const unsigned char* p, std::size_t left) {
    const unsigned char lead = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead < 0x80) return {1, 1};
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong form
        if (lead == 0xED) high = 0x9F; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // no overlong form
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return {1, 1};
    }
    // The length is tested first, so p[1] is read only when the whole character fits in left. A
    // cut-off E2 82 gives one byte here, and the caller's next step takes 82 by itself.
    if (left < length || p[1] < low || p[1] > high) return {1, 1};
    for (std::size_t k = 2; k < length; ++k)
        if (!is_continuation(p[k])) return {1, 1};
    return {length, length == 4 ? 2 : 1};
}

std::int64_t utf16_units(std::string_view piece) {
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    std::size_t at = 0;
    std::int64_t units = 0;
    while (at < piece.size()) {
        if (p[at] < 0x80) { // ASCII, the usual case
            ++at;
            ++units;
            continue;
        }
        const CharacterStep step = character_at(p + at, piece.size() - at);
        at += step.bytes;
        units += step.units;
    }
    return units;
}

std::size_t line_start(std::string_view text, std::int64_t line) {
    std::size_t at = 0;
    for (std::int64_t k = 0; k < line; ++k) {
        at = next_break(text, at);
        // Ends the loop at the last line, so a huge line number costs at most one pass over the
        // text.
        if (at == text.size()) return at;
        at += break_at(text, at);
    }
    return at;
}

std::string_view line_at(std::string_view text, std::size_t start) {
    return text.substr(start, next_break(text, start) - start);
}

std::size_t offset_of(std::string_view text, TextPosition position) {
    if (position.line < 0) return 0;
    const std::size_t start = line_start(text, position.line);
    const std::string_view line = line_at(text, start);
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    std::size_t at = 0;
    std::int64_t units = 0;
    while (at < line.size()) {
        const CharacterStep step = character_at(p + at, line.size() - at);
        // Tested before the step is taken: with a four-byte character first and position.character
        // 1, 0 + 2 > 1 stops at byte 0. A negative character stops there too.
        if (units + step.units > position.character) break;
        at += step.bytes;
        units += step.units;
    }
    return start + at;
}

void replace_range(std::string& text, TextRange range, std::string_view replacement) {
    std::size_t from = offset_of(text, range.start);
    std::size_t to = offset_of(text, range.end);
    // Both offsets are taken before the text changes, since the replacement can move the bytes
    // behind it.
    if (to < from) std::swap(from, to);
    text.replace(from, to - from, replacement);
}
