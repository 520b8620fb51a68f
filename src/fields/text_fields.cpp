#include "fields/text_fields.h"

#include <cstring>

void translate_chars(char* text, const char* from, const char* to) {
    const char old_char = from[0];
    const char new_char = to[0];
    for (; *text != '\0'; ++text)
        if (*text == old_char) *text = new_char;
}

namespace {

// The byte a name field holds for each character: "_" stands for a blank. A table, so
// that the translation is one load.
struct NameBytes {
    std::uint8_t of[256];
    constexpr NameBytes() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = static_cast<std::uint8_t>(c == '_' ? ' ' : c);
    }
};
constexpr NameBytes name_bytes;

std::uint8_t name_byte(char c) {
    return name_bytes.of[static_cast<unsigned char>(c)];
}

// Blanks first (a constant width makes them a few word stores), then the token's bytes
// over them up to its terminator: one test per byte, and no byte read beyond the zero.
template <int width, TextFieldKind kind>
void fill_fixed_width(std::uint8_t* field, const char* token) {
    std::memset(field, ' ', width);
#pragma GCC unroll 40
    for (int i = 0; i < width; ++i) {
        const char c = token[i];
        if (c == '\0') return;
        field[i] = kind == TextFieldKind::name_field ? name_byte(c) : static_cast<std::uint8_t>(c);
    }
}

} // namespace

void fill_text_field(std::uint8_t* field, const char* token, int width, TextFieldKind kind) {
    // The widths of the records' fields; any other takes the loop below.
    if (kind == TextFieldKind::ident_field && width == 5)
        return fill_fixed_width<5, TextFieldKind::ident_field>(field, token);
    if (kind == TextFieldKind::name_field) {
        if (width == 24) return fill_fixed_width<24, TextFieldKind::name_field>(field, token);
        if (width == 20) return fill_fixed_width<20, TextFieldKind::name_field>(field, token);
        if (width == 40) return fill_fixed_width<40, TextFieldKind::name_field>(field, token);
    }
    const char blank_for = kind == TextFieldKind::name_field ? '_' : '\0';
    int i = 0;
    for (; i < width && token[i] != '\0'; ++i)
        field[i] = static_cast<std::uint8_t>(token[i] == blank_for ? ' ' : token[i]);
    for (; i < width; ++i)
        field[i] = ' ';
}
