/*
 * Answers two questions about one line and a byte column: which keywords complete its first token,
 * and which parameter is being written after it. Both clamp the column to the line, rely on the
 * same token split and directive table, and give nothing once a "!" stands before the column. They
 * don't overlap: at the end of the first token only completion answers, and behind it only the
 * parameter help can.
 */
#include "lsp/completion.h"

#include "base/ascii.h"
#include "lsp/script_view.h"

namespace {

bool has_lower_case(std::string_view text) {
    for (const char c : text)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}

bool has_upper_case(std::string_view text) {
    for (const char c : text)
        if (c >= 'A' && c <= 'Z') return true;
    return false;
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return lower;
}

} // namespace

std::vector<KeywordCompletion> keyword_completions(std::string_view line, std::size_t column) {
    std::vector<KeywordCompletion> items;
    if (column > line.size()) column = line.size();
    const std::vector<TokenSpan> tokens = tokens_of_line(line.substr(0, column));
    std::string_view typed;
    if (!tokens.empty()) {
        // The split stops at the column, so a keyword still being typed is the only token and ends
        // there; a blank after it already rules completion out.
        if (tokens.size() > 1 || tokens[0].end != column) return items;
        typed = line.substr(tokens[0].begin, tokens[0].end - tokens[0].begin);
    } else if (line.substr(0, column).find('!') != std::string_view::npos) {
        return items; // inside a comment
    }
    // Mixed case, or nothing typed yet, takes the table's own spelling.
    const bool lower = has_lower_case(typed) && !has_upper_case(typed);
    for (const DirectiveEntry& entry : directive_table) {
        const std::string_view keyword = entry.keyword;
        // Also keeps keyword[k] in range in the loop below.
        if (typed.size() > keyword.size()) continue;
        bool fits = true;
        for (std::size_t k = 0; k < typed.size() && fits; ++k)
            fits = ascii_upper(typed[k]) == keyword[k];
        if (!fits) continue;
        KeywordCompletion item;
        item.label = lower ? lower_case(keyword) : std::string(keyword);
        item.snippet = item.label;
        for (int k = 0; k < entry.parameter_count; ++k)
            item.snippet += " ${" + std::to_string(k + 1) + ":" + entry.parameters[k].name + "}";
        item.detail = synopsis_of(entry);
        items.push_back(std::move(item));
    }
    return items;
}

SignatureAt signature_at(std::string_view line, std::size_t column) {
    SignatureAt at;
    if (column > line.size()) column = line.size();
    const std::vector<TokenSpan> tokens = tokens_of_line(line);
    if (tokens.empty() || column <= tokens[0].end) return at;
    // A "!" before the column puts it in a comment.
    if (line.substr(0, column).find('!') != std::string_view::npos) return at;
    const DirectiveEntry* entry =
        directive_of_keyword(line.substr(tokens[0].begin, tokens[0].end - tokens[0].begin));
    if (entry == nullptr) return at;
    // The token the column is in or at the end of, or else the next one to be written.
    int token = 1;
    // With tokens at bytes 0..3 and 4..7, column 7 stays on token 1 (parameter 0), while column 8
    // moves on to token 2 (parameter 1), which need not exist yet.
    while (static_cast<std::size_t>(token) < tokens.size() &&
           tokens[static_cast<std::size_t>(token)].end < column)
        ++token;
    // Behind the last parameter, or for a directive without any, there is nothing to show.
    if (token > entry->parameter_count) return at;
    at.directive = entry;
    at.parameter = token - 1;
    return at;
}
