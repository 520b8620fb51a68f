// Fixed-width texts of the records: filled with blanks, no terminating zero.
#pragma once

#include <cstdint>

enum class TextFieldKind {
    ident_field, // copied as written
    name_field,  // "_" stands for a blank
};

// Replaces every from[0] in text by to[0]: the sets of this program hold one character
// each (an empty from changes nothing).
void translate_chars(char* text, const char* from, const char* to);

// The first width characters of the token, blank-filled to width.
void fill_text_field(std::uint8_t* field, const char* token, int width, TextFieldKind kind);
