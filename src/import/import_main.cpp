// veskar-import: the world navaid and airport data of a region as a VESKAR script, on
// standard output.
#include "base/banner.h"
#include "fields/numeric_fields.h"
#include "fields/read_extent.h"
#include "import/apt_reader.h"
#include "import/nav_reader.h"
#include "import/region.h"
#include "import/script_writer.h"
#include "import/stations.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char* default_nav = "/usr/share/games/flightgear/Navaids/nav.dat.gz";
constexpr const char* default_apt = "/usr/share/games/flightgear/Airports/apt.dat.gz";
constexpr const char* data_package = "flightgear-data-base";
constexpr std::size_t shown_problems = 20;

constexpr int status_done = 0;
constexpr int status_failed = 1;
constexpr int status_usage = 2;

const char* const usage_text =
    "Usage: veskar-import [--nav FILE] [--apt FILE] --box SOUTH WEST NORTH EAST [options]\n"
    "       veskar-import [--nav FILE] [--apt FILE] --airport ICAO [--radius NM] [options]\n"
    "Writes the airports and navaids of a region, from the world navaid and airport data\n"
    "(nav.dat version 810, apt.dat version 1000, gzip-compressed or plain), as a VESKAR\n"
    "script on standard output.\n"
    "  --box S W N E    the airports and navaids from latitude S to N and longitude W to E,\n"
    "                   written as in a script (51:28:39, -0.5); a W above E reaches\n"
    "                   across the 180th meridian\n"
    "  --airport ICAO   an airport and the navaids within the radius of it (repeatable)\n"
    "  --radius NM      that radius in nautical miles (default 30)\n"
    "  --min-runway FT  only the airports of the box with a runway at least this long\n"
    "  --area NAME      the LOC_AREA name of the airports\n"
    "  --nav FILE       the navaid data (default /usr/share/games/flightgear/Navaids/nav.dat.gz)\n"
    "  --apt FILE       the airport data (default "
    "/usr/share/games/flightgear/Airports/apt.dat.gz)\n"
    "  --stats          what was read, written and left out, on standard error\n"
    "  -h, --help       this text\n"
    "  --version        the version\n";

struct Options {
    const char* nav = nullptr;
    const char* apt = nullptr;
    RegionRequest request;
    std::string area;
    bool stats = false;
    std::string command;
};

// Every allocation that fails ends here, wherever it is made.
void say_out_of_memory() {
    std::fputs("veskar-import: out of memory\n", stderr);
    std::_Exit(status_failed);
}

// False, having said so, when standard output does not take the text whole.
bool put_standard_output(const std::string& text, const char* what) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return true;
    std::fprintf(stderr, "veskar-import: %s can't be written: %s\n", what, std::strerror(errno));
    return false;
}

int usage_error(const std::string& text) {
    std::fprintf(stderr, "veskar-import: %s\n%s", text.c_str(), usage_text);
    return status_usage;
}

// A coordinate as a script writes it, read whole, within limit degrees.
bool read_coordinate(const char* text, double limit, std::int64_t* centiseconds) {
    if (*text == '\0' || coordinate_read_length(text) != std::strlen(text)) return false;
    const char last = text[std::strlen(text) - 1];
    if (last == ':' || last == '\'') return false;
    const double degrees = coordinate_degrees(text);
    if (!(std::fabs(degrees) <= limit)) return false;
    *centiseconds = std::llround(degrees * centiseconds_per_degree);
    return true;
}

bool read_radius(const char* text, double* radius) {
    if (*text == '\0' || real_read_length(text) != std::strlen(text)) return false;
    *radius = parse_real(text);
    return *radius > 0 && std::isfinite(*radius);
}

bool read_whole_number(const char* text, long* value) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 9 || integer_read_length(text) != length || *text == '-')
        return false;
    *value = parse_integer(text);
    return true;
}

std::string quoted_argument(const char* arg) {
    const std::string text = arg;
    if (!text.empty() && text.find_first_of(" \t'\"!") == std::string::npos) return text;
    return "'" + text + "'";
}

// The options that take values, and how many.
struct ValueOption {
    const char* name;
    int values;
};
constexpr ValueOption value_options[] = {
    {"--nav", 1},    {"--apt", 1},        {"--area", 1}, {"--airport", 1},
    {"--radius", 1}, {"--min-runway", 1}, {"--box", 4},
};

// -1 for an option that takes none.
int values_of(const std::string& arg) {
    for (const ValueOption& option : value_options)
        if (arg == option.name) return option.values;
    return -1;
}

