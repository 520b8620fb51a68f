// The text of an open document and the protocol's positions in it: a line and a
// character counted in UTF-16 code units. Lines end at "\n", "\r\n" or a lone "\r". A
// valid UTF-8 character counts as one unit, or two above U+FFFF; every byte of
// invalid UTF-8 counts as one unit of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TextPosition {
    std::int64_t line = 0;
    std::int64_t character = 0; // UTF-16 code units from the line's start
};

struct TextRange {
    TextPosition start;
    TextPosition end;
};

// The bytes of the character at p (1 to 4, at most left) and its UTF-16 units.
struct CharacterStep {
    std::size_t bytes;
    int units;
};
CharacterStep character_at(const unsigned char* p, std::size_t left);

// The UTF-16 units of a piece of a line.
std::int64_t utf16_units(std::string_view piece);

// The byte offset of a position: a line past the last gives the text's end, a character
// past its line's end gives the line's end (before its line break), and a character
// inside a two-unit character gives that character's start.
std::size_t offset_of(std::string_view text, TextPosition position);

// The byte offset of the start of a line (0-based), or the text's end past the last.
std::size_t line_start(std::string_view text, std::int64_t line);

// The line at offset (up to its line break) and where it ends.
std::string_view line_at(std::string_view text, std::size_t start);

// Replaces the range by the new text; the range's ends are put in order first.
void replace_range(std::string& text, TextRange range, std::string_view replacement);
