/*
 * Swaps one character for another in place, and fills blank-padded record fields of any width byte
 * by byte.
 */
#include "fields/text_fields.h"

void translate_chars(char* text, const char* from, const char* to) {
    const char old_char = from[0];
    const char new_char = to[0];
    for (; *text != '\0'; ++text)
        if (*text == old_char) *text = new_char;
}

void fill_any_text_field(std::uint8_t* field, const char* token, int width, TextFieldKind kind) {
    // The loop stops at the terminator before comparing, so '\0' matches no character and an ident
    // field keeps its underscores.
    const char blank_for = kind == TextFieldKind::name_field ? '_' : '\0';
    int i = 0;
    for (; i < width && token[i] != '\0'; ++i)
        field[i] = static_cast<std::uint8_t>(token[i] == blank_for ? ' ' : token[i]);
    for (; i < width; ++i)
        field[i] = ' ';
}
