// The options of the command line and the placed diagnostics, run as a user runs them.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#if defined(__linux__)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const std::string vor = "VOR 40 47:30 90 1400 2 113.60 1 ABC LAKE_VIEW\n";
const std::string trace = "NAV 113.600000 = 112\n";
const std::string summary = "Frequency range: 112 - 112 = 113.60 - 113.60\n";

TEST(Options, HelpAndVersionPrintAndEndTheRun) {
    RunResult run = run_script_with("--help", vor);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.console.starts_with("Usage: VESKAR [options] <input> <output>\n"));
    for (const char* option :
         {"--help", "--version", "--quiet", "--no-pause", "--warnings", "-Wno-<name>", "-Werror",
          "--check", "--strict", "unread", "range", "truncated", "frequency", "encoding", "unused"})
        EXPECT_NE(run.console.find(option), std::string::npos) << option;
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(run.output_exists);

    run = run_script_with("--version", vor);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.console.starts_with("VESKAR 0.3b (built ")) << run.console;
    EXPECT_EQ(run.console.find('\n'), run.console.size() - 1);
    EXPECT_FALSE(run.output_exists);
}

TEST(Options, UsageErrorsNameTheOptionAndTouchNothing) {
    const std::string usage = "Usage: VESKAR [options] <input> <output>\n"
                              "       VESKAR --check [options] <input>\n"
                              "Try 'VESKAR --help' for more.\n";
    const struct {
        const char* options;
        bool with_output;
        std::string first_line;
    } cases[] = {
        {"-x", true, "VESKAR: error: unknown option '-x'\n"},
        {"-W --frobnicate", true, "VESKAR: error: unknown option '--frobnicate'\n"},
        {"-Wfoo", true,
         "VESKAR: error: unknown warning option '-Wfoo' (the warnings are unread, range, "
         "truncated, frequency, encoding, unused, bounds, approach, radio and runway)\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = run_script_with(c.options, vor, c.with_output);
        EXPECT_EQ(run.status, 255) << c.options;
        EXPECT_EQ(run.console, "") << c.options;
        EXPECT_EQ(run.errors, c.first_line + usage) << c.options;
        EXPECT_FALSE(run.output_exists) << c.options;
    }
}

TEST(Options, CheckWithoutAScriptIsAUsageError) {
    const RunResult run = run_veskar_args("--check", "");
    EXPECT_EQ(run.status, 255);
    EXPECT_TRUE(run.console.starts_with("VESKAR: error: no script named\n")) << run.console;
}

// "/?" asks for the help on Windows only; here it is a script's path, and one path
// alone is the usage error it has always been.
TEST(Options, SlashQuestionMarkIsAPathOutsideWindows) {
    const RunResult run = run_veskar_args("'/?'", "");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(after_banner(run.console), "Usage: VESKAR <input> <output>\n");
}

// Paths come after the options: what follows the first path is a path, as it has
// always been, and "--" lets a script's name begin with "-".
// Options stand before, between or after the paths; "--" ends them, and behind both
// paths an argument that is no option is one to spare, said on standard error.
TEST(Options, OptionsComeBeforeOrAfterThePaths) {
    const std::string folder = scratch_folder();
    write_file(folder + "/-odd.vsk", vor);
    write_file(folder + "/s.vsk", vor);
    write_file(folder + "/bad.vsk", vor + "VOR 1\n");
    write_file(folder + "/warn.vsk", "SYNTH 1 2\n");
    const std::string compiled = banner_lines() + trace + summary + "DONE\n";
    const struct {
        std::string arguments;
        int status;
        std::string console;
        std::string errors; // how standard error begins
        bool written;
    } cases[] = {
        {"-q -- -odd.vsk o.bgl", 0, "", "", true},
        {"s.vsk -q o.bgl", 0, "", "", true},
        {"s.vsk o.bgl -q", 0, "", "", true},
        {"bad.vsk o.bgl --strict", 1,
         banner_lines() + trace + error_at(2, "VOR needs 9 parameters") + summary,
         "bad.vsk:2:1: error: VOR needs 9 parameters", false},
        {"warn.vsk o.bgl -W", 0, banner_lines() + "DONE\n", "warn.vsk:1:1: warning:", true},
        {"s.vsk o.bgl -x", 0, compiled, "VESKAR: warning: '-x' behind the paths is ignored\n",
         true},
        {"-- s.vsk o.bgl -q", 0, compiled, "VESKAR: warning: '-q' behind the paths is ignored\n",
         true},
        {"--check s.vsk", 0, "", "", false},
        {"s.vsk --check", 0, "", "", false},
    };
    for (const auto& c : cases) {
        std::error_code error;
        std::filesystem::remove(folder + "/o.bgl", error);
        const std::string command = "cd '" + folder + "' && '" VESKAR_EXECUTABLE "' " +
                                    c.arguments + " < /dev/null > console.txt 2> errors.txt";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << c.arguments;
        EXPECT_EQ(read_file(folder + "/console.txt"), c.console) << c.arguments;
        EXPECT_TRUE(read_file(folder + "/errors.txt").starts_with(c.errors)) << c.arguments;
        EXPECT_EQ(std::filesystem::exists(folder + "/o.bgl"), c.written) << c.arguments;
    }
}

// The same script, with errors, under each option that changes only what is printed:
// the same bytes every time.
TEST(Options, PrintingOptionsNeverChangeTheOutput) {
    const std::string script = vor + "VOR 1 2\n" + "NDB 1\n" + vor;
    const RunResult plain = run_script_with("", script);
    ASSERT_EQ(plain.status, 0);
    const std::string errors =
        error_at(2, "VOR needs 9 parameters") + error_at(3, "NDB needs 7 parameters");
    EXPECT_EQ(after_banner(plain.console), trace + errors + trace + summary + "DONE\n");
    EXPECT_EQ(plain.errors, "");
    for (const char* options :
         {"-q", "--quiet", "--no-pause", "-W", "-Wno-range", "-W -Werror", "-q --no-pause -W"}) {
        const RunResult run = run_script_with(options, script);
        EXPECT_EQ(run.status, 0) << options;
        EXPECT_EQ(run.output, plain.output) << options;
        // Errors still appear; without pauses, without their prompts.
        const bool unpaused = std::string(options).find("-q") != std::string::npos ||
                              std::string(options).find("--no-pause") != std::string::npos;
        if (std::string(options).find("-q") != std::string::npos)
            EXPECT_EQ(run.console, without_prompts(errors)) << options;
        else
            EXPECT_EQ(run.console, unpaused ? without_prompts(plain.console) : plain.console)
                << options;
    }
}

TEST(Options, CheckWritesNothingAndSaysWhatItFound) {
    const std::string synth = "SYNTH 1 2\n"; // a warning: no BLOCK follows
    const struct {
        const char* options;
        std::string script;
        int status;
        bool reports; // anything on standard error
    } cases[] = {
        // The VOR alone, with no SCENERY or LAT_RANGE, has -Wbounds to say.
        {"--check -Wno-bounds", vor, 0, false},
        {"--check", vor, 0, true},
        {"--check", "VOR 1\n", 1, true},
        {"--check -Werror -Wno-bounds", vor, 0, false},
        {"--check -Werror", vor, 1, true},
        {"--check", synth, 0, true},
        {"--check -Werror", synth, 1, true},
        {"--check -Werror -Wno-unused", synth, 0, false},
        {"--check", std::string(300, 'R') + "\n", 1, true},
        // Named kinds narrow --check (and --strict) to those kinds; errors still count.
        {"--check -Wrange -Werror", synth, 0, false},
        {"--check -Wunused -Werror", synth, 1, true},
        {"--check -Wrange", "VOR 1\n", 1, true},
    };
    for (const auto& c : cases) {
        const RunResult run = run_script_with(c.options, c.script, false);
        EXPECT_EQ(run.status, c.status) << c.options << " " << c.script;
        EXPECT_EQ(run.console, "") << c.options << " " << c.script;
        EXPECT_FALSE(run.output_exists) << c.options << " " << c.script;
        EXPECT_EQ(!run.errors.empty(), c.reports) << c.options << " " << c.script << run.errors;
    }
}

TEST(Options, StrictLeavesNoOutputAfterAnError) {
    const RunResult clean = run_script_with("--strict", vor);
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.output.size(), 274u);
    EXPECT_EQ(after_banner(clean.console), trace + summary + "DONE\n");

    const RunResult failed = run_script_with("--strict -Wno-bounds", vor + "VOR 1\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(failed.output_exists);
    EXPECT_EQ(after_banner(failed.console),
              trace + error_at(2, "VOR needs 9 parameters") + summary);
    EXPECT_EQ(failed.errors, "script.vsk:2:1: error: VOR needs 9 parameters, but 1 is given\n"
                             "VOR 1\n"
                             "^~~\n");

    std::string too_long;
    for (int i = 0; i < 361; ++i)
        too_long += "RUNWAY 1 47:27:29 8:33:11 432 137.5 3300 60 2 4 100 150 123 321 2 3.0 0 3.0\n";
    const RunResult fatal_run = run_script_with("--strict", too_long);
    EXPECT_EQ(fatal_run.status, 1);
    EXPECT_FALSE(fatal_run.output_exists);
    EXPECT_TRUE(fatal_run.errors.starts_with(
        "script.vsk:361:1: error: RUNWAY would take the runway section (section 9) past its "
        "limit"))
        << fatal_run.errors;

    const RunResult warned = run_script_with("--strict -W -Werror", "SYNTH 1 2\n");
    EXPECT_EQ(warned.status, 1);
    EXPECT_FALSE(warned.output_exists);
    EXPECT_EQ(run_script_with("--strict -W", "SYNTH 1 2\n").status, 0);
    // --strict reports every warning, as --check does, and -Werror counts them.
    EXPECT_EQ(run_script_with("--strict -Werror", "SYNTH 1 2\n").status, 1);
    EXPECT_EQ(run_script_with("--strict -Werror -Wno-unused", "SYNTH 1 2\n").status, 0);
}

// What standard error shows for each kind of error: the place, the message, the line
// as written and a caret under the column (tabs kept, so that it stands right).
TEST(Diagnostics, ErrorsArePlacedAtTheirColumn) {
    const struct {
        std::string script;
        std::string expected;
    } cases[] = {
        {"VOR 1 2\n", "script.vsk:1:1: error: VOR needs 9 parameters, but 2 are given\n"
                      "VOR 1 2\n"
                      "^~~\n"},
        {"  ndb 1 2 3 4 5 6 7 8 9\n",
         "script.vsk:1:21: error: ndb needs 7 parameters, but 9 are given\n"
         "  ndb 1 2 3 4 5 6 7 8 9\n"
         "                    ^\n"},
        {"\tVOR 40 47:30 90 1400 2 118.00 1 ABC X\n",
         "script.vsk:1:25: error: Frequency out of range\n"
         "\tVOR 40 47:30 90 1400 2 118.00 1 ABC X\n"
         "\t                       ^~~~~~\n"},
        {"! one\n\nVRO 1\nVOR 1\nVOR 2\n",
         "script.vsk:3:1: error: unknown command 'VRO'; did you mean VOR?\n"
         "VRO 1\n"
         "^~~\n"
         "script.vsk:3:1: note: the compile stops here: the rest of the script is checked, but "
         "not compiled\n"
         "script.vsk:4:1: error: VOR needs 9 parameters, but 1 is given\n"
         "VOR 1\n"
         "^~~\n"
         "script.vsk:5:1: error: VOR needs 9 parameters, but 1 is given\n"
         "VOR 2\n"
         "^~~\n"},
        {"RUNWAYS 1\n", "script.vsk:1:1: error: unknown command 'RUNWAYS'; did you mean RUNWAY?\n"
                        "RUNWAYS 1\n"
                        "^~~~~~~\n"},
        {"X 1\nVOR\n", "script.vsk:1:1: error: unknown command 'X'\n"
                       "X 1\n"
                       "^\n"
                       "script.vsk:1:1: note: the compile stops here: the rest of the script is "
                       "checked, but not compiled\n"
                       "script.vsk:2:1: error: VOR needs 9 parameters, but 0 are given\n"
                       "VOR\n"
                       "^~~\n"},
        {"SYNTH 7 1\n", "script.vsk:1:7: error: Synth section number must be 1..6\n"
                        "SYNTH 7 1\n"
                        "      ^\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = run_script_with("--check", c.script, false);
        EXPECT_EQ(run.status, 1) << c.script;
        EXPECT_EQ(run.errors, c.expected) << c.script;
    }
}

// --check reads on behind an unknown keyword: the lines behind it are carried out as
// the compile would carry them out if the keyword were mended (the SYNTH behind it
// takes the BLOCK after it), a second unknown keyword is an error of its own, and the
// note that the compile stops comes once. The compile itself still stops there.
TEST(CheckReadsOn, TheRestOfTheScriptIsCheckedButNotCompiled) {
    const std::string script = "VRO 40 51:29:13 -0:27:59 24 0 113.60 1 LON LONDON\n"
                               "VOR 1 2\n"
                               "BLOCK 1 0 0 0 1\n"
                               "SYNTH 1 2\n"
                               "BLOCK 1 0 0 0 1\n"
                               "FOO\n"
                               "NDB 25 51:30 -0:30 80 3790 LHR X\n"
                               "SYNTH 9 1\n";
    const RunResult checked = run_script_with("--check", script, false);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.errors,
              "script.vsk:1:1: error: unknown command 'VRO'; did you mean VOR?\n"
              "VRO 40 51:29:13 -0:27:59 24 0 113.60 1 LON LONDON\n"
              "^~~\n"
              "script.vsk:1:1: note: the compile stops here: the rest of the script is checked, "
              "but not compiled\n"
              "script.vsk:2:1: error: VOR needs 9 parameters, but 2 are given\n"
              "VOR 1 2\n"
              "^~~\n"
              "script.vsk:3:1: error: BLOCK needs a SYNTH line before it\n"
              "BLOCK 1 0 0 0 1\n"
              "^~~~~\n"
              "script.vsk:6:1: error: unknown command 'FOO'; did you mean VOR?\n"
              "FOO\n"
              "^~~\n"
              "script.vsk:7:23: warning: NDB frequency 3790 kHz is outside the NDB band (190 to "
              "1750 kHz) [-Wfrequency]\n"
              "NDB 25 51:30 -0:30 80 3790 LHR X\n"
              "                      ^~~~\n"
              "script.vsk:8:7: error: Synth section number must be 1..6\n"
              "SYNTH 9 1\n"
              "      ^\n");

    // The compile stops at the first unknown keyword, with or without the checks: the
    // file is that of the lines before it, and the console is the plain compile's.
    const RunResult plain = run_script_with("--no-pause", script);
    const RunResult warned = run_script_with("--no-pause -W", script);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(plain.output, run_script_with("--no-pause", "").output);
    EXPECT_EQ(warned.output, plain.output);
    EXPECT_EQ(warned.console, plain.console);
    EXPECT_EQ(warned.errors,
              "script.vsk:1:1: error: unknown command 'VRO'; did you mean VOR?\n"
              "VRO 40 51:29:13 -0:27:59 24 0 113.60 1 LON LONDON\n"
              "^~~\n"
              "script.vsk:1:1: note: the rest of the script (7 lines) is not read\n");
}

// The note says that something follows: none behind an unknown keyword on the last
// line, or on the line before a 0x1A byte. The reader looks ahead for it across the
// end of its first block (65536 bytes), where the unknown line ends here.
TEST(CheckReadsOn, TheNoteComesOnlyWhenSomethingFollows) {
    std::string block;
    while (block.size() + 100 <= 65536 - 5)
        block += "!" + std::string(98, 'x') + "\n";
    block += "!" + std::string(65536 - 5 - block.size() - 2, 'x') + "\n";
    block += "XX 1\n";
    ASSERT_EQ(block.size(), 65536u);
    const std::string unknown = "script.vsk:657:1: error: unknown command 'XX'\n"
                                "XX 1\n"
                                "^~\n";
    const std::string note = "script.vsk:657:1: note: the compile stops here: the rest of the "
                             "script is checked, but not compiled\n";
    const std::string vor_error = "script.vsk:658:1: error: VOR needs 9 parameters, but 0 are "
                                  "given\n"
                                  "VOR\n"
                                  "^~~\n";
    EXPECT_EQ(run_script_with("--check", block + "VOR\n", false).errors,
              unknown + note + vor_error);
    EXPECT_EQ(run_script_with("--check", block, false).errors, unknown);
    EXPECT_EQ(run_script_with("--check", block + "\x1A" + "VOR\n", false).errors, unknown);
    // An empty line is a line of the script.
    EXPECT_EQ(run_script_with("--check", block + "\n", false).errors, unknown + note);
}

TEST(Diagnostics, CanNotOpenSaysWhy) {
    const std::string folder = scratch_folder();
    write_file(folder + "/s.vsk", vor);
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"-W '" + folder + "/none.vsk' '" + folder + "/o.bgl'", 254,
         "VESKAR: error: can't open the script '" + folder +
             "/none.vsk': " + std::strerror(ENOENT) + "\n"},
        {"-W '" + folder + "/s.vsk' '" + folder + "/no/o.bgl'", 253,
         "VESKAR: error: can't open the output '" + folder +
             "/no/o.bgl': " + std::strerror(ENOENT) + "\n"},
        {"--strict '" + folder + "/s.vsk' '" + folder + "/./s.vsk'", 253,
         "VESKAR: error: the output '" + folder +
             "/./s.vsk' is the script itself; it is left as it is\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = run_veskar_args(c.arguments, "");
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.console.find(c.message), std::string::npos) << run.console;
    }
    EXPECT_EQ(read_file(folder + "/s.vsk"), vor);
}

