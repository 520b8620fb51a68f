// The tokens of the current script line. A line is cut at its first "!" (a comment)
// or line feed, then split at runs of blanks and tabs; every token is terminated in
// place in the line buffer and stays valid until the next line is read.
#pragma once

constexpr int line_capacity = 255; // characters of one line, before its zero byte
constexpr int token_slots = 20;    // the keyword and at most 19 parameters are stored

struct TokenTable {
    // Every token of the line is counted, also those beyond the 20 slots, so that a
    // crowded line is refused by the parameter-count rule and never reaches a handler.
    int count;
    char* token[token_slots];
};

extern TokenTable token_table;

// Token k of the current line: 0 is the keyword, k the k-th parameter.
inline char* token(int k) {
    return token_table.token[k];
}

// Ends the text at its first character that occurs in the set.
void cut_at_any(char* text, const char* set);

// Fills the table from the zero-terminated line, changing the line in place.
void split_line_into(char* line, TokenTable& table);

// The same into token_table.
inline void split_line(char* line) {
    split_line_into(line, token_table);
}
