/*
 * Splits a script line into byte spans, finds the table row of its keyword and writes a row's
 * synopsis. The spans hold offsets and not text, so they go with the line they were made from.
 */
#include "lsp/script_view.h"

#include "base/ascii.h"
#include "base/tokens.h"

std::vector<TokenSpan> tokens_of_line(std::string_view line) {
    std::vector<TokenSpan> tokens;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && byte_class(line[at]) == ByteClass::separator)
            ++at;
        if (at == line.size() || byte_class(line[at]) == ByteClass::line_end) return tokens;
        const std::size_t begin = at;
        // Stops at a separator and at a line end alike; the next round's test tells which it was.
        while (at < line.size() && byte_class(line[at]) == ByteClass::ordinary)
            ++at;
        tokens.push_back({begin, at});
    }
}

const DirectiveEntry* directive_of_keyword(std::string_view keyword) {
    for (const DirectiveEntry& entry : directive_table) {
        const std::string_view name = entry.keyword;
        // Equal sizes keep keyword[k] in range below. Only the keyword is raised to upper case, so
        // the table has to hold its keywords in upper case.
        if (name.size() != keyword.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = ascii_upper(keyword[k]) == name[k];
        if (same) return &entry;
    }
    return nullptr;
}

int token_at_column(const std::vector<TokenSpan>& tokens, std::size_t column) {
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (column >= tokens[k].begin && column <= tokens[k].end) return static_cast<int>(k);
    return -1;
}

std::string synopsis_of(const DirectiveEntry& entry) {
    std::string text = entry.keyword;
    for (int k = 0; k < entry.parameter_count; ++k) {
        text += ' ';
        text += entry.parameters[k].name;
    }
    return text;
}