// A line longer than 255 characters is read in pieces, as always; the diagnostics give
// the script's own line numbers and columns, and -W says where the line was cut.
TEST(Diagnostics, LongLinesKeepTheirLineNumbersAndColumns) {
    const std::string padded = vor.substr(0, vor.size() - 1) + std::string(260, ' ') + "\n";
    const RunResult run = run_script_with("-W -Wno-bounds --no-pause", padded + "VOR 1\n");
    EXPECT_EQ(run.status, 0);
    // The console counts the pieces, as it always has.
    EXPECT_EQ(after_banner(run.console),
              trace + without_prompts(error_at(3, "VOR needs 9 parameters")) + summary + "DONE\n");
    const std::string rest(padded.size() - 1 - 255, ' ');
    EXPECT_EQ(run.errors, "script.vsk:1:256: warning: this line is longer than 255 characters: "
                          "from column 256 on it is read as a line of its own [-Wtruncated]\n" +
                              rest + "\n^\n" +
                              "script.vsk:2:1: error: VOR needs 9 parameters, but 1 is given\n"
                              "VOR 1\n"
                              "^~~\n");
}

// A UTF-8 byte-order mark, which Notepad writes, is dropped and changes nothing: not
// even -Werror finds it.
TEST(Diagnostics, AByteOrderMarkIsDroppedUnremarked) {
    const std::string mark = "\xEF\xBB\xBF";
    const RunResult with_mark = run_script_with("", mark + vor);
    const RunResult without = run_script_with("", vor);
    EXPECT_EQ(with_mark.status, 0);
    EXPECT_EQ(with_mark.console, without.console);
    EXPECT_EQ(with_mark.output, without.output);
    const RunResult checked = run_script_with("--check -Werror -Wno-bounds", mark + vor, false);
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.errors, "");
    // Only at the very start: anywhere else it is text of the line.
    const RunResult later = run_script_with("", "\n" + mark + vor);
    EXPECT_NE(later.console.find("Unknown command: " + mark + "VOR"), std::string::npos);
}

