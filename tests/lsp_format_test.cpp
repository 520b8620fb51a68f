// veskar-lsp's formatting: the aligned text of small scripts, the tokens the compiler
// reads from every line before and after, and the BGL files compiled from the examples
// before and after.
#include "driver/script_reader.h"
#include "e2e_support.h"
#include "lsp/formatting.h"
#include "lsp/text_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// The text with the edits made, through the protocol's positions.
std::string formatted(std::string text, FormatLines lines = {}) {
    const std::vector<FormatEdit> edits = formatting_edits(text, lines);
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
        replace_range(text, TextRange{{edit->line, edit->begin}, {edit->line, edit->end}},
                      edit->text);
    return text;
}

// The tokens of every line as the compiler's reader gives them from the script's file.
std::vector<std::vector<std::string>> compiler_tokens(const std::string& script) {
    const std::string path = scratch_folder() + "/script.vsk";
    write_file(path, script);
    const auto reader = std::make_unique<ScriptReader>();
    std::vector<std::vector<std::string>> lines;
    if (!open_script(*reader, path.c_str())) return lines;
    TokenTable tokens;
    while (read_script_line(*reader, tokens) == LineRead::line) {
        std::vector<std::string>& line = lines.emplace_back();
        for (int k = 0; k < tokens.count; ++k)
            line.emplace_back(tokens.token[k]);
    }
    close_script(*reader);
    return lines;
}

// A line of the given length: a NAME of n characters behind "VOR x " and a comment.
std::string vor_line_of_length(std::size_t length) {
    const std::string head = "VOR 40 1 2 3 4 116.40 1 ABC ";
    return head + std::string(length - head.size(), 'N');
}

// A script with what a designer's files hold: tabs, comments, CRLF line ends, a
// byte-order mark, an unknown keyword, a keyword in lower case, a name in UTF-8, a
// zero byte, lines too long to align and a line the compiler reads in pieces.
std::string mixed_fixture() {
    return std::string("\xEF\xBB\xBF"
                       "vor\t40 51:28:39  -0:27:41 80 -2 113.60 1 LON LONDON ! Heathrow\r\n"
                       "VOR 40 51:18:15\t\t0:37:32 623 -2 115.30 1 DET DETLING_\xC3\xA9\r\n"
                       "FOO 1   2\r\n"
                       "NDB 14 51:31:30 -0:43:38 200 421.0 BUR BURNHAM\r\n"
                       "NDB 14 51:1:1 -0:1:1 20 421.0 X Y !x\r\n"
                       "\r\n"
                       "  ! an indented comment\n"
                       "\tOM 51:28:40 -0:32:45 80\n"
                       "MM  51:28:39 -0:29:12 80 ! middle\n"
                       "IM 51:28:39 -0:28:00 80\n") +
           "ATIS 40 1 2 118.5 0 0\0 0 0 HELLO\n"s + vor_line_of_length(250) + "\n" +
           "VOR  40 1 2 3 4 116.40 1 ABC N\n" + vor_line_of_length(300) + "\n" +
           "VOR 40 1 2 3 4 116.40 1 ABC NAME";
}

std::string example(const char* name) {
    return read_file(std::string(VESKAR_SOURCE_DIR) + "/examples/" + name);
}

const char* const examples[] = {"dublin-region.vsk", "egll.vsk", "kbuf.vsk"};

} // namespace

