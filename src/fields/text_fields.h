// Fixed-width texts of the records: filled with blanks, no terminating zero.
#pragma once

#include <cstdint>
#include <cstring>

enum class TextFieldKind {
    ident_field, // copied as written
    name_field,  // "_" stands for a blank
};

// Replaces every from[0] in text by to[0]: the sets of this program hold one character
// each (an empty from changes nothing).
void translate_chars(char* text, const char* from, const char* to);

// The first width characters of the token, blank-filled to width.
inline void fill_text_field(std::uint8_t* field, const char* token, int width, TextFieldKind kind);

// The same for any width: a byte loop.
void fill_any_text_field(std::uint8_t* field, const char* token, int width, TextFieldKind kind);

// The byte a name field holds for each character: "_" stands for a blank. A table, so
// that the translation is one load.
struct NameBytes {
    std::uint8_t of[256];
    constexpr NameBytes() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = static_cast<std::uint8_t>(c == '_' ? ' ' : c);
    }
};
inline constexpr NameBytes name_bytes;

// Blanks first (a constant width makes them a few word stores), then the token's bytes
// over them up to its terminator: one test per byte, and no byte read beyond the zero.
template <int width, TextFieldKind kind>
void fill_fixed_text_field(std::uint8_t* field, const char* token) {
    std::memset(field, ' ', width);
#pragma GCC unroll 40
    for (int i = 0; i < width; ++i) {
        const char c = token[i];
        if (c == '\0') return;
        const auto byte = static_cast<std::uint8_t>(c);
        field[i] = kind == TextFieldKind::name_field ? name_bytes.of[byte] : byte;
    }
}

// Inline, so that a call with the constant width and kind of a record's field comes down
// to its own copy, without choosing at run time.
inline void fill_text_field(std::uint8_t* field, const char* token, int width, TextFieldKind kind) {
    if (kind == TextFieldKind::ident_field && width == 5)
        return fill_fixed_text_field<5, TextFieldKind::ident_field>(field, token);
    if (kind == TextFieldKind::name_field) {
        if (width == 24) return fill_fixed_text_field<24, TextFieldKind::name_field>(field, token);
        if (width == 20) return fill_fixed_text_field<20, TextFieldKind::name_field>(field, token);
        if (width == 40) return fill_fixed_text_field<40, TextFieldKind::name_field>(field, token);
    }
    fill_any_text_field(field, token, width, kind);
}
