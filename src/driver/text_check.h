// A check of a script held in memory, as "VESKAR --check" with the same warning
// options makes of the same bytes in a file: every diagnostic is handed to a sink as a
// record, nothing is written, and an error that would end the process ends only the
// check. For a program that checks scripts as they are edited (the language server).
#pragma once

#include "base/diagnostics.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TextCheckOutcome {
    bool checked = false; // false: the options were refused, and error says why
    std::string error;
    DiagnosticCounts counts{};
};

// options are the warning options of the command line ("-W", "-Wno-radio", "-Wrange",
// ...); none asks for what --check asks for alone.
TextCheckOutcome check_script_text(std::string_view text, const std::vector<std::string>& options,
                                   DiagnosticSink sink);
