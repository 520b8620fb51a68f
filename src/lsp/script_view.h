// A script line as the compiler reads it: up to its first "!" (a comment) or zero byte,
// split at runs of blanks and tabs; the first token is the keyword, in any case.
#pragma once

#include "format/directive_table.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TokenSpan {
    std::size_t begin; // byte offsets in the line
    std::size_t end;
};

// The compiler reads past a byte-order mark at the start of a script, and nowhere else:
// the server looks at the first line behind it.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The tokens of one line (without its line break).
std::vector<TokenSpan> tokens_of_line(std::string_view line);

// The row of the language table for a keyword written in any case, or nullptr.
const DirectiveEntry* directive_of_keyword(std::string_view keyword);

// The token that holds the byte column (a column at a token's end belongs to it), or -1
// when the column lies between tokens or behind them.
int token_at_column(const std::vector<TokenSpan>& tokens, std::size_t column);

// The directive's synopsis: its keyword and its parameters' names.
std::string synopsis_of(const DirectiveEntry& entry);
