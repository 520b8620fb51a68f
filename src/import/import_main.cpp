// veskar-import: the world navaid and airport data of a region as a VESKAR script, on
// standard output or in a file that replaces the earlier one only once it is whole.
#include "base/banner.h"
#include "base/console_window.h"
#include "base/output_file.h"
#include "base/path_text.h"
#include "base/platform.h"
#include "base/terminal_text.h"
#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "format/directive_table.h"
#include "import/apt_reader.h"
#include "import/nav_reader.h"
#include "import/platform_words.h"
#include "import/region.h"
#include "import/script_writer.h"
#include "import/shared_ranges.h"
#include "import/stations.h"
#include "import/text_fit.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t shown_problems = 20;

constexpr int status_done = 0;
constexpr int status_failed = 1;
constexpr int status_usage = 2;

const char* const synopsis = usage_synopsis(host_platform);

const char* const region_option_text =
    "Writes the airports and navaids of a region, from the world navaid and airport data\n"
    "(nav.dat version 810, apt.dat version 1000, gzip-compressed or plain), as a VESKAR\n"
    "script on standard output, or in a file with -o.\n"
    "  --box S W N E      the airports and navaids from latitude S to N and longitude W\n"
    "                     to E, written as in a script (51:28:39, -0.5); a W above E\n"
    "                     reaches across the 180th meridian\n"
    "  --airport ICAO     an airport (its code in any case) and the navaids within the\n"
    "                     radius of it (repeatable)\n"
    "  --radius NM        that radius in nautical miles (default 30)\n"
    "  --min-runway FT    only the airports of the box with a runway at least this long\n"
    "  --area NAME        the LOC_AREA name of the airports\n";

const char* const other_option_text =
    "  -o, --output FILE  the script in FILE, which replaces an earlier one only when the\n"
    "                     script is whole: a failed run leaves FILE as it was\n"
    "  -q, --quiet        no warnings about the data's bad lines (errors still appear)\n"
    "  --stats            what was read, written and left out, on standard error\n"
    "  -h, --help         this text\n"
    "  --version          the version\n"
    "Exit status: 0 the script was written; 1 the data is missing, can't be read or was\n"
    "cut short, an airport is not in it, the region passes a section limit, or the\n"
    "script can't be written; 2 a usage error.\n";

struct Options {
    const char* nav = nullptr;
    const char* apt = nullptr;
    const char* output = nullptr; // standard output when nullptr
    RegionRequest request;
    std::string area;
    bool stats = false;
    bool quiet = false; // no warnings about the data's lines
    std::string command;
};

// The output file while it is being made, so that a run that runs out of memory leaves
// no part of it behind.
OutputFile* output_in_making = nullptr;

// Every error, in one form; the text quotes what came from outside through quoted().
void say_error(const std::string& text) {
    std::fprintf(stderr, "veskar-import: error: %s\n", text.c_str());
}

// Every allocation that fails ends here, wherever it is made.
void say_out_of_memory() {
    if (output_in_making != nullptr) discard_output_file(*output_in_making);
    std::fputs("veskar-import: error: out of memory\n", stderr);
    exit_at_once(status_failed);
}

// False, having said so, when standard output does not take the text whole.
bool put_standard_output(const std::string& text, const char* what) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return true;
    say_error(std::string(what) + " can't be written: " + std::strerror(errno));
    return false;
}

int usage_error(const std::string& text) {
    say_error(text);
    std::fprintf(stderr, "%sTry 'veskar-import --help'.\n", synopsis);
    return status_usage;
}

// A coordinate as a script writes it, read whole, within limit degrees.
bool read_coordinate(const char* text, double limit, std::int64_t* centiseconds) {
    const PositionReading position = read_position(text);
    if (*text == '\0' || position.length != std::strlen(text)) return false;
    const char last = text[std::strlen(text) - 1];
    if (last == ':' || last == '\'') return false;
    const double degrees = position.degrees;
    if (!(std::fabs(degrees) <= limit)) return false;
    *centiseconds = std::llround(degrees * centiseconds_per_degree);
    return true;
}

