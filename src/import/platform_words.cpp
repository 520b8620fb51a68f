/*
 * Builds the platform-dependent texts of veskar-import from a Platform given at run time, so
 * either platform's wording can be produced wherever the program runs. The functions keep no state
 * and can be called in any order. The Debian paths serve both as default places and as the members
 * to unpack in the guidance. For the command line, command_line_text cuts argv[0] down through
 * program_name and passes the other arguments one by one to shell_argument, which on Windows hands
 * those that need quotes to cmd_quoted.
 */
#include "import/platform_words.h"

#include "base/ascii.h"

#include <cstring>

namespace {

// The leading slash matters: data_guidance puts a "." before it to name the member in the
// package's tar. data_option_text spells the same paths out in its own literal, so a change here
// has to be made there too.
constexpr const char* debian_nav = "/usr/share/games/flightgear/Navaids/nav.dat.gz";
constexpr const char* debian_apt = "/usr/share/games/flightgear/Airports/apt.dat.gz";
constexpr const char* debian_package = "flightgear-data-base";

// What cmd or a Windows program's own reading of its command line would take apart.
constexpr const char* cmd_special = " \t\"&|<>^()";

bool ends_with_exe(const std::string& name) {
    // A shorter name would put tail before the start of the string.
    if (name.size() < 4) return false;
    const char* tail = name.c_str() + name.size() - 4;
    return tail[0] == '.' && ascii_upper(tail[1]) == 'E' && ascii_upper(tail[2]) == 'X' &&
           ascii_upper(tail[3]) == 'E';
}

// In double quotes as a Windows program splits its command line: a backslash is
// itself unless backslashes lead up to a double quote, which then are doubled, and
// the double quote escaped with one more.
std::string cmd_quoted(const std::string& text) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // In a\"b one backslash is pending at the quote, so 1 * 2 + 1 = 3 are written before it:
        // a\\\"b. Ahead of other characters the pending ones go out unchanged.
        if (c == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

} // namespace

const char* default_nav_path(Platform platform) {
    return platform == Platform::windows ? nullptr : debian_nav;
}

const char* default_apt_path(Platform platform) {
    return platform == Platform::windows ? nullptr : debian_apt;
}

const char* usage_synopsis(Platform platform) {
    if (platform == Platform::windows)
        return "Usage: veskar-import --nav FILE --apt FILE --box SOUTH WEST NORTH EAST [options]\n"
               "       veskar-import --nav FILE --apt FILE --airport ICAO [--radius NM] "
               "[options]\n";
    return "Usage: veskar-import [--nav FILE] [--apt FILE] --box SOUTH WEST NORTH EAST [options]\n"
           "       veskar-import [--nav FILE] [--apt FILE] --airport ICAO [--radius NM] "
           "[options]\n";
}

const char* data_option_text(Platform platform) {
    if (platform == Platform::windows)
        return "  --nav FILE         the navaid data: Navaids\\nav.dat.gz in FlightGear's data\n"
               "                     folder\n"
               "  --apt FILE         the airport data: Airports\\apt.dat.gz in FlightGear's data\n"
               "                     folder\n";
    return "  --nav FILE         the navaid data (default\n"
           "                     /usr/share/games/flightgear/Navaids/nav.dat.gz)\n"
           "  --apt FILE         the airport data (default\n"
           "                     /usr/share/games/flightgear/Airports/apt.dat.gz)\n";
}

// On Windows path is not used, so the nullptr of the default paths may be passed; elsewhere it is
// joined to the text and must point to a string.
std::string data_guidance(const char* what, const char* path, Platform platform) {
    const std::string kind = what;
    if (platform == Platform::windows)
        return "veskar-import: error: the " + kind +
               " data is not named.\n"
               "Name the navaid data with --nav and the airport data with --apt. Both come with\n"
               "FlightGear (flightgear.org), in its data folder, for example:\n"
               "    --nav \"C:\\Program Files\\FlightGear 2020.3\\data\\Navaids\\nav.dat.gz\"\n"
               "    --apt \"C:\\Program Files\\FlightGear 2020.3\\data\\Airports\\apt.dat.gz\"\n";
    const std::string package = debian_package;
    return "veskar-import: error: the " + kind + " data is not at " + path +
           ".\n"
           "It comes with Debian's package " +
           package +
           " (about 1.3 GB to download). Either\n"
           "install it:\n"
           "    apt-get install " +
           package +
           "\n"
           "or take the two files out of it, in an empty folder:\n"
           "    apt-get download " +
           package + "\n    dpkg-deb --fsys-tarfile " + package +
           "_*.deb | tar x \\\n"
           "      ." +
           debian_nav + " \\\n      ." + debian_apt +
           "\n"
           "and name them with --nav and --apt.\n";
}

std::string program_name(const char* argv0, Platform platform) {
    const char* separators = platform == Platform::windows ? "/\\" : "/";
    const char* name = argv0;
    // The last separator wins: on Windows C:\bin/tool.EXE gives tool.EXE, then tool. The loop must
    // stop before the terminator, which strchr would also find.
    for (const char* at = argv0; *at != '\0'; ++at)
        if (std::strchr(separators, *at) != nullptr) name = at + 1;
    std::string text = name;
    if (platform == Platform::windows && ends_with_exe(text)) text.resize(text.size() - 4);
    return text;
}

std::string shell_argument(const char* argument, Platform platform) {
    const std::string text = argument;
    const char* special = platform == Platform::windows ? cmd_special : " \t'\"!";
    // An empty argument is quoted as well, since bare it would vanish from the command line.
    if (!text.empty() && text.find_first_of(special) == std::string::npos) return text;
    return platform == Platform::windows ? cmd_quoted(text) : "'" + text + "'";
}

std::string command_line_text(int argc, char** argv, Platform platform) {
    std::string text = program_name(argv[0], platform);
    for (int i = 1; i < argc; ++i)
        text += " " + shell_argument(argv[i], platform);
    return text;
}
