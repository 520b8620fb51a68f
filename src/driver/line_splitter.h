// Splitting a script line into its tokens. The line ends at its first "!" (a comment),
// line feed or zero byte; what comes before is split at runs of blanks and tabs, and
// every token is terminated in place.
#pragma once

#include "base/tokens.h"

// Fills the table from the line in [line, end), changing the line in place. The byte
// at end - 1 must be a line feed or a zero byte, so that the line ends there at the
// latest; nothing at or behind end is read.
void split_line(char* line, const char* end, TokenTable& tokens);