bool read_radius(const char* text, double* radius) {
    const RealReading reading = read_real(text);
    if (*text == '\0' || reading.length != std::strlen(text)) return false;
    *radius = reading.value;
    return *radius > 0 && std::isfinite(*radius);
}

bool read_whole_number(const char* text, long* value) {
    const std::size_t length = std::strlen(text);
    const Reading reading = read_integer(text);
    if (length == 0 || length > 9 || reading.length != length || *text == '-') return false;
    *value = reading.value;
    return true;
}

// The options that take values, how many, and what the usage calls them.
struct ValueOption {
    const char* name;
    int values;
    const char* shown;
};
constexpr ValueOption value_options[] = {
    {"--nav", 1, "FILE"},
    {"--apt", 1, "FILE"},
    {"--area", 1, "NAME"},
    {"--airport", 1, "ICAO"},
    {"--radius", 1, "NM"},
    {"--min-runway", 1, "FT"},
    {"--box", 4, "SOUTH WEST NORTH EAST"},
    {"--output", 1, "FILE"},
    {"-o", 1, "FILE"},
};

// nullptr for an option that takes none.
const ValueOption* value_option(const std::string& arg) {
    for (const ValueOption& option : value_options)
        if (arg == option.name) return &option;
    return nullptr;
}

// An option that takes values written with its value behind "=", which this program
// does not take: the message shows the form it does take. -1 for any other argument.
int glued_value_error(const std::string& arg) {
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos) return -1;
    const ValueOption* option = value_option(arg.substr(0, equals));
    if (option == nullptr) return -1;
    return usage_error(quoted(arg.c_str()) + ": " + option->name +
                       " takes its value as the next argument (" + option->name + " " +
                       option->shown + ")");
}

// An airport asked for once, whatever the case of its letters.
void take_airport(RegionRequest& request, const char* icao) {
    const std::string key = icao_key(icao);
    for (const std::string& named : request.airports)
        if (named == key) return;
    request.airports.push_back(key);
}

// Gives -1 when the box is good, or the exit status.
int read_box(char** values, RegionBox* box) {
    const char* names[4] = {"south", "west", "north", "east"};
    std::int64_t* parts[4] = {&box->south, &box->west, &box->north, &box->east};
    for (int k = 0; k < 4; ++k) {
        const bool latitude = k % 2 == 0;
        if (!read_coordinate(values[k], latitude ? 90.0 : 180.0, parts[k]))
            return usage_error("--box " + std::string(names[k]) + " " + quoted(values[k]) +
                               " is not a " + (latitude ? "latitude" : "longitude") +
                               " (D, D:M or D:M:S, south and west negative)");
    }
    if (box->south > box->north)
        return usage_error("--box: the south bound " + quoted(values[0]) +
                           " is north of the north bound " + quoted(values[2]));
    return -1;
}

// One option that takes values, with them; gives -1, or the exit status.
int take_option(const std::string& arg, char** values, Options* options) {
    RegionRequest& request = options->request;
    if (arg == "--nav") options->nav = values[0];
    if (arg == "--apt") options->apt = values[0];
    if (arg == "--area") options->area = values[0];
    if (arg == "-o" || arg == "--output") options->output = values[0];
    if (arg == "--airport") take_airport(request, values[0]);
    if (arg == "--radius" && !read_radius(values[0], &request.radius_nm))
        return usage_error("--radius takes a number of nautical miles above 0, not " +
                           quoted(values[0]));
    if (arg == "--min-runway" && !read_whole_number(values[0], &request.min_runway_ft))
        return usage_error("--min-runway takes a length in whole feet, not " + quoted(values[0]));
    if (arg == "--box") {
        request.has_box = true;
        return read_box(values, &request.box);
    }
    return -1;
}

