// Completion of keywords and help on the parameter being written.
#pragma once

#include "format/directive_table.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct KeywordCompletion {
    std::string label;   // the keyword in the case the designer started it in
    std::string snippet; // the keyword and a placeholder for each parameter, by name
    std::string detail;  // the synopsis
};

// The keywords that complete the beginning of the line's first token up to the byte
// column; none when the column lies behind the first token.
std::vector<KeywordCompletion> keyword_completions(std::string_view line, std::size_t column);

struct SignatureAt {
    const DirectiveEntry* directive = nullptr; // nullptr: no help here
    int parameter = 0;                         // 0-based
};

// The directive of the line and the parameter the byte column is on or about to be
// written at.
SignatureAt signature_at(std::string_view line, std::size_t column);
