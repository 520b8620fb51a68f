// What a hover over a script line shows: on the keyword, the directive's synopsis; on a
// parameter, its name, kind, unit and meaning, and the value as the compiler stores it.
#pragma once

#include "format/directive_table.h"
#include "lsp/script_view.h"

#include <optional>
#include <string>
#include <string_view>

struct HoverText {
    std::string text;
    TokenSpan span; // the token hovered over, in bytes of the line
};

// The hover for the byte column of a line, or none off every token and on a line that
// is no directive.
std::optional<HoverText> hover_at(std::string_view line, std::size_t column);

// The value of one parameter's token as the compiler stores it, and what that means.
std::string stored_value_text(const ParameterEntry& parameter, const std::string& token);

// What a kind of parameter is, in a few words.
const char* kind_text(ParameterKind kind);
