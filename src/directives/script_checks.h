// The checks of -W: likely mistakes that compile without an error, each reported as a
// warning of its kind (script_warning). A check only reads: it never changes a token
// or what is compiled.
#pragma once

#include "base/tokens.h"

#include <cstddef>

// Sets the state the checks keep between lines (the scenery's bounds, the SYNTH lines
// still without a BLOCK, the SCENERY and LAT_RANGE lines seen) back to its start.
void reset_checks();

// The bytes of a line as written (raw, length characters, its line feed left out):
// bytes above 0x7F and control characters.
void check_line_text(const char* raw, std::size_t length);

// A directive line whose keyword is that of the language table's row (directive_table
// in src/format/directive_table.h) and whose parameter count is right, before its
// handler runs.
void check_directive(int row, const TokenTable& tokens);

// After the last line: what only the whole script shows (a SYNTH with no BLOCK).
void check_script_end();
