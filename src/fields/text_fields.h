// Fixed-width texts of the records: filled with blanks, no terminating zero.
#pragma once

#include <cstdint>

enum class TextFieldKind {
    ident_field, // copied as written
    name_field,  // "_" stands for a blank
};

// Replaces every character of text that occurs in from by the character at the same
// position in to (the first occurrence counts).
void translate_chars(char* text, const char* from, const char* to);

// Pads text with pad from its terminating zero byte up to width; no new terminator.
void pad_field(char* text, char pad, int width);

// The first width characters of the token, blank-filled to width.
void fill_text_field(std::uint8_t* field, const char* token, int width, TextFieldKind kind);
