// Splitting a script line into its tokens. The line ends at its first "!" (a comment),
// line feed or zero byte; what comes before is split at runs of blanks and tabs, and
// every token is terminated in place.
#pragma once

#include "base/tokens.h"

#include <cstddef>

// Fills the table from the line of length characters (at most line_capacity, as the
// reader gives them), changing the line in place. The line must end in a line feed, or
// line[length] must be a zero byte. It is read eight bytes at a time: the 7 bytes
// behind line[length] must be readable too (split_padding); they are not changed.
constexpr int split_padding = 7;

void split_line(char* line, std::size_t length, TokenTable& tokens);
