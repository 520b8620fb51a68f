// The habits of Windows that the programs follow: when the console is switched to
// UTF-8, when a window of the program's own waits before it closes, and "/?". The
// decisions are tried here for every case; the Windows build, run under Wine, also
// tries the command line as that platform reads it.
#include "base/console_window.h"
#include "base/platform.h"
#include "driver/options.h"

#include <gtest/gtest.h>

namespace {

struct ConsoleCase {
    const char* where;
    ConsoleFacts facts; // input, output and error a console; processes on it
    bool utf8;
    bool held;
};

const ConsoleCase console_cases[] = {
    {"a double-click, or a file dropped on the .exe", {true, true, true, 1}, true, true},
    {"the same, standard error in a file", {true, true, false, 1}, true, true},
    {"typed in cmd or PowerShell", {true, true, true, 2}, true, false},
    {"a batch file run by double-click (cmd shares it)", {true, true, true, 3}, true, false},
    {"> nul, > file or | more, in a window of its own", {true, false, true, 1}, true, false},
    {"> nul 2>&1 in a window of its own", {true, false, false, 1}, false, false},
    {"< file or a pipe in", {false, true, true, 1}, true, false},
    {"started by a program without a console", {false, false, false, 0}, false, false},
    {"the processes can't be counted", {true, true, true, 0}, true, false},
};

TEST(ConsoleWindow, SwitchesToUtf8WhereTextReachesAConsole) {
    for (const ConsoleCase& c : console_cases)
        EXPECT_EQ(switches_console_to_utf8(c.facts), c.utf8) << c.where;
}

TEST(ConsoleWindow, WaitsOnlyInAWindowOfItsOwnThatAnOperatorReads) {
    for (const ConsoleCase& c : console_cases)
        EXPECT_EQ(holds_window_at_exit(c.facts), c.held) << c.where;
}

TEST(WindowsHelpSwitch, OnlyASlashAndAQuestionMarkOnWindows) {
    const struct {
        const char* argument;
        Platform platform;
        bool help;
    } cases[] = {
        {"/?", Platform::windows, true},   {"/?", Platform::unix_like, false},
        {"-?", Platform::windows, false},  {"/h", Platform::windows, false},
        {"/?/", Platform::windows, false}, {"/", Platform::windows, false},
        {"\\?", Platform::windows, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_windows_help_switch(c.argument, c.platform), c.help)
            << c.argument << (c.platform == Platform::windows ? " on Windows" : " elsewhere");
}

// The command line as this build reads it: help on Windows, elsewhere a path; after
// "--" a path everywhere.
TEST(WindowsHelpSwitch, VeskarReadsItAsItsPlatformDoes) {
    char program[] = "VESKAR";
    char slash[] = "/?";
    char end[] = "--";
    char* alone[] = {program, slash, nullptr};
    const Options options = parse_options(2, alone);
    const bool windows = host_platform == Platform::windows;
    EXPECT_EQ(options.help, windows);
    EXPECT_EQ(options.paths, windows ? 0 : 1);
    char* behind_end[] = {program, end, slash, nullptr};
    const Options after = parse_options(3, behind_end);
    EXPECT_FALSE(after.help);
    EXPECT_EQ(after.paths, 1);
}

} // namespace