// A pause reads nothing unless an operator sits at a terminal: a script compiled inside
// a loop that reads names from a file leaves that file's lines alone.
// The script in UTF-16, as Notepad's "Unicode" and Windows PowerShell write it, in
// either byte order: the same file and console as its UTF-8 form, long enough to cross
// the reader's blocks, with characters beyond U+FFFF (a surrogate pair) in comments.
TEST(Diagnostics, AUtf16ScriptIsReadAsItsUtf8Form) {
    std::string utf8;
    for (int i = 0; i < 700; ++i) // 700 VORs: as many as their channel holds
        utf8 += vor + "! 51\xC2\xB0"
                      "28' \xF0\x9F\x9B\xAB take-off\r\n";
    const auto utf16 = [&](bool little) {
        // The script holds ASCII, U+00B0 and U+1F6EB only.
        std::string wide = little ? "\xFF\xFE" : "\xFE\xFF";
        const auto unit = [&](unsigned u) {
            const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
            wide += little ? std::string{low, high} : std::string{high, low};
        };
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            if (byte < 0x80) {
                unit(byte);
            } else if (byte == 0xC2) {
                unit(0xB0);
                i += 1;
            } else {
                unit(0xD83D); // U+1F6EB as a surrogate pair
                unit(0xDEEB);
                i += 3;
            }
        }
        return wide;
    };
    const RunResult plain = run_script_with("", utf8);
    ASSERT_EQ(plain.status, 0);
    for (const bool little : {true, false}) {
        const RunResult run = run_script_with("", utf16(little));
        EXPECT_EQ(run.status, 0) << little;
        EXPECT_EQ(run.output, plain.output) << little;
        EXPECT_EQ(run.console, plain.console) << little;
        const RunResult warned = run_script_with("--check -Wencoding", utf16(little), false);
        EXPECT_TRUE(warned.errors.starts_with(std::string("script.vsk:1:1: warning: the script is "
                                                          "UTF-16 (") +
                                              (little ? "little" : "big") + "-endian)"))
            << warned.errors;
    }
    // A cut pair or an odd last byte stands for U+FFFD and ends nothing else.
    const RunResult cut = run_script_with("", "\xFF\xFE" + std::string("V\0O\0R\0 \0", 8) +
                                                  "\x3D\xD8" + "\n\0" + "X");
    EXPECT_EQ(cut.status, 0);
    EXPECT_NE(cut.console.find("VOR needs 9 parameters"), std::string::npos) << cut.console;
}

