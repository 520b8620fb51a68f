// Script lines: how bytes become lines, lines become tokens, and keywords rows.
#include "driver/command_table.h"
#include "driver/line_splitter.h"
#include "driver/script_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The line as the reader gives it: ended by a line feed (where it lies in the
// reader's buffer, ordinary bytes behind it) or a zero byte (where it was put
// together).
TokenTable split(std::string& line, char last = '\0') {
    line.push_back(last);
    const std::size_t length = last == '\n' ? line.size() : line.size() - 1;
    line.append(split_padding + 1, last == '\n' ? 'x' : '\0');
    TokenTable tokens;
    split_line(line.data(), length, tokens);
    return tokens;
}

std::vector<std::string> tokens_of(std::string line, char last = '\0') {
    const TokenTable tokens = split(line, last);
    std::vector<std::string> result;
    for (int k = 0; k < tokens.count; ++k)
        result.emplace_back(tokens.token[k]);
    return result;
}

using Tokens = std::vector<std::string>;

TEST(SplitLine, BlanksTabsAndComments) {
    EXPECT_EQ(tokens_of("VOR 1 2\n"), (Tokens{"VOR", "1", "2"}));
    EXPECT_EQ(tokens_of("VOR 1 2 ! a comment\n"), (Tokens{"VOR", "1", "2"}));
    EXPECT_EQ(tokens_of("  vor\t1  2 "), (Tokens{"vor", "1", "2"}));
    EXPECT_EQ(tokens_of("! only a comment"), Tokens{});
    EXPECT_EQ(tokens_of("   ! indented comment"), Tokens{});
    EXPECT_EQ(tokens_of(" \t \t\n"), Tokens{});
    EXPECT_EQ(tokens_of("LOC_AREA NORTH!HOLLAND"), (Tokens{"LOC_AREA", "NORTH"}));
    EXPECT_EQ(tokens_of("A,B;C \"D\" E\rF"), (Tokens{"A,B;C", "\"D\"", "E\rF"}));
    EXPECT_EQ(tokens_of("X\n Y"), Tokens{"X"});
}

TEST(SplitLine, StoresEveryTokenOfTheLongestLine) {
    std::string line;
    for (int i = 0; i < token_slots; ++i)
        line.append(1, static_cast<char>('A' + i % 26)).append(1, ' ');
    line.pop_back(); // line_capacity characters
    ASSERT_EQ(line.size(), static_cast<std::size_t>(line_capacity));
    const TokenTable tokens = split(line);
    ASSERT_EQ(tokens.count, token_slots);
    EXPECT_STREQ(tokens.token[0], "A");
    EXPECT_STREQ(tokens.token[token_slots - 1], "X");
}

