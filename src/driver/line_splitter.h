// Splitting a script line into its tokens. The line ends at its first "!" (a comment),
// line feed or zero byte; what comes before is split at runs of blanks and tabs, and
// every token is terminated in place.
#pragma once

#include "base/tokens.h"

// Fills the table from the line, changing the line in place. The line must hold a
// line feed or a zero byte, where it ends at the latest. It is read eight bytes at a
// time: the 7 bytes behind that end must be readable too (split_padding); they are
// not changed.
constexpr int split_padding = 7;

void split_line(char* line, TokenTable& tokens);