// Gives -1 when the box is good, or the exit status.
int read_box(char** values, RegionBox* box) {
    const char* names[4] = {"south", "west", "north", "east"};
    std::int64_t* parts[4] = {&box->south, &box->west, &box->north, &box->east};
    for (int k = 0; k < 4; ++k) {
        const bool latitude = k % 2 == 0;
        if (!read_coordinate(values[k], latitude ? 90.0 : 180.0, parts[k]))
            return usage_error("--box " + std::string(names[k]) + " \"" + values[k] +
                               "\" is not a " + (latitude ? "latitude" : "longitude") +
                               " (D, D:M or D:M:S, south and west negative)");
    }
    if (box->south > box->north)
        return usage_error("--box: the south bound " + std::string(values[0]) +
                           " is north of the north bound " + values[2]);
    return -1;
}

// One option that takes values, with them; gives -1, or the exit status.
int take_option(const std::string& arg, char** values, Options* options) {
    RegionRequest& request = options->request;
    if (arg == "--nav") options->nav = values[0];
    if (arg == "--apt") options->apt = values[0];
    if (arg == "--area") options->area = values[0];
    if (arg == "--airport") request.airports.push_back(values[0]);
    if (arg == "--radius" && !read_radius(values[0], &request.radius_nm))
        return usage_error("--radius takes a number of nautical miles above 0, not \"" +
                           std::string(values[0]) + "\"");
    if (arg == "--min-runway" && !read_whole_number(values[0], &request.min_runway_ft))
        return usage_error("--min-runway takes a length in whole feet, not \"" +
                           std::string(values[0]) + "\"");
    if (arg == "--box") {
        request.has_box = true;
        return read_box(values, &request.box);
    }
    return -1;
}

// Gives -1 when the options are good, or the exit status.
int read_options(int argc, char** argv, Options* options) {
    const char* program = std::strrchr(argv[0], '/');
    options->command = program != nullptr ? program + 1 : argv[0];
    for (int i = 1; i < argc; ++i)
        options->command += " " + quoted_argument(argv[i]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help")
            return put_standard_output(usage_text, "the usage") ? status_done : status_failed;
        if (arg == "--version")
            return put_standard_output("veskar-import " + std::string(veskar_version) + "\n",
                                       "the version")
                       ? status_done
                       : status_failed;
        if (arg == "--stats") {
            options->stats = true;
            continue;
        }
        const int values = values_of(arg);
        if (values < 0) return usage_error("unknown argument \"" + arg + "\"");
        if (i + values >= argc)
            return usage_error(arg + " needs " + (values == 1 ? "a value" : "four values"));
        const int status = take_option(arg, argv + i + 1, options);
        if (status >= 0) return status;
        i += values;
    }
    if (!options->request.has_box && options->request.airports.empty())
        return usage_error("give the region: --box SOUTH WEST NORTH EAST, or --airport ICAO");
    return -1;
}

void say_how_to_get_the_data(const char* what, const char* path) {
    std::fprintf(stderr,
                 "veskar-import: the %s data is not at %s.\n"
                 "It comes with Debian's package %s (about 1.3 GB to download). Either\n"
                 "install it:\n"
                 "    apt-get install %s\n"
                 "or take the two files out of it, in an empty folder:\n"
                 "    apt-get download %s\n"
                 "    dpkg-deb --fsys-tarfile %s_*.deb | tar x \\\n"
                 "      ./usr/share/games/flightgear/Navaids/nav.dat.gz \\\n"
                 "      ./usr/share/games/flightgear/Airports/apt.dat.gz\n"
                 "and name them with --nav and --apt.\n",
                 what, path, data_package, data_package, data_package, data_package);
}

