#include "lsp/document_diagnostics.h"

#include "base/tokens.h"
#include "driver/text_check.h"
#include "lsp/script_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A place as the compiler names it: its script line (lines end at a line feed only)
// and 1-based byte column, 0 for the line as a whole; line 0 belongs to no line.
struct ScriptPoint {
    std::uint64_t line;
    std::uint64_t column;
};

// A diagnostic as the check handed it over, its places still the compiler's.
struct Gathered {
    DiagnosticLevel level;
    int kind;
    ScriptPoint place;
    std::string text;
    std::uint64_t replaced; // a fix's bytes, or its token
    FixScope scope;
};

// A script of any size may have a diagnostic on every line: what is kept (and sent to
// the editor) is held to a number that an editor shows and a reader reads.
constexpr std::size_t published_limit = 1000;

struct GatheredCheck {
    std::vector<Gathered> records;
    std::size_t kept = 0;    // errors and warnings kept
    std::size_t dropped = 0; // those behind the limit
    bool dropping = false;   // the last one was dropped, and so are its notes and fixes
};

void take_record(void* context, const DiagnosticRecord& record) {
    auto& check = *static_cast<GatheredCheck*>(context);
    const bool leads =
        record.level == DiagnosticLevel::error || record.level == DiagnosticLevel::warning;
    if (leads) {
        check.dropping = check.kept == published_limit;
        if (check.dropping) {
            ++check.dropped;
            return;
        }
        ++check.kept;
    }
    // A note or a fix with nothing before it to belong to has no place to go.
    if (!leads && (check.dropping || check.records.empty())) return;
    check.records.push_back(
        Gathered{record.level, record.kind, ScriptPoint{record.place.line, record.place.column},
                 std::string(record.text, record.text_length), record.replaced, record.scope});
}

// The bytes [begin, end) of the text that a place stands for; a fix whose token is not
// there (the line was read in pieces) is not found.
struct ByteSpan {
    std::size_t begin;
    std::size_t end;
    bool found = true;
};

std::size_t line_end_of(std::string_view text, std::size_t start) {
    const std::size_t feed = text.find('\n', start);
    std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    if (end > start && text[end - 1] == '\r') --end;
    return end;
}

// From a byte of a line to the end of the token there, as the compiler splits lines.
std::size_t token_end_of(std::string_view text, std::size_t at, std::size_t line_end) {
    while (at < line_end && byte_class(text[at]) == ByteClass::ordinary && text[at] != '\r')
        ++at;
    return at;
}

// What a fix of a line replaces, by its scope: a token, the text from the first token to
// the last, or nothing at the line's start (a new line goes in before it).
ByteSpan fix_span(std::string_view text, std::size_t first, std::size_t end, const Gathered& fix) {
    if (fix.scope == FixScope::new_line) return ByteSpan{first, first};
    const std::vector<TokenSpan> tokens = tokens_of_line(text.substr(first, end - first));
    if (fix.scope == FixScope::line_text)
        return tokens.empty() ? ByteSpan{first, first, false}
                              : ByteSpan{first + tokens.front().begin, first + tokens.back().end};
    if (fix.replaced >= tokens.size()) return ByteSpan{first, first, false};
    const TokenSpan& token = tokens[static_cast<std::size_t>(fix.replaced)];
    return ByteSpan{first + token.begin, first + token.end};
}

// The line break a new line is written with: the one of the line it goes before.
std::string_view line_break_at(std::string_view text, std::size_t at) {
    const std::size_t feed = text.find('\n', at);
    return feed != std::string_view::npos && feed > at && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

// The byte spans of the places, found in one pass over the text's lines in the places'
// order. A fix's span is the bytes it replaces; any other reaches to the end of the
// token at its column, or is its whole line for column 0.
std::vector<ByteSpan> spans_of(std::string_view text, const std::vector<Gathered>& records) {
    std::vector<std::size_t> order(records.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return records[a].place.line < records[b].place.line;
    });
    const bool marked = text.substr(0, byte_order_mark.size()) == byte_order_mark;
    std::vector<ByteSpan> spans(records.size(), ByteSpan{0, 0});
    std::uint64_t line = 1;
    std::size_t start = 0;
    // The end of the line, found once for it: a line read in pieces may hold many places.
    std::size_t end = line_end_of(text, start);
    for (const std::size_t k : order) {
        const Gathered& record = records[k];
        if (record.place.line == 0) continue;
        if (line < record.place.line) {
            while (line < record.place.line && start < text.size()) {
                const std::size_t feed = text.find('\n', start);
                start = feed == std::string_view::npos ? text.size() : feed + 1;
                ++line;
            }
            end = line_end_of(text, start);
        }
        if (line < record.place.line) break; // past the text's end
        const std::size_t first = start + (line == 1 && marked ? byte_order_mark.size() : 0);
        if (record.level == DiagnosticLevel::fix && record.scope != FixScope::bytes) {
            spans[k] = fix_span(text, std::min(first, end), end, record);
            continue;
        }
        if (record.place.column == 0) {
            spans[k] = ByteSpan{std::min(first, end), end};
            continue;
        }
        const std::size_t at = record.place.column - 1 < end - std::min(first, end)
                                   ? first + static_cast<std::size_t>(record.place.column - 1)
                                   : end;
        const std::size_t to =
            record.level == DiagnosticLevel::fix
                ? at + static_cast<std::size_t>(std::min<std::uint64_t>(record.replaced, end - at))
                : token_end_of(text, at, end);
        spans[k] = ByteSpan{at, to};
    }
    return spans;
}