// Gives -1 when the options are good, or the exit status.
int read_options(int argc, char** argv, Options* options) {
    options->command = command_line_text(argc, argv, host_platform);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help" || is_windows_help_switch(argv[i], host_platform))
            return put_standard_output(std::string(synopsis) + region_option_text +
                                           data_option_text(host_platform) + other_option_text,
                                       "the usage")
                       ? status_done
                       : status_failed;
        if (arg == "--version")
            return put_standard_output("veskar-import " + std::string(veskar_version) + "\n",
                                       "the version")
                       ? status_done
                       : status_failed;
        if (arg == "--stats") {
            options->stats = true;
            continue;
        }
        if (arg == "-q" || arg == "--quiet") {
            options->quiet = true;
            continue;
        }
        const ValueOption* option = value_option(arg);
        if (option == nullptr) {
            const int glued = glued_value_error(arg);
            if (glued >= 0) return glued;
            return usage_error("unknown argument " + quoted(arg.c_str()));
        }
        const int values = option->values;
        if (i + values >= argc)
            return usage_error(arg + " needs " + (values == 1 ? "a value" : "four values") + " (" +
                               arg + " " + option->shown + ")");
        const int status = take_option(arg, argv + i + 1, options);
        if (status >= 0) return status;
        i += values;
    }
    if (!options->request.has_box && options->request.airports.empty())
        return usage_error("give the region: --box SOUTH WEST NORTH EAST, or --airport ICAO");
    return -1;
}

