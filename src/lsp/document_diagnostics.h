// The diagnostics the server publishes for a document: the compiler's own check of its
// text, as "VESKAR --check" with the same warning options gives them, with their places
// turned into the protocol's ranges (from the column named to the end of the token
// there) and the fixes that mend them.
#pragma once

#include "lsp/text_document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DiagnosticSeverity : int { error = 1, warning = 2, information = 3, hint = 4 };

struct DiagnosticNote {
    TextRange range;
    std::string message;
};

// The text that replaces a range: what a warning that says "write X" or "add X" asks
// for (shown is X; text is what the range takes, with its line break for a new line).
struct DiagnosticFix {
    TextRange range;
    std::string text;
    std::string shown;
    bool adds_line = false;
};

struct DocumentDiagnostic {
    TextRange range;
    DiagnosticSeverity severity = DiagnosticSeverity::error;
    std::string code; // the warning's name, empty for an error
    std::string message;
    std::vector<DiagnosticNote> notes;
    std::vector<DiagnosticFix> fixes; // made together, as one quick fix
};

// The title of a quick fix: "Write 1850", "Add LAT_RANGE 50 52", "Write 73 and 137",
// "Write \":\"" (a text of one character is quoted, so that it stands out).
std::string fix_title(const std::vector<DiagnosticFix>& fixes);

struct DocumentCheck {
    std::vector<DocumentDiagnostic> diagnostics;
    std::string error; // the warning options were refused: why (the check ran without them)
};

// warning_options as on the command line: "-Wno-radio", "-Wrange", ...
DocumentCheck diagnostics_of(std::string_view text,
                             const std::vector<std::string>& warning_options);