TEST(LspFormat, AlignsTheRunsOfEachDirective) {
    struct Case {
        const char* what;
        std::string text;
        std::string aligned;
    };
    const Case cases[] = {
        {"a run of VOR lines",
         "VOR 40 1:2 3 80 -2 113.60 1 LON LONDON\nVOR 4 51:18:15 0 6 -2 1 1 D DET\n",
         "VOR 40 1:2      3 80 -2 113.60 1 LON LONDON\n"
         "VOR 4  51:18:15 0 6  -2 1      1 D   DET\n"},
        {"tabs and runs of blanks become the columns",
         "NDB\t14  1 2 200 421.0 BUR BURNHAM\nNDB 14\t\t10 20 2 1.0 B B\n",
         "NDB 14 1  2  200 421.0 BUR BURNHAM\nNDB 14 10 20 2   1.0   B   B\n"},
        {"the comments of a run start in one column",
         "VOR 1 2 3 4 5 6 7 LONGER NAME ! one\nVOR 1 2 3 4 5 6 7 X Y  !two\nVOR 1 2 3 4 5 6 7 X "
         "Y\n",
         "VOR 1 2 3 4 5 6 7 LONGER NAME ! one\n"
         "VOR 1 2 3 4 5 6 7 X      Y    !two\n"
         "VOR 1 2 3 4 5 6 7 X      Y\n"},
        {"a comment straight behind a token is moved, not changed",
         "NDB 1 2 3 4 5 A!B\nNDB 10 2 3 4 5 A B\n", "NDB 1  2 3 4 5 A !B\nNDB 10 2 3 4 5 A B\n"},
        {"each line takes the first line's indentation", "  OM 1 2 3\n\tMM 10 20 30\nIM  1 2 3\n",
         "  OM 1  2  3\n  MM 10 20 30\n  IM 1  2  3\n"},
        {"keywords in any case are one directive", "vor 1 2\nVOR 100 2\nVor 1 200\n",
         "vor 1   2\nVOR 100 2\nVor 1   200\n"},
        {"a blank line, a comment line and another directive end a run",
         "NDB 10 1\nNDB 1 1\n\nNDB 1 1\n! x\nNDB 100 1\nVOR 1 1\nNDB 1 1\n",
         "NDB 10 1\nNDB 1  1\n\nNDB 1 1\n! x\nNDB 100 1\nVOR 1 1\nNDB 1 1\n"},
        {"an unknown keyword is left and ends the run", "NDB 10 1\nFOO  1   2\nNDB 1 1\n",
         "NDB 10 1\nFOO  1   2\nNDB 1 1\n"},
        {"CRLF line ends are kept", "ILS 17 1 2\r\nILS 1 10 2\r\n",
         "ILS 17 1  2\r\nILS 1  10 2\r\n"},
        {"the byte-order mark stays in front of the first line", "\xEF\xBB\xBFNDB  1 2\nNDB 10 2\n",
         "\xEF\xBB\xBFNDB 1  2\nNDB 10 2\n"},
        {"a mark on a later line is part of the keyword", "NDB  1 2\n\xEF\xBB\xBFNDB  1 2\n",
         "NDB 1 2\n\xEF\xBB\xBFNDB  1 2\n"},
        {"columns count characters, not bytes", "NDB \xC3\xA9\xC3\xA9 1\nNDB abc 1\n",
         "NDB \xC3\xA9\xC3\xA9  1\nNDB abc 1\n"},
        {"a carriage return inside a line leaves it", "NDB 1  2\rNDB 1  2\n",
         "NDB 1  2\rNDB 1  2\n"},
        {"nothing is read from a 0x1A byte on", "NDB 1  2\nNDB 1  2\x1A\nNDB 1  2\n",
         "NDB 1 2\nNDB 1  2\x1A\nNDB 1  2\n"},
        {"a last line without a line feed", "NDB 1 2\nNDB 10  2", "NDB 1  2\nNDB 10 2"},
        {"a line that would grow past the capacity is left",
         "VOR  4000 1 2 3 4 116.40 1 ABC X\n" + vor_line_of_length(253) + "\n",
         "VOR 4000 1 2 3 4 116.40 1 ABC X\n" + vor_line_of_length(253) + "\n"},
        {"a line the compiler reads in pieces is left and ends the run",
         "VOR  40 1\n" + vor_line_of_length(300) + "\nVOR  40 1\n",
         "VOR 40 1\n" + vor_line_of_length(300) + "\nVOR 40 1\n"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(formatted(test.text), test.aligned) << test.what;
        EXPECT_EQ(compiler_tokens(formatted(test.text)), compiler_tokens(test.text)) << test.what;
    }
}

// The longest line that is still aligned, and one more character: the compiler counts
// the line feed with the characters, and reads a longer line as two.
TEST(LspFormat, TheCapacityCountsTheLineFeed) {
    const auto capacity = static_cast<std::size_t>(line_capacity);
    EXPECT_EQ(compiler_tokens(std::string(capacity - 1, 'N') + "\n").size(), 1u);
    EXPECT_EQ(compiler_tokens(std::string(capacity, 'N') + "\n").size(), 2u);
    const std::string longest = vor_line_of_length(capacity - 2);
    EXPECT_EQ(formatted("VOR  40 1\n" + longest + " \n"), "VOR 40 1\n" + longest + "\n");
    EXPECT_EQ(formatted("VOR  40 1\n" + longest + "  \n"), "VOR 40 1\n" + longest + "  \n");
}

// On the examples and on the mixed fixture: every line gives the compiler the same
// tokens, something was changed, and formatting again changes nothing.
TEST(LspFormat, KeepsEveryTokenAndIsStable) {
    std::vector<std::pair<std::string, std::string>> scripts;
    for (const char* name : examples)
        scripts.emplace_back(name, example(name));
    scripts.emplace_back("the mixed fixture", mixed_fixture());
    for (const auto& [name, text] : scripts) {
        ASSERT_FALSE(text.empty()) << name;
        const std::string once = formatted(text);
        EXPECT_NE(once, text) << name;
        EXPECT_EQ(compiler_tokens(once), compiler_tokens(text)) << name;
        EXPECT_TRUE(formatting_edits(once).empty()) << name;
    }
}

// Scripts put together at random, line by line, from the pieces that matter to the
// reader: keywords in any case and unknown ones, tokens of one- and two-unit characters,
// "!" and zero bytes, blanks and tabs, every kind of line end, marks, 0x1A bytes and
// lines near the capacity. The raw output of a fixed-seed engine picks them, so that
// every platform checks the same scripts.
TEST(LspFormat, RandomScriptsKeepTheirTokens) {
    const std::string_view fronts[] = {"", "", "", " ", "\t", "\xEF\xBB\xBF"};
    const std::string_view keywords[] = {"VOR", "vor",    "NDB", "NDB", "IM",
                                         "MM",  "RUNWAY", "FOO", ""};
    const std::string_view separators[] = {" ", " ", "  ", "\t", " \t "};
    const std::string_view tokens[] = {
        "1",   "40",   "51:28:39", "-0:27:41", "\xC3\xA9", "N\xF0\x9F\x98\x80",
        "a!b", "\0"sv, "\xFF",     "\r",       "x\ry"};
    const std::string_view tails[] = {"", "", "", " ! c", "!x", "\t!"};
    const std::string_view ends[] = {"\n", "\n", "\n", "\r\n", "\r", ""};
    std::mt19937 engine(24);
    const auto pick = [&engine](const auto& from) { return from[engine() % std::size(from)]; };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (std::uint32_t line = engine() % 12; line > 0; --line) {
            text += pick(fronts);
            text += pick(keywords);
            for (std::uint32_t k = engine() % 7; k > 0; --k) {
                text += pick(separators);
                // Now and then a token that brings the line near the capacity.
                text += engine() % 16 == 0 ? std::string(230 + engine() % 30, 'N')
                                           : std::string(pick(tokens));
            }
            if (engine() % 40 == 0) text += '\x1A';
            text += pick(tails);
            text += pick(ends);
        }
        const std::string once = formatted(text);
        ASSERT_EQ(compiler_tokens(once), compiler_tokens(text)) << testing::PrintToString(text);
        ASSERT_EQ(formatted(once), once) << testing::PrintToString(text);
    }
}

