#include "lsp/formatting.h"

#include "base/tokens.h"
#include "lsp/script_view.h"
#include "lsp/text_document.h"

#include <algorithm>
#include <cstddef>

namespace {

// The compiler ends a script at this byte.
constexpr char end_of_script = '\x1A';

// A line as the compiler reads it: up to its line feed, a carriage return before that
// dropped; the byte-order mark at the start of the script belongs to no line.
struct ScriptLineView {
    std::string_view content;
    std::int64_t line = 0;   // where it begins, as the protocol counts lines
    std::int64_t before = 0; // UTF-16 units in front of content (the mark's)
    bool alignable = false;  // a line of a known keyword that may be changed
    Directive directive = Directive::scenery;
};

// Steps through the lines of a text, counting the protocol's lines, which a lone
// carriage return also ends.
struct LineReader {
    std::string_view text;
    FormatLines span;
    std::size_t at = 0;
    std::int64_t line = 0;
    bool stopped = false; // a 0x1A byte has been met
};

bool fits_one_line(std::string_view content) {
    // The line feed is counted with the characters; a line without one may not be
    // longer either, so that a line keeps its form wherever it stands.
    return content.size() + 1 <= static_cast<std::size_t>(line_capacity);
}

// The directive of a line that may be changed, or nullptr.
const DirectiveEntry* alignable_directive(const LineReader& reader, const ScriptLineView& view) {
    const std::string_view content = view.content;
    if (view.line < reader.span.first || view.line > reader.span.last) return nullptr;
    if (!fits_one_line(content) || content.find('\r') != std::string_view::npos) return nullptr;
    // A mark anywhere but the script's start is part of the keyword to the compiler;
    // tokens_of_line would read past it.
    if (content.starts_with(byte_order_mark)) return nullptr;
    const std::vector<TokenSpan> tokens = tokens_of_line(content);
    if (tokens.empty()) return nullptr;
    return directive_of_keyword(content.substr(tokens[0].begin, tokens[0].end - tokens[0].begin));
}

// The next line, or false at the end of the text.
bool next_line(LineReader& reader, ScriptLineView& view) {
    if (reader.at >= reader.text.size()) return false;
    const std::string_view rest = reader.text.substr(reader.at);
    const std::size_t feed = rest.find('\n');
    std::string_view content = rest.substr(0, feed);
    if (feed != std::string_view::npos && content.ends_with('\r')) content.remove_suffix(1);
    view = ScriptLineView{};
    view.line = reader.line;
    if (reader.at == 0 && content.starts_with(byte_order_mark)) {
        content.remove_prefix(byte_order_mark.size());
        view.before = utf16_units(byte_order_mark);
    }
    view.content = content;
    reader.at = feed == std::string_view::npos ? reader.text.size() : reader.at + feed + 1;
    reader.line +=
        (feed != std::string_view::npos) + std::count(content.begin(), content.end(), '\r');
    if (content.find(end_of_script) != std::string_view::npos) reader.stopped = true;
    if (reader.stopped) return true;
    const DirectiveEntry* entry = alignable_directive(reader, view);
    view.alignable = entry != nullptr;
    if (entry != nullptr) view.directive = entry->directive;
    return true;
}

// The columns a piece takes: one for each character, and one for each byte that is no
// valid UTF-8.
std::size_t columns_of(std::string_view piece) {
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    std::size_t at = 0, columns = 0;
    while (at < piece.size()) {
        at += character_at(p + at, piece.size() - at).bytes;
        ++columns;
    }
    return columns;
}

// A line's parts: its indentation, its tokens and what follows them from the "!" or
// zero byte that ends its text (empty when nothing does).
struct LineParts {
    std::string_view indentation;
    std::vector<std::string_view> tokens;
    std::string_view tail;
};

LineParts parts_of(std::string_view content) {
    LineParts parts;
    const std::vector<TokenSpan> spans = tokens_of_line(content);
    parts.indentation = content.substr(0, spans.empty() ? 0 : spans[0].begin);
    for (const TokenSpan& span : spans)
        parts.tokens.push_back(content.substr(span.begin, span.end - span.begin));
    std::size_t at = spans.empty() ? 0 : spans.back().end;
    while (at < content.size() && byte_class(content[at]) == ByteClass::separator)
        ++at;
    parts.tail = content.substr(at);
    return parts;
}

// What the lines of a run share: the first line's indentation, the width of each
// column, and the column where the comments start.
struct RunLayout {
    std::string_view indentation;
    std::vector<std::size_t> widths;
    std::size_t comment_column = 0;
};

// The columns of the line's tokens aligned, before its comment.
std::size_t aligned_columns(const RunLayout& layout, const LineParts& parts) {
    std::size_t columns = columns_of(layout.indentation);
    for (std::size_t k = 0; k + 1 < parts.tokens.size(); ++k)
        columns += layout.widths[k] + 1;
    return columns + columns_of(parts.tokens.back());
}

void append_padding(std::string& text, std::size_t count) {
    text.append(count, ' ');
}

std::string aligned_line(const RunLayout& layout, const LineParts& parts) {
    std::string text(layout.indentation);
    for (std::size_t k = 0; k < parts.tokens.size(); ++k) {
        text += parts.tokens[k];
        if (k + 1 < parts.tokens.size())
            append_padding(text, layout.widths[k] - columns_of(parts.tokens[k]) + 1);
    }
    if (!parts.tail.empty()) {
        append_padding(text, layout.comment_column - aligned_columns(layout, parts) + 1);
        text += parts.tail;
    }
    return text;
}

bool continues_run(const ScriptLineView& view, Directive directive) {
    return view.alignable && view.directive == directive;
}

// Visits count lines from first on, reading them again from where first was read.
template <typename Visit>
void for_each_line(LineReader reader, ScriptLineView line, std::size_t count, Visit visit) {
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) next_line(reader, line);
        visit(line);
    }
}

} // namespace

