#include "driver/tokens.h"

#include <cstring>

TokenTable token_table;

void cut_at_any(char* text, const char* set) {
    char* hit = std::strpbrk(text, set);
    if (hit != nullptr) *hit = '\0';
}

static bool is_separator(char c) {
    return c == ' ' || c == '\t';
}

void split_line(char* line) {
    token_table.count = 0;
    cut_at_any(line, "!\n");
    char* p = line;
    for (;;) {
        while (is_separator(*p))
            ++p;
        if (*p == '\0') return;
        if (token_table.count < token_slots) token_table.token[token_table.count] = p;
        ++token_table.count;
        while (*p != '\0' && !is_separator(*p))
            ++p;
        if (*p == '\0') return;
        *p++ = '\0';
    }
}
