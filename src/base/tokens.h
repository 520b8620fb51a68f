// The tokens of one script line: the keyword and its parameters, each a zero-terminated
// text inside the line, valid until the next line is read. Handlers read them here and
// may change their characters in place.
#pragma once

// What each byte means to the splitting of a line into tokens: blanks and tabs separate
// them; the line's text ends at its first "!" (a comment), line feed or zero byte.
enum class ByteClass : unsigned char { ordinary, separator, line_end };

constexpr ByteClass byte_class(char c) {
    switch (c) {
    case ' ':
    case '\t':
        return ByteClass::separator;
    case '!':
    case '\n':
    case '\0':
        return ByteClass::line_end;
    default:
        return ByteClass::ordinary;
    }
}

constexpr int line_capacity = 255; // characters of one line, before its zero byte
// A line of line_capacity characters holds at most this many tokens (one character and a
// blank each), so that every token of a line has its slot.
constexpr int token_slots = (line_capacity + 1) / 2;

struct TokenTable {
    // Every token of the line is counted and stored; a line with more tokens than its
    // directive takes is refused by the parameter-count rule and never reaches a handler.
    int count;
    char* token[token_slots]; // 0 is the keyword, k the k-th parameter
};
