// The directives of the script language: keyword, parameter count, handler. The
// keywords and counts are the language table's, in its order.
#pragma once

#include "base/tokens.h"
#include "format/directive_table.h"

#include <cstdint>

struct CompileState;
struct CheckedLine;

using DirectiveHandler = void (*)(const TokenTable& tokens, CompileState& run);
using CheckedHandler = void (*)(const CheckedLine& line, CompileState& run);

struct CommandEntry {
    const char* keyword;
    std::int16_t parameter_count; // tokens behind the keyword
    DirectiveHandler handler;     // converts the tokens
};

constexpr int command_count = directive_count;
extern const CommandEntry command_table[command_count];

// The handler of each row for a line whose checks have read it, which takes their
// readings; a table of its own, so that the rows that find_command reads stay small.
struct CheckedHandlerTable {
    CheckedHandler of[command_count];
};
extern const CheckedHandlerTable checked_handlers;

// The row whose keyword equals the text, ASCII letters compared without regard to
// case; nullptr when there is none. The text is read eight bytes at a time: the 8
// bytes behind its zero byte must be readable, as behind every token of a line that
// the reader gives.
const CommandEntry* find_command(const char* keyword);
