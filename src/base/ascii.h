// ASCII letters folded to upper case, as keywords are compared: every other byte, also
// above 0x7F, stands only for itself.
#pragma once

inline char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
