// The language server's diagnostics are the compiler's own: for each script, what
// VESKAR --check prints on standard error and what the server publishes name the same
// places (line and column), severities, messages, warning names and notes, and the
// server goes on where the compile ends.
#include "e2e_support.h"
#include "lsp/document_diagnostics.h"
#include "lsp/text_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

// "line:column: severity: message [-Wname]" for each diagnostic and note of VESKAR's
// standard error, the echoed lines and carets left out; a place without a column
// counts as column 1, where the server's range of the whole line begins.
std::vector<std::string> compiler_diagnostics(const std::string& errors) {
    static const std::regex located(
        R"(^script\.vsk:(\d+)(?::(\d+))?: (error|warning|note): (.*)$)");
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < errors.size()) {
        std::size_t end = errors.find('\n', at);
        if (end == std::string::npos) end = errors.size();
        const std::string line = errors.substr(at, end - at);
        at = end + 1;
        std::smatch match;
        if (!std::regex_match(line, match, located)) continue;
        const std::string column = match[2].matched ? match[2].str() : "1";
        found.push_back(match[1].str() + ":" + (column == "0" ? "1" : column) + ": " +
                        match[3].str() + ": " + match[4].str());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The compiler's line (counted by line feeds) and byte column of a position of the
// server, a byte-order mark at the start of the text not counted.
std::string compiler_place(const std::string& text, const TextPosition& position) {
    const std::size_t offset = offset_of(text, position);
    const std::size_t line_feeds = std::count(text.begin(), text.begin() + offset, '\n');
    const std::size_t start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    std::size_t line_start = start == std::string::npos || offset == 0 ? 0 : start + 1;
    if (line_feeds == 0 && text.starts_with("\xEF\xBB\xBF")) line_start += 3;
    return std::to_string(line_feeds + 1) + ":" + std::to_string(offset - line_start + 1);
}

std::vector<std::string> server_diagnostics(const std::string& text,
                                            const std::vector<DocumentDiagnostic>& published) {
    std::vector<std::string> found;
    for (const DocumentDiagnostic& diagnostic : published) {
        const bool error = diagnostic.severity == DiagnosticSeverity::error;
        std::string shown = compiler_place(text, diagnostic.range.start) +
                            (error ? ": error: " : ": warning: ") + diagnostic.message;
        if (!diagnostic.code.empty()) shown += " [-W" + diagnostic.code + "]";
        found.push_back(shown);
        for (const DiagnosticNote& note : diagnostic.notes)
            found.push_back(compiler_place(text, note.range.start) + ": note: " + note.message);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string repeated(const std::string& line, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += line + "\n";
    return lines;
}

const std::string mistakes = read_file(VESKAR_SOURCE_DIR "/tests/heathrow-mistakes.vsk");

std::string with_crlf(const std::string& text) {
    std::string crlf;
    for (const char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

TEST(LspDiagnostics, AreTheCompilersOwn) {
    const struct {
        const char* name;
        std::string script;
        std::vector<std::string> options; // the server's, and the compiler's behind --check
    } cases[] = {
        {"mistakes", mistakes, {}},
        {"mistakes with CRLF", with_crlf(mistakes), {}},
        {"kinds left out", mistakes, {"-Wno-unread", "-Wno-frequency"}},
        {"one kind", mistakes, {"-Wfrequency"}},
        {"egll", read_file(VESKAR_SOURCE_DIR "/examples/egll.vsk"), {}},
        {"kbuf", read_file(VESKAR_SOURCE_DIR "/examples/kbuf.vsk"), {}},
        {"byte-order mark",
         "\xEF\xBB\xBFVOR 40 N47:30 -122:22:26 1400 2 113,60 1 ABC LAKE\nNDB 25 51:30 -0:30 80 "
         "3790 "
         "LHR HEATHROW\n",
         {}},
        {"a mark on a later line",
         "NDB 25 51:30 -0:30 80 379 LHR HEATHROW\n\xEF\xBB\xBFNDB 25 51:30 -0:30 80 379 LHR X\n",
         {}},
        // A lone carriage return ends a line for the editor, not for the compiler.
        {"tabs, comments, a lone CR and UTF-8",
         "LOC_AREA \xC3\x89ire\t! the region\nNDB\t25 51:30 -0:30 80 379 LHR HEA\rTHROW ! x\n"
         "NDB 25 51:30 -0:30 80 3790 LHR HEATHROW\n",
         {}},
        {"a line longer than the compiler reads",
         "NDB 25 51:30 -0:30 80 379 LHR " + std::string(240, 'A') + " 118,50\n",
         {}},
        {"an unknown keyword, and the lines behind it checked",
         "NDB 25 51:30 -0:30 80 379 LHR HEATHROW\nVRO 40 47:30 -122:22 1400 2 113.60 1 ABC X\n"
         "NDB 25 51:30 -0:30 80 3790 LHR HEATHROW\n",
         {}},
        // The compile ends at the section's limit; the server's check ends there too.
        {"a section past its limit",
         repeated("NDB 25 51:30 -0:30 80 379 LHR HEATHROW", 756) +
             "NDB 25 51:30 -0:30 80 3790 X Y\n",
         {}},
    };
    for (const auto& c : cases) {
        std::string options = "--check";
        for (const std::string& option : c.options)
            options += " " + option;
        const RunResult checked = run_script_with(options, c.script, false);
        const DocumentCheck published = diagnostics_of(c.script, c.options);
        EXPECT_EQ(published.error, "") << c.name;
        EXPECT_EQ(server_diagnostics(c.script, published.diagnostics),
                  compiler_diagnostics(checked.errors))
            << c.name << "\n"
            << checked.errors;
    }
}

// Each quick fix writes what its warning asks for, in the editor's units: a token
// replaced whole, a line's text, or a line added before the first, with the line break
// the script has. Shown: its title and the lines it changes.
std::vector<std::string> applied_fixes(const std::string& script) {
    std::vector<std::string> shown;
    for (const DocumentDiagnostic& diagnostic : diagnostics_of(script, {}).diagnostics) {
        if (diagnostic.fixes.empty()) continue;
        std::string mended = script;
        // From the last to the first, so that the ranges still hold.
        for (auto fix = diagnostic.fixes.rbegin(); fix != diagnostic.fixes.rend(); ++fix)
            replace_range(mended, fix->range, fix->text);
        std::string changed = fix_title(diagnostic.fixes) + ":";
        std::int64_t line = 0;
        for (std::size_t at = 0, was = 0; at < mended.size(); ++line) {
            const std::string_view now = line_at(mended, at);
            const std::string_view before = line_at(script, was);
            if (now != before) changed += " " + std::to_string(line + 1) + " " + std::string(now);
            at = line_start(mended, line + 1);
            // Behind a line added at the top, the script's lines stand one lower.
            was = line_start(script, diagnostic.fixes.front().adds_line ? line : line + 1);
        }
        shown.push_back(changed);
    }
    return shown;
}

TEST(LspDiagnostics, QuickFixesWriteWhatTheWarningsAsk) {
    EXPECT_EQ(applied_fixes(mistakes),
              (std::vector<std::string>{
                  "Write 51:28:39: 5 LOC_AIRPORT 51:28:39 -0:27:41 25.3 269.7 118.50 0950 270 1030 "
                  "270 LONDON_HEATHROW_INTERNATIONAL",
                  "Write 1850: 5 LOC_AIRPORT N51:28:39 -0:27:41 25.3 269.7 1850 0950 270 1030 270 "
                  "LONDON_HEATHROW_INTERNATIONAL",
                  "Write 138: 6 RUNWAY 100 51:27:53 0:27:30 23 89.68 12008 164 FF 138 0 0 000 000 "
                  "2 3.0 2 3.0",
                  "Write 113.60: 7 VOR 40 51:29:13 -0:27:59 24 0 113.60 1 LON LONDON",
              }));
    // A degree sign in UTF-8 and in Windows-1252.
    EXPECT_EQ(applied_fixes("NDB 25 51\xC2\xB0"
                            "30 -0:30 80 379 LHR X\nNDB 25 51:30 -0\xB0"
                            "30 80 379 L X\n"),
              (std::vector<std::string>{"Write \":\": 1 NDB 25 51:30 -0:30 80 379 LHR X",
                                        "Write \":\": 2 NDB 25 51:30 -0:30 80 379 L X",
                                        "Add SCENERY 1 52 50.5 0.5 -1: 1 SCENERY 1 52 50.5 0.5 -1",
                                        "Add LAT_RANGE 50 52: 1 LAT_RANGE 50 52"}));
    const std::string runways =
        "LAT_RANGE 40 41\r\nLOC_AREA X\r\n"
        "RUNWAY 1 47:27:29 8:33:11 432 137.5 3300 60 2 4 100 150 123 321 2 3.0 0 3.0\r\n"
        "RUNWAY 1 47:27:29 8:33:15 432 90 3300 60 2 73 100 150 123 321 2 3.0 0 3.0\r\n"
        "RUNWAY 1 47:27:39 8:33:15 432 90 3300 60 2 137 100 150 123 321 2 3.0 0 3.0\r\n";
    EXPECT_EQ(
        applied_fixes(runways),
        (std::vector<std::string>{
            "Add SCENERY 1 47.97 46.95 9.06 8.05: 1 SCENERY 1 47.97 46.95 9.06 8.05",
            "Write LAT_RANGE 46 48: 1 LAT_RANGE 46 48",
            "Write 14: 3 RUNWAY 1 47:27:29 8:33:11 432 137.5 3300 60 2 14 100 150 123 321 2 "
            "3.0 0 3.0",
            // 09L here and 09R there: both lines of the pair.
            "Write 73 and 137: 4 RUNWAY 1 47:27:29 8:33:15 432 90 3300 60 2 137 100 150 123 321 2 "
            "3.0 0 3.0 5 RUNWAY 1 47:27:39 8:33:15 432 90 3300 60 2 73 100 150 123 321 2 3.0 "
            "0 3.0",
        }));
}

TEST(LspDiagnostics, RefusedOptionsAreSaidAndTheDefaultsChecked) {
    for (const char* option : {"--strict", "-Wnosuch", "-q"}) {
        const DocumentCheck published = diagnostics_of(mistakes, {option});
        EXPECT_NE(published.error, "") << option;
        EXPECT_EQ(published.diagnostics.size(), diagnostics_of(mistakes, {}).diagnostics.size())
            << option;
    }
}

// A script with a diagnostic on every line publishes the first thousand, and says how
// many more there are.
TEST(LspDiagnostics, AreHeldToAThousand) {
    const DocumentCheck published =
        diagnostics_of(repeated("NBD 25 51:30 -0:30 80 379 LHR HEATHROW", 1200), {});
    ASSERT_EQ(published.diagnostics.size(), 1001u);
    EXPECT_EQ(published.diagnostics[999].range.start.line, 999);
    EXPECT_EQ(published.diagnostics[1000].severity, DiagnosticSeverity::information);
    EXPECT_EQ(published.diagnostics[1000].message,
              "200 more errors and warnings are not shown here; VESKAR --check lists them all");
}

} // namespace
