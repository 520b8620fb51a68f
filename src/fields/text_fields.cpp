#include "fields/text_fields.h"

#include <cstring>

// The length of text, but at most limit: nothing behind the limit is read.
static std::size_t bounded_length(const char* text, int limit) {
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(limit) && text[n] != '\0')
        ++n;
    return n;
}

void translate_chars(char* text, const char* from, const char* to) {
    if (from[0] != '\0' && from[1] == '\0') { // the sets of this program hold one character
        for (; *text != '\0'; ++text)
            if (*text == from[0]) *text = to[0];
        return;
    }
    for (; *text != '\0'; ++text) {
        const char* hit = std::strchr(from, *text);
        if (hit != nullptr) *text = to[hit - from];
    }
}

void pad_field(char* text, char pad, int width) {
    const int length = static_cast<int>(bounded_length(text, width));
    for (int i = length; i < width; ++i)
        text[i] = pad;
}

void fill_text_field(std::uint8_t* field, const char* token, int width, TextFieldKind kind) {
    const char blank_for = kind == TextFieldKind::name_field ? '_' : '\0';
    int i = 0;
    for (; i < width && token[i] != '\0'; ++i)
        field[i] = static_cast<std::uint8_t>(token[i] == blank_for ? ' ' : token[i]);
    for (; i < width; ++i)
        field[i] = ' ';
}