TEST(LspFormat, EditsAreInUtf16Positions) {
    // Line 1 holds a character of two UTF-16 units, and the lone carriage return of
    // line 2 makes it two lines of the protocol.
    const std::string text = "NDB 1 2\nNDB \xF0\x9F\x98\x80x  2\nNDB 1\r2\nNDB 1   2\nNDB 10 2\n";
    const std::vector<FormatEdit> edits = formatting_edits(text);
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].line, 0);
    EXPECT_EQ(edits[0].text, "NDB 1  2");
    EXPECT_EQ(edits[1].line, 1);
    EXPECT_EQ(edits[1].begin, 0);
    EXPECT_EQ(edits[1].end, 10);
    EXPECT_EQ(edits[1].text, "NDB \xF0\x9F\x98\x80x 2");
    EXPECT_EQ(edits[2].line, 4);
    EXPECT_EQ(edits[2].text, "NDB 1  2");
    // A mark in front of the first line is not replaced.
    const std::vector<FormatEdit> marked = formatting_edits("\xEF\xBB\xBFNDB  1");
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].begin, 1);
    EXPECT_EQ(marked[0].end, 7);
    EXPECT_EQ(marked[0].text, "NDB 1");
}

TEST(LspFormat, ARangeAlignsOnlyItsLines) {
    const std::string text = "NDB 1  2\nNDB 10 2\nNDB 1000 2\nNDB 1   2\n";
    EXPECT_EQ(formatted(text, FormatLines{1, 2}), "NDB 1  2\nNDB 10   2\nNDB 1000 2\nNDB 1   2\n");
    EXPECT_EQ(formatted(text, FormatLines{3, 3}), "NDB 1  2\nNDB 10 2\nNDB 1000 2\nNDB 1 2\n");
    EXPECT_EQ(formatted(text, FormatLines{5, 9}), text);
}

// The examples compile to the same bytes, with the same console text, once formatted.
TEST(LspFormat, ExamplesCompileToTheSameFile) {
    for (const char* name : examples) {
        const std::string text = example(name);
        const RunResult before = compile_script(text);
        const RunResult after = compile_script(formatted(text));
        ASSERT_TRUE(before.output_exists) << name;
        EXPECT_EQ(before.status, 0) << name;
        EXPECT_EQ(after.status, before.status) << name;
        EXPECT_EQ(after.console, before.console) << name;
        EXPECT_EQ(after.output, before.output) << name;
    }
}
