// The directives of the script language: keyword, parameter count, handler.
#pragma once

#include <cstdint>

struct PreparedStation;
struct TokenTable;

using DirectiveHandler = void (*)();
// The stations' directives come in two steps instead: the conversion of the line's
// own tokens, which may run on any thread, and the filing, in script order.
using PrepareStep = void (*)(const TokenTable& tokens, PreparedStation* station);
using FilingStep = void (*)(const PreparedStation& station);

struct CommandEntry {
    const char* keyword;
    std::int16_t parameter_count; // tokens behind the keyword
    DirectiveHandler handler;     // nullptr for the directives that take two steps
    PrepareStep prepare;          // nullptr for the directives that take one step
    FilingStep file;
};

constexpr int command_count = 14;
extern const CommandEntry command_table[command_count];

// The row whose keyword equals the text, ASCII letters compared without regard to
// case; nullptr when there is none.
const CommandEntry* find_command(const char* keyword);