TEST(Pause, StandardInputThatIsNoTerminalIsLeftUnread) {
    const std::string folder = scratch_folder();
    write_file(folder + "/s.vsk", "VOR 1\nVOR 2\n");
    write_file(folder + "/names.txt", "first\nsecond\n");
    const std::string command = "cd '" + folder +
                                "' && { '" VESKAR_EXECUTABLE
                                "' s.vsk o.bgl > console.txt; cat > rest.txt; } < names.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_file(folder + "/rest.txt"), "first\nsecond\n");
    EXPECT_EQ(after_banner(read_file(folder + "/console.txt")),
              error_at(1, "VOR needs 9 parameters") + error_at(2, "VOR needs 9 parameters") +
                  "DONE\n");
}

#if defined(__linux__)
// A run on a terminal, its standard input and output both the terminal: gives what the
// terminal showed and the exit status. Each time the prompt of a pause has appeared the
// next of answers is typed; with none left, the run must end by itself.
struct TerminalRun {
    std::string shown;
    int status = -1;
    int prompts = 0;
};

TerminalRun run_on_terminal(const std::string& options, const std::string& script,
                            const std::string& answers) {
    const std::string folder = scratch_folder();
    write_file(folder + "/s.vsk", script);
    TerminalRun result;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
    const std::string slave_name = ptsname(master);
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        const std::string script_path = folder + "/s.vsk";
        const std::string output_path = folder + "/o.bgl";
        if (options.empty())
            execl(VESKAR_EXECUTABLE, "VESKAR", script_path.c_str(), output_path.c_str(), nullptr);
        else
            execl(VESKAR_EXECUTABLE, "VESKAR", options.c_str(), script_path.c_str(),
                  output_path.c_str(), nullptr);
        _exit(127);
    }
    std::size_t typed = 0;
    const std::string prompt = "Press <Enter> to continue...";
    bool ended = false;
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 3000) <= 0) break; // nothing for 3 s: the run is waiting
        char bytes[4096];
        const ssize_t count = read(master, bytes, sizeof bytes);
        if (count <= 0) { // the terminal is closed: the run has ended
            ended = true;
            break;
        }
        result.shown.append(bytes, static_cast<std::size_t>(count));
        std::size_t at = 0;
        int prompts = 0;
        while ((at = result.shown.find(prompt, at)) != std::string::npos) {
            ++prompts;
            at += prompt.size();
        }
        for (; result.prompts < prompts; ++result.prompts)
            if (typed < answers.size()) {
                const std::size_t end = answers.find('\n', typed) + 1;
                if (write(master, answers.data() + typed, end - typed) < 0) break;
                typed = end;
            }
    }
    int status = 0;
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        close(master);
        return result; // still waiting: status stays -1
    }
    waitpid(child, &status, 0);
    close(master);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(Pause, OnATerminalEachPauseWaitsForEnter) {
    const std::string script = "VOR 1\nVOR 2\nVOR 3\n";
    TerminalRun run = run_on_terminal("", script, "\n\n\n");
    EXPECT_EQ(run.status, 0) << run.shown;
    EXPECT_EQ(run.prompts, 3);
    // Two characters and Enter answer three pauses, one character each.
    run = run_on_terminal("", script, "ab\n");
    EXPECT_EQ(run.status, 0) << run.shown;
    EXPECT_EQ(run.prompts, 3);
    // No answer: the run waits at its first pause.
    run = run_on_terminal("", script, "");
    EXPECT_EQ(run.status, -1) << run.shown;
    EXPECT_EQ(run.prompts, 1);
    // --no-pause and -q: it never waits, and no prompt is printed.
    for (const char* options : {"--no-pause", "-q"}) {
        run = run_on_terminal(options, script, "");
        EXPECT_EQ(run.status, 0) << options << run.shown;
        EXPECT_EQ(run.prompts, 0) << options;
        EXPECT_NE(run.shown.find("VOR needs 9 parameters"), std::string::npos) << options;
    }
    // A usage error ends at once, and a run that went well ends without a word more:
    // only a console window of its own, on Windows, waits before it closes.
    run = run_on_terminal("-x", script, "");
    EXPECT_EQ(run.status, 255) << run.shown;
    EXPECT_EQ(run.shown.find("Press <Enter>"), std::string::npos) << run.shown;
    run = run_on_terminal("", "VOR 40 47:30 90 1400 2 113.60 1 ABC LAKE_VIEW\n", "");
    EXPECT_EQ(run.status, 0) << run.shown;
    EXPECT_TRUE(run.shown.ends_with("DONE\r\n")) << run.shown;
    // Control bytes of the script reach the terminal escaped; a file gets them as they
    // are (OutputSafety).
    run = run_on_terminal("--no-pause", "X\x1B[2J\n", "");
    EXPECT_NE(run.shown.find("Unknown command: X\\x1B[2J"), std::string::npos) << run.shown;
}
#endif

} // namespace