// The splitter tests eight bytes at a time; a byte loop is the reference, over
// random lines rich in the bytes that matter and in bytes just below and above them.
Tokens reference_tokens(const std::string& line) {
    Tokens result;
    std::string token;
    for (char c : line) {
        if (c == '\0' || c == '\n' || c == '!') break;
        if (c == ' ' || c == '\t') {
            if (!token.empty()) result.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) result.push_back(token);
    return result;
}

TEST(SplitLine, AgreesWithAByteLoopOnRandomLines) {
    const char alphabet[] = {' ', '\t', '\n',   '!',    '\r',   '\x01', '\x1f', '"',    '#', 'A',
                             '7', ':',  '\x7f', '\x80', '\xa0', '\xff', '\x08', '\x0b', '\0'};
    std::mt19937 random(622);
    for (int i = 0; i < 100000; ++i) {
        std::string line;
        const int length = static_cast<int>(random() % 80);
        for (int k = 0; k < length; ++k)
            line += (random() % 3 == 0) ? alphabet[random() % sizeof alphabet]
                                        : static_cast<char>('a' + random() % 26);
        ASSERT_EQ(tokens_of(line), reference_tokens(line)) << i;
        ASSERT_EQ(tokens_of(line, '\n'), reference_tokens(line)) << i;
    }
}

// A keyword as the reader gives it: readable bytes behind it.
const CommandEntry* find_command(std::string keyword) {
    keyword.append(16, '\0');
    return ::find_command(keyword.c_str());
}

TEST(CommandTable, KeywordsIgnoreLetterCaseOnly) {
    ASSERT_NE(find_command("vor"), nullptr);
    EXPECT_STREQ(find_command("Vor")->keyword, "VOR");
    EXPECT_EQ(find_command("RUNWAY")->parameter_count, 17);
    EXPECT_EQ(find_command("lat_range")->parameter_count, 2);
    EXPECT_EQ(find_command("oM")->handler, find_command("IM")->handler);
    EXPECT_EQ(find_command("VORX"), nullptr);
    EXPECT_EQ(find_command("VO"), nullptr);
    EXPECT_EQ(find_command("LAT-RANGE"), nullptr);
    EXPECT_EQ(find_command(""), nullptr);
    // Every keyword in either case, and nothing else: any other byte anywhere in it, a
    // byte more or a byte less gives no row.
    for (const CommandEntry& row : command_table) {
        std::string lower = row.keyword;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(find_command(row.keyword), &row);
        EXPECT_EQ(find_command(lower), &row);
        EXPECT_EQ(find_command(std::string(row.keyword) + "S"), nullptr);
        EXPECT_EQ(find_command(std::string(row.keyword).substr(1)), nullptr);
        // Any other byte at any place of the keyword gives no row, but for another
        // keyword (IM, MM, OM).
        for (std::size_t i = 0; i < lower.size(); ++i)
            for (int byte = 0; byte < 256; ++byte) {
                const char c = static_cast<char>(byte);
                if (c == row.keyword[i] || c == lower[i]) continue;
                std::string near = row.keyword;
                near[i] = c;
                const CommandEntry* found = find_command(near);
                if (found != nullptr) {
                    std::string upper = near;
                    for (char& u : upper)
                        u = static_cast<char>(std::toupper(static_cast<unsigned char>(u)));
                    EXPECT_EQ(found->keyword, upper) << row.keyword << " " << byte;
                }
            }
    }
}

using Lines = std::vector<Tokens>;

// The tokens of every line of the script, as the compiler reads them.
Lines lines_of(const std::string& bytes) {
    // Named after the test: ctest runs tests side by side, each in a process of its own.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (std::string("veskar-reader-") +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    auto reader = std::make_unique<ScriptReader>();
    Lines lines;
    EXPECT_TRUE(open_script(*reader, path.string().c_str()));
    TokenTable tokens;
    while (read_script_line(*reader, tokens) == LineRead::line) {
        Tokens line;
        for (int k = 0; k < tokens.count; ++k)
            line.emplace_back(tokens.token[k]);
        lines.push_back(line);
    }
    close_script(*reader);
    std::filesystem::remove(path);
    return lines;
}

TEST(ScriptReader, TextStreamRules) {
    EXPECT_EQ(lines_of(""), Lines{});
    EXPECT_EQ(lines_of("A\nB"), (Lines{{"A"}, {"B"}}));
    EXPECT_EQ(lines_of("A\r\nB\r\n"), (Lines{{"A"}, {"B"}}));
    EXPECT_EQ(lines_of("A\rB\n"), (Lines{{"A\rB"}}));
    EXPECT_EQ(lines_of("A\r\r\n"), (Lines{{"A\r"}}));
    EXPECT_EQ(lines_of("A\nB\x1A"
                       "C\nD\n"),
              (Lines{{"A"}, {"B"}}));
    EXPECT_EQ(lines_of("\x1A"
                       "A\n"),
              Lines{});
    EXPECT_EQ(lines_of("A\r\x1A\n"), (Lines{{"A\r"}}));
    EXPECT_EQ(lines_of(std::string("A\0B\n", 4)), (Lines{{"A"}}));
}

TEST(ScriptReader, LinesAreTakenIn255CharacterPieces) {
    const std::string exact(255, 'x');
    EXPECT_EQ(lines_of(exact + "\n"), (Lines{{exact}, {}}));
    // The carriage return is dropped before the characters are counted.
    const std::string short_one(254, 'y');
    EXPECT_EQ(lines_of(short_one + "\r\n"), (Lines{{short_one}}));
    EXPECT_EQ(lines_of(std::string(600, 'z')),
              (Lines{{std::string(255, 'z')}, {std::string(255, 'z')}, {std::string(90, 'z')}}));
}

// The text-stream rules and the splitting, one byte at a time: the reference for the
// reader, which takes most lines where they lie in its buffer.
Lines reference_lines(const std::string& bytes) {
    Lines lines;
    std::size_t pos = 0;
    bool ended = false;
    while (!ended) {
        std::string line;
        while (line.size() < line_capacity && pos < bytes.size()) {
            const char c = bytes[pos];
            if (c == '\x1A') {
                ended = true;
                break;
            }
            ++pos;
            if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') {
                ++pos;
                line += '\n';
                break;
            }
            line += c;
            if (c == '\n') break;
        }
        if (line.empty()) break;
        lines.push_back(reference_tokens(line));
    }
    return lines;
}