// The protocol's positions of byte offsets, found in one pass over the text's lines in
// the offsets' order: lines end at "\n", "\r\n" or a lone "\r", characters count in UTF-16.
std::vector<TextPosition> positions_of(std::string_view text,
                                       const std::vector<std::size_t>& offsets) {
    std::vector<std::size_t> order(offsets.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    std::vector<TextPosition> positions(offsets.size());
    std::int64_t line = 0;
    std::size_t start = 0;                         // of the line
    std::size_t end = line_at(text, start).size(); // of the line, before its break
    std::size_t at = start;
    std::int64_t units = 0; // from the line's start to at
    for (const std::size_t k : order) {
        const std::size_t wanted = std::min(offsets[k], text.size());
        while (wanted > end && end < text.size()) {
            start = line_start(text.substr(end), 1) + end;
            end = start + line_at(text, start).size();
            at = start;
            units = 0;
            ++line;
        }
        if (wanted > at) {
            units += utf16_units(text.substr(at, wanted - at));
            at = wanted;
        }
        positions[k] = TextPosition{line, units};
    }
    return positions;
}

DiagnosticSeverity severity_of(DiagnosticLevel level) {
    return level == DiagnosticLevel::error ? DiagnosticSeverity::error
                                           : DiagnosticSeverity::warning;
}

} // namespace

std::string fix_title(const std::vector<DiagnosticFix>& fixes) {
    std::string title = !fixes.empty() && fixes.front().adds_line ? "Add " : "Write ";
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        if (k > 0) title += " and ";
        const std::string& shown = fixes[k].shown;
        title += shown.size() == 1 ? "\"" + shown + "\"" : shown;
    }
    return title;
}

DocumentCheck diagnostics_of(std::string_view text,
                             const std::vector<std::string>& warning_options) {
    DocumentCheck result;
    GatheredCheck gathered;
    const DiagnosticSink sink{take_record, &gathered};
    TextCheckOutcome outcome = check_script_text(text, warning_options, sink);
    if (!outcome.checked) {
        result.error = outcome.error;
        outcome = check_script_text(text, {}, sink);
    }
    const std::vector<Gathered>& records = gathered.records;
    const std::vector<ByteSpan> spans = spans_of(text, records);
    std::vector<std::size_t> offsets;
    offsets.reserve(2 * spans.size());
    for (const ByteSpan& span : spans) {
        offsets.push_back(span.begin);
        offsets.push_back(span.end);
    }
    const std::vector<TextPosition> positions = positions_of(text, offsets);
    for (std::size_t k = 0; k < records.size(); ++k) {
        const Gathered& record = records[k];
        const TextRange range{positions[2 * k], positions[2 * k + 1]};
        switch (record.level) {
        case DiagnosticLevel::error:
        case DiagnosticLevel::warning: {
            DocumentDiagnostic diagnostic;
            diagnostic.range = range;
            diagnostic.severity = severity_of(record.level);
            if (record.kind >= 0)
                diagnostic.code = warning_name(static_cast<WarningKind>(record.kind));
            diagnostic.message = record.text;
            result.diagnostics.push_back(std::move(diagnostic));
            break;
        }
        case DiagnosticLevel::note:
            result.diagnostics.back().notes.push_back(DiagnosticNote{range, record.text});
            break;
        case DiagnosticLevel::fix: {
            if (!spans[k].found) break;
            const bool adds = record.scope == FixScope::new_line;
            std::string written = record.text;
            if (adds) written += line_break_at(text, spans[k].begin);
            result.diagnostics.back().fixes.push_back(
                DiagnosticFix{range, std::move(written), record.text, adds});
            break;
        }
        }
    }
    if (gathered.dropped > 0) {
        DocumentDiagnostic more;
        more.severity = DiagnosticSeverity::information;
        more.message =
            std::to_string(gathered.dropped) +
            " more errors and warnings are not shown here; VESKAR --check lists them all";
        result.diagnostics.push_back(std::move(more));
    }
    return result;
}
