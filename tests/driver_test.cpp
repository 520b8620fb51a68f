// Script lines: how bytes become lines, lines become tokens, and keywords rows.
#include "driver/command_table.h"
#include "driver/line_workers.h"
#include "driver/script_reader.h"
#include "driver/tokens.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> tokens_of(std::string line) {
    line.resize(256, '\0');
    split_line(line.data());
    std::vector<std::string> result;
    for (int k = 0; k < token_table.count && k < token_slots; ++k)
        result.emplace_back(token(k));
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

TEST(SplitLine, CountsTokensBeyondTheSlotsWithoutStoringThem) {
    std::string line;
    for (int i = 0; i < 200; ++i)
        line.append(1, 't').append(std::to_string(i)).append(1, ' ');
    line.resize(1200, '\0');
    split_line(line.data());
    EXPECT_EQ(token_table.count, 200);
    EXPECT_STREQ(token(19), "t19");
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
    if (result.size() > token_slots) result.resize(token_slots);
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
    }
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
    const int expected[command_count] = {5, 2, 1, 10, 17, 9, 11, 9, 7, 3, 3, 3, 2, 5};
    for (int i = 0; i < command_count; ++i)
        EXPECT_EQ(command_table[i].parameter_count, expected[i]);
}

std::vector<std::string> lines_of(const std::string& bytes) {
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
    std::vector<std::string> lines;
    EXPECT_TRUE(open_script(*reader, path.string().c_str()));
    char line[line_capacity + 1];
    while (read_script_line(*reader, line) == LineRead::line)
        lines.emplace_back(line);
    close_script(*reader);
    std::filesystem::remove(path);
    return lines;
}

TEST(ScriptReader, TextStreamRules) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(lines_of(""), Lines{});
    EXPECT_EQ(lines_of("A\nB"), (Lines{"A\n", "B"}));
    EXPECT_EQ(lines_of("A\r\nB\r\n"), (Lines{"A\n", "B\n"}));
    EXPECT_EQ(lines_of("A\rB\n"), (Lines{"A\rB\n"}));
    EXPECT_EQ(lines_of("A\r\r\n"), (Lines{"A\r\n"}));
    EXPECT_EQ(lines_of("A\nB\x1A"
                       "C\nD\n"),
              (Lines{"A\n", "B"}));
    EXPECT_EQ(lines_of("\x1A"
                       "A\n"),
              Lines{});
    EXPECT_EQ(lines_of("A\r\x1A\n"), (Lines{"A\r"}));
    EXPECT_EQ(lines_of(std::string("A\0B\n", 4)), (Lines{"A"}));
}

TEST(ScriptReader, LinesAreTakenIn255CharacterPieces) {
    const std::string exact(255, 'x');
    EXPECT_EQ(lines_of(exact + "\n"), (std::vector<std::string>{exact, "\n"}));
    // The carriage return is dropped before the characters are counted.
    const std::string short_one(254, 'y');
    EXPECT_EQ(lines_of(short_one + "\r\n"), (std::vector<std::string>{short_one + "\n"}));
    const std::string long_line(600, 'z');
    EXPECT_EQ(lines_of(long_line),
              (std::vector<std::string>{exact.substr(0, 0) + std::string(255, 'z'),
                                        std::string(255, 'z'), std::string(90, 'z')}));
}

TEST(ScriptReader, CarriageReturnAcrossTheReadBuffer) {
    // A CR LF pair split by the reader's 64 KiB block is still one line end.
    std::string bytes;
    while (bytes.size() < 65535 - 10)
        bytes += "LINE\n";
    bytes += std::string(65535 - bytes.size(), 'q');
    bytes += "\r\nEND\n";
    const std::vector<std::string> lines = lines_of(bytes);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "END\n");
    EXPECT_EQ(lines[lines.size() - 2].back(), '\n');
    EXPECT_EQ(lines[lines.size() - 2].find('\r'), std::string::npos);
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
    char line[line_capacity + 1];
    EXPECT_EQ(read_script_line(*reader, line), LineRead::failed);
    close_script(*reader);
}

TEST(CutAtAny, EndsTheTextAtTheFirstMember) {
    char text[] = "VOR 1 ! comment\n";
    cut_at_any(text, "!\n");
    EXPECT_STREQ(text, "VOR 1 ");
    char plain[] = "abc";
    cut_at_any(plain, "!\n");
    EXPECT_STREQ(plain, "abc");
}

// The helper threads, stopped and started again as runs in one process do: every
// call is made once, and the finish returns only when all of them have returned.
std::atomic<int> calls_made[3000];
std::atomic<int> calls_returned{0};

void slow_call(int index) {
    calls_made[index].fetch_add(1);
    if (index % 1000 == 999) std::this_thread::sleep_for(std::chrono::microseconds(200));
    calls_returned.fetch_add(1);
}

TEST(LineWorkers, EveryCallOnceAcrossRestarts) {
    for (int run = 0; run < 300; ++run) {
        start_line_workers();
        for (int piece = 0; piece < 2; ++piece) {
            for (std::atomic<int>& made : calls_made)
                made.store(0);
            calls_returned.store(0);
            start_on_helpers(3000, slow_call);
            finish_on_all_threads();
            ASSERT_EQ(calls_returned.load(), 3000) << "run " << run << " piece " << piece;
            for (std::atomic<int>& made : calls_made)
                ASSERT_EQ(made.load(), 1);
        }
        stop_line_workers();
    }
}

} // namespace
