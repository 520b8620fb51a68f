// veskar-import's words on each platform, tried on any host: the program's name and
// the quoting of the command line that the script's header repeats, and the guidance
// when the data is missing.
#include "import/platform_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* platform_name(Platform platform) {
    return platform == Platform::windows ? "Windows" : "elsewhere";
}

TEST(ImportPlatformWords, TheProgramNameLosesItsFolder) {
    const struct {
        const char* argv0;
        Platform platform;
        const char* name;
    } cases[] = {
        {"veskar-import", Platform::unix_like, "veskar-import"},
        {"/usr/local/bin/veskar-import", Platform::unix_like, "veskar-import"},
        {"./veskar-import", Platform::unix_like, "veskar-import"},
        // Elsewhere "\" and ".exe" belong to the name.
        {"odd\\veskar-import.exe", Platform::unix_like, "odd\\veskar-import.exe"},
        {"Z:\\home\\me\\veskar-import.exe", Platform::windows, "veskar-import"},
        {"C:\\Program Files\\VESKAR\\VESKAR-IMPORT.EXE", Platform::windows, "VESKAR-IMPORT"},
        {"C:/tools/veskar-import.Exe", Platform::windows, "veskar-import"},
        {"bin\\x/veskar-import", Platform::windows, "veskar-import"},
        {"veskar-import", Platform::windows, "veskar-import"},
        {".exe", Platform::windows, ""},
        {"veskar-import.exe.bak", Platform::windows, "veskar-import.exe.bak"},
        {"C:\\tools\\", Platform::windows, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(program_name(c.argv0, c.platform), c.name)
            << c.argv0 << " " << platform_name(c.platform);
}

TEST(ImportPlatformWords, ArgumentsAreQuotedForTheShellOfThePlatform) {
    const struct {
        const char* argument;
        const char* posix;
        const char* cmd;
    } cases[] = {
        {"--box", "--box", "--box"},
        {"-0:30", "-0:30", "-0:30"},
        {"C:\\FG\\nav.dat.gz", "C:\\FG\\nav.dat.gz", "C:\\FG\\nav.dat.gz"},
        {"C:\\FG Data\\nav.dat.gz", "'C:\\FG Data\\nav.dat.gz'", "\"C:\\FG Data\\nav.dat.gz\""},
        {"", "''", "\"\""},
        {"tab\there", "'tab\there'", "\"tab\there\""},
        // A folder's last backslash would escape the closing quote: it is doubled.
        {"C:\\FG Data\\", "'C:\\FG Data\\'", "\"C:\\FG Data\\\\\""},
        // Double quotes inside, and the backslashes that lead up to one.
        {"say \"hi\"", "'say \"hi\"'", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "'a\\\"b'", "\"a\\\\\\\"b\""},
        // cmd's own characters; a POSIX shell's.
        {"R&D", "R&D", "\"R&D\""},
        {"a|b<c>d^e(f)", "a|b<c>d^e(f)", "\"a|b<c>d^e(f)\""},
        {"it's", "'it's'", "it's"},
        {"wow!", "'wow!'", "wow!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell_argument(c.argument, Platform::unix_like), c.posix) << c.argument;
        EXPECT_EQ(shell_argument(c.argument, Platform::windows), c.cmd) << c.argument;
    }
}

TEST(ImportPlatformWords, TheCommandLineIsTheNameAndTheQuotedArguments) {
    std::vector<std::string> words = {"C:\\VESKAR\\veskar-import.exe", "--nav",
                                      "C:\\FG Data\\nav.dat.gz", "--airport", "EGLL"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    const int argc = static_cast<int>(words.size());
    EXPECT_EQ(command_line_text(argc, argv.data(), Platform::windows),
              "veskar-import --nav \"C:\\FG Data\\nav.dat.gz\" --airport EGLL");
    EXPECT_EQ(command_line_text(argc, argv.data(), Platform::unix_like),
              "C:\\VESKAR\\veskar-import.exe --nav 'C:\\FG Data\\nav.dat.gz' --airport EGLL");
}

// On Windows no package puts the data in a known place: the two options are needed,
// and the words name FlightGear's data folder, with no command of a Unix shell.
TEST(ImportPlatformWords, WindowsGuidanceNamesTheOptionsAndNoUnixCommand) {
    EXPECT_EQ(default_nav_path(Platform::windows), nullptr);
    EXPECT_EQ(default_apt_path(Platform::windows), nullptr);
    const std::string texts[] = {data_guidance("navaid", nullptr, Platform::windows),
                                 usage_synopsis(Platform::windows),
                                 data_option_text(Platform::windows)};
    for (const std::string& text : texts) {
        for (const char* unix_word : {"apt-get", "dpkg", "tar ", "/usr/", "Debian", "[--nav"})
            EXPECT_EQ(text.find(unix_word), std::string::npos) << unix_word << " in\n" << text;
        EXPECT_NE(text.find("--nav"), std::string::npos) << text;
        EXPECT_NE(text.find("--apt"), std::string::npos) << text;
    }
    EXPECT_EQ(data_guidance("airport", nullptr, Platform::windows),
              "veskar-import: error: the airport data is not named.\n"
              "Name the navaid data with --nav and the airport data with --apt. Both come with\n"
              "FlightGear (flightgear.org), in its data folder, for example:\n"
              "    --nav \"C:\\Program Files\\FlightGear 2020.3\\data\\Navaids\\nav.dat.gz\"\n"
              "    --apt \"C:\\Program Files\\FlightGear 2020.3\\data\\Airports\\apt.dat.gz\"\n");
}

} // namespace
