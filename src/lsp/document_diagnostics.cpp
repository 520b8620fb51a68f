#include "lsp/document_diagnostics.h"

std::vector<DocumentDiagnostic> diagnostics_of(std::string_view) {
    return {};
}
