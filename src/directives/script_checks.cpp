#include "directives/script_checks.h"

#include "base/diagnostics.h"

void reset_checks() {}

void check_line_text(const char*, std::size_t) {}

void check_directive(const TokenTable&) {}

void check_script_end() {}