// Random scripts of many lines, rich in the bytes that end lines, tokens and scripts,
// across the reader's 64 KiB blocks.
TEST(ScriptReader, AgreesWithAByteLoopOnRandomScripts) {
    const char alphabet[] = {' ',  '\t', '\n',   '\n',   '\n', '!',
                             '\r', '\0', '\x1A', '\x01', 'A',  '7'};
    std::mt19937 random(1177);
    for (int i = 0; i < 60; ++i) {
        std::string bytes;
        const std::size_t size = random() % 3 == 0 ? 140000 : random() % 4000;
        const unsigned rare = 1 + random() % 400; // how seldom a line runs long
        while (bytes.size() < size) {
            const unsigned pick = random() % 100;
            if (pick < 3) {
                // a 0x1A byte ends the script: only now and then
                bytes += alphabet[random() % sizeof alphabet] == '\x1A' && random() % 50 != 0
                             ? 'q'
                             : alphabet[random() % sizeof alphabet];
            } else if (pick < 20) {
                bytes += ' ';
            } else if (pick < 24) {
                bytes += '\n';
            } else {
                bytes += static_cast<char>('a' + random() % 26);
            }
            if (random() % rare == 0) bytes.append(random() % 300, 'w');
        }
        ASSERT_EQ(lines_of(bytes), reference_lines(bytes)) << "script " << i;
    }
}

TEST(ScriptReader, CarriageReturnAcrossTheReadBuffer) {
    // A CR LF pair split by the reader's 64 KiB block is still one line end.
    std::string bytes;
    while (bytes.size() < 65535 - 10)
        bytes += "LINE\n";
    bytes += std::string(65535 - bytes.size(), 'q');
    bytes += "\r\nEND\n";
    const Lines lines = lines_of(bytes);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), Tokens{"END"});
    EXPECT_EQ(lines[lines.size() - 2].back().back(), 'q');
    EXPECT_EQ(lines.size(), reference_lines(bytes).size());
}

TEST(ScriptReader, ADirectoryCannotBeOpenedAsAScript) {
    auto reader = std::make_unique<ScriptReader>();
    EXPECT_FALSE(open_script(*reader, std::filesystem::temp_directory_path().string().c_str()));
    EXPECT_FALSE(open_script(*reader, "/nonexistent/veskar/script.txt"));
}

} // namespace

namespace {

// A read that fails part-way is a failure, not the end of the script.
TEST(ScriptReader, AReadErrorIsNotTheEnd) {
    auto reader = std::make_unique<ScriptReader>();
    // A directory opens as a stream here, and every read of it fails.
    reader->file = std::fopen(std::filesystem::temp_directory_path().string().c_str(), "rb");
    if (reader->file == nullptr) GTEST_SKIP() << "directories cannot be opened as streams here";
    TokenTable tokens;
    EXPECT_EQ(read_script_line(*reader, tokens), LineRead::failed);
    close_script(*reader);
}

} // namespace