bool file_exists(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// The problems of a file on standard error: the first few warnings (none when quiet),
// how many more there are, and every error.
void show_problems(const ReadProblems& problems, bool quiet) {
    const std::uint64_t warnings = problems.count - problems.errors;
    const std::uint64_t shown = quiet ? 0 : std::min<std::uint64_t>(warnings, shown_problems);
    std::uint64_t warnings_seen = 0;
    for (std::size_t k = 0; k < problems.messages.size(); ++k) {
        if (problems.kinds[k] == ProblemKind::error) continue;
        if (warnings_seen++ < shown) std::fprintf(stderr, "%s\n", problems.messages[k].c_str());
    }
    if (!quiet && warnings > shown)
        std::fprintf(stderr, "%s: %llu more problems are not shown\n", problems.file_name.c_str(),
                     static_cast<unsigned long long>(warnings - shown));
    for (std::size_t k = 0; k < problems.messages.size(); ++k)
        if (problems.kinds[k] == ProblemKind::error)
            std::fprintf(stderr, "%s\n", problems.messages[k].c_str());
}

// Each station written with a lower range than the data gives it (see shared_ranges.h).
void note_lowered_ranges(const Region& region, ReadProblems& notices) {
    const StationRanges ranges = written_ranges(region);
    const auto note = [&](const char* keyword, const NavRecord& record) {
        const WrittenRange range = range_written(ranges, record);
        if (range.note.empty()) return;
        note_problem(notices, record.line,
                     std::string(keyword) + " " + ascii_text(record.ident) + " (" +
                         ascii_text(record.name) + "): " + range.note);
    };
    for (const VorStation* vor : region.vors)
        note(first_row_of(Directive::vor).keyword, *vor->vor);
    for (const IlsStation* ils : region.ils)
        note(first_row_of(Directive::ils).keyword, *ils->localizer);
    for (const NavRecord* ndb : region.ndbs)
        note(first_row_of(Directive::ndb).keyword, *ndb);
}

// Each station, ILS and marker written otherwise than the data gives it (see
// approach_plan.h and shared_ranges.h), as a warning at its line of the navaid data, in
// the form and the number of the readers' warnings.
void show_station_rewrites(const Region& region, const std::string& nav_name, bool quiet) {
    ReadProblems rewrites;
    rewrites.file_name = nav_name;
    for (const DataNotice& notice : region.notices)
        note_problem(rewrites, notice.line, notice.text);
    note_lowered_ranges(region, rewrites);
    show_problems(rewrites, quiet);
}

// Each runway written otherwise than the data gives it, as a warning at its line of the
// airport data, in the form and the number of the readers' warnings.
void show_rewrites(const Region& region, const std::string& apt_name, bool quiet) {
    ReadProblems rewrites;
    rewrites.file_name = apt_name;
    for (const AirportPlan& airport : region.airports)
        for (const RunwayPlan& runway : airport.runways)
            if (!runway.rewrite.empty() && runway.fault.empty())
                note_problem(rewrites, runway.runway->line,
                             "runway " + data_excerpt(runway.runway->ends[0].number) + "/" +
                                 data_excerpt(runway.runway->ends[1].number) + " of " +
                                 data_excerpt(airport.airport->icao) + ": " + runway.rewrite);
    show_problems(rewrites, quiet);
}

void show_stats(const NavReader& nav, const AptReader& apt, const Stations& stations,
                const Region& region) {
    using Count = unsigned long long;
    const ScriptCounts counts = count_script(region);
    std::fprintf(stderr,
                 "read %s: %llu lines, %llu navaids, %llu lines skipped\n"
                 "read %s: %llu lines, %llu airports, %llu land runways, %llu lines skipped\n"
                 "assembled near the region: VOR %llu, ILS %llu, NDB %llu, marker beacons %llu; "
                 "stations that can't be written %llu, DMEs of no station %llu\n"
                 "written: airports %ld, runways %ld, VOR %ld, ILS %ld, NDB %ld, marker "
                 "beacons %ld\n"
                 "left out with a comment: %ld; DMEs of no station in the region: %d; airports "
                 "without a runway of --min-runway: %ld\n",
                 nav.problems.file_name.c_str(), Count{nav.head.line}, Count{nav.navaids},
                 Count{nav.problems.count}, apt.problems.file_name.c_str(), Count{apt.head.line},
                 Count{apt.airports}, Count{apt.land_runways}, Count{apt.problems.count},
                 Count{stations.vors.size()}, Count{stations.ils.size()},
                 Count{stations.ndbs.size()}, Count{stations.markers.size()},
                 Count{stations.left_out.size()}, Count{stations.lone_dmes.size()}, counts.airports,
                 counts.runways, counts.vors, counts.ils, counts.ndbs, counts.markers,
                 counts.left_out, region.lone_dmes, region.airports_too_short);
}

// The two files, each where its option says or else where the package installs it
// (nullptr where there is no such place).
struct DataFiles {
    const char* nav;
    const char* apt;
};

// False, having said how to get them, when a file looked for where the package
// installs it is not there.
bool find_data(const Options& options, DataFiles* files) {
    files->nav = options.nav != nullptr ? options.nav : default_nav_path(host_platform);
    files->apt = options.apt != nullptr ? options.apt : default_apt_path(host_platform);
    const struct {
        const char* what;
        const char* path;
        bool named;
    } inputs[] = {{"navaid", files->nav, options.nav != nullptr},
                  {"airport", files->apt, options.apt != nullptr}};
    for (const auto& input : inputs) {
        if (input.named || (input.path != nullptr && file_exists(input.path))) continue;
        std::fputs(data_guidance(input.what, input.path, host_platform).c_str(), stderr);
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
        say_error("can't open the navaid data " + quoted(files.nav) + ": " + nav->fault);
    if (apt->file == nullptr)
        say_error("can't open the airport data " + quoted(files.apt) + ": " + apt->fault);
    close_data_file(*nav);
    close_data_file(*apt);
    return false;
}

// True, having said so, when the output is one of the data files (also through a link):
// the script would replace the data it is made of.
bool is_a_data_file(const char* output, const DataFiles& files) {
    const struct {
        const char* what;
        const char* path;
    } inputs[] = {{"navaid", files.nav}, {"airport", files.apt}};
    for (const auto& input : inputs) {
        std::error_code error;
        if (!std::filesystem::equivalent(path_from_narrow(output), path_from_narrow(input.path),
                                         error) ||
            error)
            continue;
        say_error("the output " + quoted(output) + " is the " + input.what + " data " +
                  quoted(input.path) + ": the script would replace the data it is made of");
        return true;
    }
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
               const Options& options, DataRead* read) {
    read->reach = reach_of(options.request);
    read->apt.problems.file_name = terminal_safe(files.apt);
    read->apt.keeps = reach_takes_airport;
    read->apt.keep_context = &read->reach;
    read_apt_file(apt_file, read->apt);
    reach_named_airports(read->reach, read->apt.data);
    read->nav.problems.file_name = terminal_safe(files.nav);
    read->nav.keeps = reach_takes_navaid;
    read->nav.keep_context = &read->reach;
    read_nav_file(nav_file, read->nav);
    show_problems(read->nav.problems, options.quiet);
    show_problems(read->apt.problems, options.quiet);
    read->complete = is_read_whole(read->nav.head) && is_read_whole(read->apt.head);
    read->usable = !is_refused(read->nav.head) && !is_refused(read->apt.head) &&
                   (is_read_whole(read->nav.head) || read->nav.navaids > 0) &&
                   (is_read_whole(read->apt.head) || read->apt.airports > 0);
}

// False, having said why, when the region can't be written.
bool can_write(const Region& region, const DataFiles& files) {
    for (const std::string& icao : region.unknown_airports)
        say_error("no airport " + quoted(icao.c_str()) + " with a land runway in " +
                  quoted(files.apt));
    if (!region.unknown_airports.empty()) return false;
    const std::string overflow = section_overflow(region);
    if (overflow.empty()) return true;
    say_error(overflow);
    return false;
}

// The script in the output file, put in place only when it is whole; false, having
// said why, with the earlier file left as it was.
bool put_output_file(OutputFile& output, const char* path, const std::string& script) {
    const bool written =
        std::fwrite(script.data(), 1, script.size(), output.stream) == script.size();
    if (written && finish_output_file(output)) return true;
    say_error("the script can't be written to " + quoted(path) + ": " + std::strerror(errno));
    discard_output_file(output);
    return false;
}

// The output file opened before the data is read, so that an output that can't be
// made ends the run at once; false, having said why.
bool open_output(OutputFile& output, const char* path) {
    if (open_output_file(output, path)) {
        output_in_making = &output;
        return true;
    }
    say_error("can't open the output " + quoted(path) + ": " + std::strerror(errno));
    return false;
}

// A run that writes no script leaves the output file as it was.
int fail_output(OutputFile* output) {
    if (output != nullptr) discard_output_file(*output);
    return status_failed;
}

} // namespace

int main(int argc, char** argv) {
    prepare_console();
    // No file opened here may take the place of a closed standard stream.
    keep_standard_streams_apart();
    std::set_new_handler(say_out_of_memory);
    Options options;
    const int status = read_options(argc, argv, &options);
    if (status >= 0) return status;
    DataFiles files;
    if (!find_data(options, &files)) return status_failed;
    if (options.output != nullptr && is_a_data_file(options.output, files)) return status_failed;
    DataFile nav_file, apt_file;
    if (!open_data(files, &nav_file, &apt_file)) return status_failed;
    OutputFile output_file;
    OutputFile* output = options.output != nullptr ? &output_file : nullptr;
    if (output != nullptr && !open_output(*output, options.output)) {
        close_data_file(nav_file);
        close_data_file(apt_file);
        return status_failed;
    }
    DataRead read;
    read_data(files, nav_file, apt_file, options, &read);
    if (!read.usable) return fail_output(output);
    const Stations stations = assemble_stations(read.nav.data);
    const Region region = select_region(options.request, read.apt.data, stations);
    if (!can_write(region, files)) return fail_output(output);
    show_rewrites(region, read.apt.problems.file_name, options.quiet);
    show_station_rewrites(region, read.nav.problems.file_name, options.quiet);
    const ScriptOrigin origin{options.command, read.nav.data.version_line,
                              read.apt.data.version_line, options.area};
    const std::string script = region_script(region, origin);
    if (output == nullptr) {
        if (!put_standard_output(script, "the script")) return status_failed;
    } else if (!read.complete) {
        // Data cut short may lack what the region holds: the earlier file stays.
        say_error("the script is not written to " + quoted(options.output) +
                  ": the data was not read to its end");
        fail_output(output);
    } else if (!put_output_file(*output, options.output, script)) {
        return status_failed;
    }
    if (options.stats) show_stats(read.nav, read.apt, stations, region);
    // A file that could not be read to its end gave only part of its data.
    return read.complete ? status_done : status_failed;
}