// A run is read three times: for the widths of its columns, for the column of its
// comments (which needs every width), and for its lines, so that only one line's tokens
// are held at a time.
void format_lines(std::string_view text, FormatLines lines, const FormatEditSink& sink) {
    LineReader reader{text, lines};
    ScriptLineView view;
    bool more = next_line(reader, view);
    while (more) {
        if (!view.alignable) {
            more = next_line(reader, view);
            continue;
        }
        const LineReader after_first = reader;
        const ScriptLineView first = view;
        RunLayout layout;
        layout.indentation = parts_of(first.content).indentation;
        std::size_t count = 0;
        do {
            const LineParts parts = parts_of(view.content);
            if (layout.widths.size() < parts.tokens.size())
                layout.widths.resize(parts.tokens.size());
            for (std::size_t k = 0; k < parts.tokens.size(); ++k)
                layout.widths[k] = std::max(layout.widths[k], columns_of(parts.tokens[k]));
            ++count;
            more = next_line(reader, view);
        } while (more && continues_run(view, first.directive));
        for_each_line(after_first, first, count, [&](const ScriptLineView& line) {
            const LineParts parts = parts_of(line.content);
            if (!parts.tail.empty())
                layout.comment_column =
                    std::max(layout.comment_column, aligned_columns(layout, parts));
        });
        for_each_line(after_first, first, count, [&](const ScriptLineView& line) {
            const std::string aligned = aligned_line(layout, parts_of(line.content));
            if (aligned != line.content && fits_one_line(aligned))
                sink.take(sink.context,
                          FormatEdit{line.line, line.before,
                                     line.before + utf16_units(line.content), aligned});
        });
    }
}

std::vector<FormatEdit> formatting_edits(std::string_view text, FormatLines lines) {
    std::vector<FormatEdit> edits;
    const auto collect = [](void* context, const FormatEdit& edit) {
        static_cast<std::vector<FormatEdit>*>(context)->push_back(edit);
    };
    format_lines(text, lines, FormatEditSink{collect, &edits});
    return edits;
}
