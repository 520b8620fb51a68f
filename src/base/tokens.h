// The tokens of one script line: the keyword and its parameters, each a zero-terminated
// text inside the line, valid until the next line is read. Handlers read them here and
// may change their characters in place.
#pragma once

constexpr int line_capacity = 255; // characters of one line, before its zero byte
constexpr int token_slots = 20;    // the keyword and at most 19 parameters are stored

struct TokenTable {
    // Every token of the line is counted, also those beyond the 20 slots, so that a
    // crowded line is refused by the parameter-count rule and never reaches a handler.
    int count;
    char* token[token_slots]; // 0 is the keyword, k the k-th parameter
};
