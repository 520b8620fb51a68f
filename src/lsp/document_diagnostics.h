// The diagnostics the server publishes for a document: one function that, given the
// document's text, returns them. The server publishes what it returns on every open and
// change; it returns none so far.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class DiagnosticSeverity : int { error = 1, warning = 2, information = 3, hint = 4 };

// A place in the document: a 0-based line and the bytes of a token in it.
struct DocumentPlace {
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct DiagnosticNote {
    DocumentPlace place;
    std::string message;
};

struct DocumentDiagnostic {
    DocumentPlace place;
    DiagnosticSeverity severity = DiagnosticSeverity::error;
    std::string code; // the warning's name, empty for an error
    std::string message;
    std::vector<DiagnosticNote> notes;
};

std::vector<DocumentDiagnostic> diagnostics_of(std::string_view text);