bool file_exists(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// The problems of a file on standard error, the first few of them.
void show_problems(const ReadProblems& problems) {
    for (std::size_t k = 0; k < problems.messages.size() && k < shown_problems; ++k)
        std::fprintf(stderr, "%s\n", problems.messages[k].c_str());
    if (problems.count > shown_problems)
        std::fprintf(stderr, "%s: %llu more problems are not shown\n", problems.file_name.c_str(),
                     static_cast<unsigned long long>(problems.count - shown_problems));
}

void show_stats(const NavReader& nav, const AptReader& apt, const Stations& stations,
                const Region& region) {
    using Count = unsigned long long;
    const ScriptCounts counts = count_script(region);
    std::fprintf(stderr,
                 "read %s: %llu lines, %llu navaids, %llu lines skipped\n"
                 "read %s: %llu lines, %llu airports, %llu land runways, %llu lines skipped\n"
                 "assembled near the region: VOR %zu, ILS %zu, NDB %zu, marker beacons %zu; "
                 "stations that can't be written %zu, DMEs of no station %zu\n"
                 "written: airports %ld, runways %ld, VOR %ld, ILS %ld, NDB %ld, marker "
                 "beacons %ld\n"
                 "left out with a comment: %ld; DMEs of no station in the region: %d; airports "
                 "without a runway of --min-runway: %ld\n",
                 nav.problems.file_name.c_str(), Count{nav.head.line}, Count{nav.navaids},
                 Count{nav.problems.count}, apt.problems.file_name.c_str(), Count{apt.head.line},
                 Count{apt.airports}, Count{apt.land_runways}, Count{apt.problems.count},
                 stations.vors.size(), stations.ils.size(), stations.ndbs.size(),
                 stations.markers.size(), stations.left_out.size(), stations.lone_dmes.size(),
                 counts.airports, counts.runways, counts.vors, counts.ils, counts.ndbs,
                 counts.markers, counts.left_out, region.lone_dmes, region.airports_too_short);
}

// The two files, each where its option says or else where the package installs it.
struct DataFiles {
    const char* nav;
    const char* apt;
};

// False, having said how to get them, when a file looked for where the package
// installs it is not there.
bool find_data(const Options& options, DataFiles* files) {
    files->nav = options.nav != nullptr ? options.nav : default_nav;
    files->apt = options.apt != nullptr ? options.apt : default_apt;
    if (options.nav == nullptr && !file_exists(files->nav)) {
        say_how_to_get_the_data("navaid", files->nav);
        return false;
    }
    if (options.apt == nullptr && !file_exists(files->apt)) {
        say_how_to_get_the_data("airport", files->apt);
        return false;
    }
    return true;
}

// False, having said why, when either file can't be opened; then neither is open.
bool open_data(const DataFiles& files, DataFile* nav, DataFile* apt) {
    *nav = open_data_file(files.nav);
    *apt = open_data_file(files.apt);
    if (nav->file != nullptr && apt->file != nullptr) return true;
    if (nav->file == nullptr)
        std::fprintf(stderr, "veskar-import: %s: %s\n", files.nav, nav->fault.c_str());
    if (apt->file == nullptr)
        std::fprintf(stderr, "veskar-import: %s: %s\n", files.apt, apt->fault.c_str());
    close_data_file(*nav);
    close_data_file(*apt);
    return false;
}

struct DataRead {
    RegionReach reach;
    NavReader nav;
    AptReader apt;
    bool complete; // both files read to their ends
    bool usable;   // of a version this reader knows, and with data
};

// The airports first: the named ones place the navaids that are kept.
void read_data(const DataFiles& files, DataFile& nav_file, DataFile& apt_file,
               const RegionRequest& request, DataRead* read) {
    read->reach = reach_of(request);
    read->apt.problems.file_name = files.apt;
    read->apt.keeps = reach_takes_airport;
    read->apt.keep_context = &read->reach;
    read_apt_file(apt_file, read->apt);
    reach_named_airports(read->reach, read->apt.data);
    read->nav.problems.file_name = files.nav;
    read->nav.keeps = reach_takes_navaid;
    read->nav.keep_context = &read->reach;
    read_nav_file(nav_file, read->nav);
    show_problems(read->nav.problems);
    show_problems(read->apt.problems);
    read->complete = is_read_whole(read->nav.head) && is_read_whole(read->apt.head);
    read->usable = !is_refused(read->nav.head) && !is_refused(read->apt.head) &&
                   (is_read_whole(read->nav.head) || read->nav.navaids > 0) &&
                   (is_read_whole(read->apt.head) || read->apt.airports > 0);
}

// False, having said why, when the region can't be written.
bool can_write(const Region& region, const DataFiles& files) {
    for (const std::string& icao : region.unknown_airports)
        std::fprintf(stderr, "veskar-import: no airport %s with a land runway in %s\n",
                     icao.c_str(), files.apt);
    if (!region.unknown_airports.empty()) return false;
    const std::string overflow = section_overflow(region);
    if (overflow.empty()) return true;
    std::fprintf(stderr, "veskar-import: %s\n", overflow.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::set_new_handler(say_out_of_memory);
    Options options;
    const int status = read_options(argc, argv, &options);
    if (status >= 0) return status;
    DataFiles files;
    if (!find_data(options, &files)) return status_failed;
    DataFile nav_file, apt_file;
    if (!open_data(files, &nav_file, &apt_file)) return status_failed;
    DataRead read;
    read_data(files, nav_file, apt_file, options.request, &read);
    if (!read.usable) return status_failed;
    const Stations stations = assemble_stations(read.nav.data);
    const Region region = select_region(options.request, read.apt.data, stations);
    if (!can_write(region, files)) return status_failed;
    const ScriptOrigin origin{options.command, read.nav.data.version_line,
                              read.apt.data.version_line, options.area};
    if (!put_standard_output(write_script(region, origin), "the script")) return status_failed;
    if (options.stats) show_stats(read.nav, read.apt, stations, region);
    // A file that could not be read to its end gave only part of its data.
    return read.complete ? status_done : status_failed;
}
