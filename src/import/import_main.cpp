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
#include <cstring>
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

// Gives -1 when the options are good, or the exit status.
int read_options(int argc, char** argv, Options* options) {
    const char* program = std::strrchr(argv[0], '/');
    options->command = program != nullptr ? program + 1 : argv[0];
    for (int i = 1; i < argc; ++i)
        options->command += " " + quoted_argument(argv[i]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](int count) { return i + count < argc; };
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage_text, stdout);
            return status_done;
        }
        if (arg == "--version") {
            std::printf("veskar-import %s\n", veskar_version);
            return status_done;
        }
        if (arg == "--stats") {
            options->stats = true;
        } else if (arg == "--nav" && value(1)) {
            options->nav = argv[++i];
        } else if (arg == "--apt" && value(1)) {
            options->apt = argv[++i];
        } else if (arg == "--area" && value(1)) {
            options->area = argv[++i];
        } else if (arg == "--airport" && value(1)) {
            options->request.airports.push_back(argv[++i]);
        } else if (arg == "--radius" && value(1)) {
            if (!read_radius(argv[++i], &options->request.radius_nm))
                return usage_error("--radius takes a number of nautical miles above 0, not \"" +
                                   std::string(argv[i]) + "\"");
        } else if (arg == "--min-runway" && value(1)) {
            long feet = 0;
            if (!read_whole_number(argv[++i], &feet))
                return usage_error("--min-runway takes a length in whole feet, not \"" +
                                   std::string(argv[i]) + "\"");
            options->request.min_runway_ft = feet;
        } else if (arg == "--box" && value(4)) {
            RegionBox& box = options->request.box;
            const char* names[4] = {"south", "west", "north", "east"};
            std::int64_t* parts[4] = {&box.south, &box.west, &box.north, &box.east};
            for (int k = 0; k < 4; ++k) {
                const char* text = argv[i + 1 + k];
                if (!read_coordinate(text, k % 2 == 0 ? 90.0 : 180.0, parts[k]))
                    return usage_error("--box " + std::string(names[k]) + " \"" + text +
                                       "\" is not a " + (k % 2 == 0 ? "latitude" : "longitude") +
                                       " (D, D:M or D:M:S, south and west negative)");
            }
            if (box.south > box.north)
                return usage_error("--box: the south bound " + std::string(argv[i + 1]) +
                                   " is north of the north bound " + argv[i + 3]);
            options->request.has_box = true;
            i += 4;
        } else if (arg.rfind("--", 0) == 0 &&
                   (arg == "--nav" || arg == "--apt" || arg == "--area" || arg == "--airport" ||
                    arg == "--radius" || arg == "--min-runway" || arg == "--box")) {
            return usage_error(arg + " needs " + (arg == "--box" ? "four values" : "a value"));
        } else {
            return usage_error("unknown argument \"" + arg + "\"");
        }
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
        std::fprintf(stderr, "%s: %u more problems are not shown\n", problems.file_name.c_str(),
                     static_cast<unsigned>(problems.count - shown_problems));
}

bool read_fully(const FileEnd& end, const char* path) {
    if (end.opened) return end.complete;
    std::fprintf(stderr, "veskar-import: %s: %s\n", path, end.fault.c_str());
    return false;
}

void show_stats(const NavReader& nav, const AptReader& apt, const Stations& stations,
                const Region& region) {
    long runways = 0;
    for (const Airport& airport : apt.data.airports)
        runways += static_cast<long>(airport.runways.size());
    const ScriptCounts counts = count_script(region);
    std::fprintf(stderr,
                 "read %s: %u lines, %zu navaids, %u lines skipped\n"
                 "read %s: %u lines, %zu airports, %ld land runways, %u lines skipped\n"
                 "assembled: VOR %zu, ILS %zu, NDB %zu, marker beacons %zu; stations that "
                 "can't be written %zu, DMEs of no station %zu\n"
                 "written: airports %ld, runways %ld, VOR %ld, ILS %ld, NDB %ld, marker "
                 "beacons %ld\n"
                 "left out with a comment: %ld; DMEs of no station in the region: %d; airports "
                 "without a runway of --min-runway: %ld\n",
                 nav.problems.file_name.c_str(), nav.head.line, nav.data.records.size(),
                 nav.problems.count, apt.problems.file_name.c_str(), apt.head.line,
                 apt.data.airports.size(), runways, apt.problems.count, stations.vors.size(),
                 stations.ils.size(), stations.ndbs.size(), stations.markers.size(),
                 stations.left_out.size(), stations.lone_dmes.size(), counts.airports,
                 counts.runways, counts.vors, counts.ils, counts.ndbs, counts.markers,
                 counts.left_out, region.lone_dmes, region.airports_too_short);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    const int status = read_options(argc, argv, &options);
    if (status >= 0) return status;
    const char* nav_path = options.nav != nullptr ? options.nav : default_nav;
    const char* apt_path = options.apt != nullptr ? options.apt : default_apt;
    if (options.nav == nullptr && !file_exists(nav_path)) {
        say_how_to_get_the_data("navaid", nav_path);
        return status_failed;
    }
    if (options.apt == nullptr && !file_exists(apt_path)) {
        say_how_to_get_the_data("airport", apt_path);
        return status_failed;
    }
    NavReader nav;
    nav.problems.file_name = nav_path;
    const bool nav_read = read_fully(read_nav_file(nav_path, nav), nav_path);
    show_problems(nav.problems);
    AptReader apt;
    apt.problems.file_name = apt_path;
    const bool apt_read = read_fully(read_apt_file(apt_path, apt), apt_path);
    show_problems(apt.problems);
    if (is_refused(nav.head) || is_refused(apt.head)) return status_failed;
    if (!nav_read && nav.data.records.empty()) return status_failed;
    if (!apt_read && apt.data.airports.empty()) return status_failed;

    const Stations stations = assemble_stations(nav.data);
    const Region region = select_region(options.request, apt.data, stations);
    for (const std::string& icao : region.unknown_airports)
        std::fprintf(stderr, "veskar-import: no airport %s with a land runway in %s\n",
                     icao.c_str(), apt_path);
    if (!region.unknown_airports.empty()) return status_failed;
    const std::string overflow = section_overflow(region);
    if (!overflow.empty()) {
        std::fprintf(stderr, "veskar-import: %s\n", overflow.c_str());
        return status_failed;
    }
    const ScriptOrigin origin{options.command, nav.data.version_line, apt.data.version_line,
                              options.area};
    const std::string script = write_script(region, origin);
    if (std::fwrite(script.data(), 1, script.size(), stdout) != script.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "veskar-import: the script can't be written: %s\n",
                     std::strerror(errno));
        return status_failed;
    }
    if (options.stats) show_stats(nav, apt, stations, region);
    // A file that could not be read to its end gave only part of its data.
    return nav_read && apt_read ? status_done : status_failed;
}
