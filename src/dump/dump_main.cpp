// veskar-dump: shows what a BGL scenery file holds, as a listing, as JSON, as a map,
// or as the script that VESKAR compiles back into it.
#include "base/banner.h"
#include "base/console_window.h"
#include "base/output_file.h"
#include "base/path_text.h"
#include "base/platform.h"
#include "base/terminal_text.h"
#include "dump/bgl_model.h"
#include "dump/dump_output.h"
#include "fields/numeric_fields.h"
#include "format/bgl_format.h"

#include <algorithm>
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

constexpr int exit_ok = 0;
constexpr int exit_bad_file = 1;
constexpr int exit_usage = 2;

const char* const usage_line =
    "Usage: veskar-dump [-q] [-o OUTPUT] [--json | --script | --svg | --geojson | --html] FILE\n";

const char* const help_text =
    "Shows what a BGL scenery file written by VESKAR holds.\n"
    "\n"
    "  (no option)        a listing: header, signature, NAV index, range prefix and\n"
    "                     every record with its file offset and its fields decoded\n"
    "      --json         the same as one JSON document\n"
    "      --script       a VESKAR script that compiles back into the same file\n"
    "      --svg          a map of the scenery as an SVG document\n"
    "      --geojson      the scenery as GeoJSON, to lay over other maps\n"
    "      --html         an HTML page of the map, with pan, zoom and each object's\n"
    "                     values, that needs nothing from the network\n"
    "      --size N       the map's width in pixels, 1000 to 20000 (default 1200)\n"
    "      --box S W N E  the map of only what lies from latitude S to N and from\n"
    "                     longitude W east to E, in decimal degrees (W > E across 180)\n"
    "      --airport NAME the map of the 40 km square around the airport of that name\n"
    "  -o, --output FILE  write the view to FILE instead of standard output; FILE is\n"
    "                     replaced only once the view is whole\n"
    "  -q, --quiet        report no problems of the file on standard error (the exit\n"
    "                     status still tells them); errors still appear\n"
    "  -h, --help         print this help and exit\n"
    "      --version      print the version and exit\n"
    "  --                 end of the options\n"
    "\n"
    "Exit status: 0 the file is sound; 1 it is damaged, is no BGL scenery file or\n"
    "can't be read, the output can't be written, memory ran out (or, with --script,\n"
    "a record can't be given back exactly); 2 a usage error.\n";

enum class Mode { listing, json, script, svg, geojson, html };

struct Options {
    Mode mode = Mode::listing;
    const char* input = nullptr;
    const char* output = nullptr; // nullptr: standard output
    bool quiet = false;
    bool help = false;
    bool version = false;
    MapOptions map;
    const char* airport = nullptr; // the map of the area around it
    std::string error;             // a usage error; the rest is then not read
};

// The system's reason for errno, or a word when the call that failed set none.
const char* reason(int error) {
    return error != 0 ? std::strerror(error) : "unknown reason";
}

std::string quoted(const char* path) {
    return "'" + terminal_safe(path) + "'";
}

void report_error(const std::string& message) {
    std::fprintf(stderr, "veskar-dump: error: %s\n", message.c_str());
}

int report_usage_error(const std::string& message) {
    report_error(message);
    std::fprintf(stderr, "%sTry 'veskar-dump --help' for more.\n", usage_line);
    return exit_usage;
}

// The output that is being written to a file, so that a run that runs out of memory
// can remove its temporary file.
OutputFile* output_in_progress = nullptr;

// Called when an allocation fails, wherever that happens: the run ends with the
// message and status 1 instead of an abort, and leaves an output file as it was.
// Nothing here allocates.
[[noreturn]] void out_of_memory() {
    if (output_in_progress != nullptr) discard_output_file(*output_in_progress);
    std::fputs("veskar-dump: error: out of memory\n", stderr);
    exit_at_once(exit_bad_file);
}

bool is(const char* argument, const char* name) {
    return std::strcmp(argument, name) == 0;
}

// -o FILE, --output FILE or --output=FILE, from argv[*i] on; false when argv[*i] is
// none of them. *i is left at the last argument taken.
bool read_output_option(int argc, char** argv, int* i, Options* options) {
    const char* argument = argv[*i];
    constexpr const char* joined = "--output=";
    const std::size_t joined_length = std::strlen(joined);
    const char* value = nullptr;
    if (std::strncmp(argument, joined, joined_length) == 0) {
        value = argument + joined_length;
    } else if (is(argument, "-o") || is(argument, "--output")) {
        if (*i + 1 < argc) value = argv[++*i];
    } else {
        return false;
    }
    if (value == nullptr || *value == '\0') {
        const std::string name = argument[1] == 'o' ? "-o" : "--output";
        options->error = "option '" + name + "' needs a file name";
        return true;
    }
    options->output = value;
    return true;
}

// A decimal number, the whole argument, within low..high.
bool read_number(const char* text, double low, double high, double* number) {
    const RealReading reading = read_real(text);
    if (*text == '\0' || reading.length != std::strlen(text) || !std::isfinite(reading.value) ||
        reading.value < low || reading.value > high)
        return false;
    *number = reading.value;
    return true;
}

// --size N or --box S W N E, from argv[*i] on; false when argv[*i] is neither.
bool read_map_option(int argc, char** argv, int* i, Options* options) {
    const char* argument = argv[*i];
    MapOptions& map = options->map;
    if (is(argument, "--size")) {
        if (*i + 1 >= argc ||
            !read_number(argv[++*i], least_map_width, largest_map_width, &map.width))
            options->error = "option '--size' needs a width in pixels from " +
                             std::to_string(static_cast<int>(least_map_width)) + " to " +
                             std::to_string(static_cast<int>(largest_map_width));
        return true;
    }
    if (is(argument, "--airport")) {
        if (*i + 1 < argc && argv[*i + 1][0] != '\0')
            options->airport = argv[++*i];
        else
            options->error = "option '--airport' needs an airport's name";
        return true;
    }
    if (!is(argument, "--box")) return false;
    double* edges[4] = {&map.south, &map.west, &map.north, &map.east};
    const double limits[4] = {90.0, 180.0, 90.0, 180.0};
    for (int k = 0; k < 4; ++k)
        if (*i + 1 >= argc || !read_number(argv[++*i], -limits[k], limits[k], edges[k])) {
            options->error = "option '--box' needs SOUTH WEST NORTH EAST in decimal degrees";
            return true;
        }
    if (map.south > map.north) options->error = "option '--box': SOUTH is north of NORTH";
    map.has_box = true;
    return true;
}

// One option; false when it is not one of ours.
bool read_option(int argc, char** argv, int* i, Options* options) {
    const char* argument = argv[*i];
    if (is(argument, "-h") || is(argument, "--help"))
        options->help = true;
    else if (is(argument, "--version"))
        options->version = true;
    else if (is(argument, "-q") || is(argument, "--quiet"))
        options->quiet = true;
    else if (is(argument, "--json"))
        options->mode = Mode::json;
    else if (is(argument, "--script"))
        options->mode = Mode::script;
    else if (is(argument, "--svg"))
        options->mode = Mode::svg;
    else if (is(argument, "--geojson"))
        options->mode = Mode::geojson;
    else if (is(argument, "--html"))
        options->mode = Mode::html;
    else if (read_map_option(argc, argv, i, options))
        return true;
    else
        return read_output_option(argc, argv, i, options);
    return true;
}

// The options in order: --help and --version are acted on where they stand, a usage
// error ends the reading.
Options read_options(int argc, char** argv) {
    Options options;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!options_end && is(argument, "--")) {
            options_end = true;
        } else if (!options_end && is_windows_help_switch(argument, host_platform)) {
            options.help = true;
        } else if (!options_end && argument[0] == '-' && argument[1] != '\0') {
            if (!read_option(argc, argv, &i, &options))
                options.error = "unknown option " + quoted(argument);
        } else if (options.input != nullptr) {
            options.error = "only one file at a time";
        } else {
            options.input = argument;
        }
        if (options.help || options.version || !options.error.empty()) return options;
    }
    if (options.input == nullptr) options.error = "no file named";
    return options;
}

// Writing the view to the output file would replace the file it is read from.
bool names_same_file(const char* input, const char* output) {
    std::error_code error;
    return std::filesystem::equivalent(path_from_narrow(input), path_from_narrow(output), error) &&
           !error;
}

enum class FileRead { read, too_large, failed };

// The size of a regular file, known before it is read; false for a device, a pipe or
// a file whose size can't be told.
bool regular_file_size(const char* path, std::uint64_t* size) {
    std::error_code error;
    const std::filesystem::path file = path_from_narrow(path);
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (error) return false;
    *size = bytes;
    return true;
}

// Reads the file, never more than one byte beyond the largest scenery file: a larger
// regular file is not read at all, and from a device or a pipe reading stops there.
// With too_large, size is the file's size, or the bytes read with size_at_least; with
// failed, error is the errno of the call that failed.
FileRead read_scenery_file(const char* path, std::vector<std::uint8_t>* bytes, std::uint64_t* size,
                           bool* size_at_least, int* error) {
    constexpr std::size_t most = largest_file_size;
    errno = 0;
    std::FILE* file = std::fopen(path, "rb");
    // The stream's own buffer is allocated too.
    if (file == nullptr && errno == ENOMEM) out_of_memory();
    if (file == nullptr) {
        *error = errno;
        return FileRead::failed;
    }
    std::uint64_t known = 0;
    const bool regular = regular_file_size(path, &known);
    if (regular && known > most) {
        std::fclose(file);
        *size = known;
        *size_at_least = false;
        return FileRead::too_large;
    }
    bytes->reserve(regular ? static_cast<std::size_t>(known) + 1 : most + 1);
    constexpr std::size_t block = 1 << 16;
    bool failed = false;
    while (bytes->size() <= most) {
        const std::size_t held = bytes->size();
        const std::size_t wanted = std::min(block, most + 1 - held);
        bytes->resize(held + wanted);
        errno = 0;
        const std::size_t count = std::fread(bytes->data() + held, 1, wanted, file);
        failed = count < wanted && std::ferror(file) != 0;
        if (failed) *error = errno;
        bytes->resize(held + count);
        if (count < wanted) break;
    }
    std::fclose(file);
    if (failed) return FileRead::failed;
    if (bytes->size() > most) {
        *size = bytes->size();
        *size_at_least = true;
        return FileRead::too_large;
    }
    return FileRead::read;
}

void write_view(const Options& options, const BglImage& image, ViewOut& out, int* unreproducible) {
    const Mode mode = options.mode;
    switch (mode) {
    case Mode::listing:
        write_listing(image, out);
        break;
    case Mode::json:
        write_json(image, out);
        break;
    case Mode::script:
        write_script(image, out, unreproducible);
        break;
    case Mode::svg:
        write_svg_map(image, out, options.map);
        break;
    case Mode::geojson:
        write_geojson(image, out);
        break;
    case Mode::html:
        write_html_page(image, out, options.map.file_name);
        break;
    }
}

// A failed write shows at the write itself, at the flush of what the stream still
// buffers, or at the close; false, having said why, when it did.
bool standard_output_delivered(ViewOut& out) {
    if (finish(out)) {
        errno = 0;
        if (std::fclose(stdout) == 0) return true;
        out.error = errno;
    }
    report_error(std::string("can't write to standard output: ") + reason(out.error));
    return false;
}

// The text of --help or --version; the exit status.
int print_text(const std::string& text) {
    ViewOut out{stdout, text, false, 0};
    return standard_output_delivered(out) ? exit_ok : exit_bad_file;
}

// The view in the output file, put in place only once it is whole; false, having said
// why, when it can't be, and a file that was there is then left as it was.
bool write_view_to_file(const char* path, const Options& options, const BglImage& image,
                        int* unreproducible) {
    OutputFile output;
    errno = 0;
    if (!open_output_file(output, path)) {
        const int error = errno;
        report_error("can't open the output " + quoted(path) + ": " + reason(error));
        return false;
    }
    output_in_progress = &output;
    ViewOut out{output.stream, {}, false, 0};
    write_view(options, image, out, unreproducible);
    bool written = finish(out);
    int error = out.error;
    if (written) {
        errno = 0;
        written = finish_output_file(output);
        error = errno;
    }
    if (!written) discard_output_file(output);
    output_in_progress = nullptr;
    if (!written) report_error("can't write the output " + quoted(path) + ": " + reason(error));
    return written;
}

// The problems on standard error, each as a report on the file.
void report_problems(const char* path, const BglImage& image, int unreproducible) {
    const std::string shown = terminal_safe(path);
    for (std::size_t i = 0; i < image.problems.size(); ++i) {
        const Problem& p = image.problems[i];
        // Why the file is not a scenery file at all is told first, without an offset.
        if (i == 0 && image.not_a_scenery_file)
            std::fprintf(stderr, "veskar-dump: %s: %s\n", shown.c_str(), p.message.c_str());
        else
            std::fprintf(stderr, "veskar-dump: %s: offset %u: %s\n", shown.c_str(), p.offset,
                         p.message.c_str());
    }
    if (unreproducible > 0)
        std::fprintf(
            stderr,
            "veskar-dump: %s: %d record(s) can't be given back exactly (see the comments)\n",
            shown.c_str(), unreproducible);
}

} // namespace

int main(int argc, char** argv) {
    prepare_console();
    // A file that the run opens must not take the place of a closed standard stream:
    // the reports on standard error would go into the output file.
    keep_standard_streams_apart();
    std::set_new_handler(out_of_memory);
    Options options = read_options(argc, argv);
    if (!options.error.empty()) return report_usage_error(options.error);
    if (options.help) return print_text(std::string(usage_line) + help_text);
    if (options.version) return print_text("veskar-dump " + std::string(veskar_version) + "\n");
    const char* path = options.input;
    // Refused before the file is read or anything is written.
    if (options.output != nullptr && names_same_file(path, options.output)) {
        report_error("the output " + quoted(options.output) +
                     " is the input file itself; it is left as it is");
        return exit_bad_file;
    }

    std::vector<std::uint8_t> bytes;
    std::uint64_t size = 0;
    bool size_at_least = false;
    int error = 0;
    const FileRead read = read_scenery_file(path, &bytes, &size, &size_at_least, &error);
    if (read == FileRead::failed) {
        report_error("can't read " + quoted(path) + ": " + reason(error));
        return exit_bad_file;
    }
    const BglImage image = read == FileRead::too_large ? too_large_bgl(size, size_at_least)
                                                       : read_bgl(std::move(bytes));
    int unreproducible = 0;
    options.map.file_name = path;
    if (options.mode == Mode::svg && options.airport != nullptr &&
        !set_airport_box(image, options.airport, options.map)) {
        report_error("no airport named " + quoted(options.airport) + " in " + quoted(path));
        return exit_bad_file;
    }
    if (options.output != nullptr) {
        if (!write_view_to_file(options.output, options, image, &unreproducible))
            return exit_bad_file;
    } else {
        ViewOut out{stdout, {}, false, 0};
        write_view(options, image, out, &unreproducible);
        if (!standard_output_delivered(out)) return exit_bad_file;
    }
    if (!options.quiet) report_problems(path, image, unreproducible);
    return image.problems.empty() && unreproducible == 0 ? exit_ok : exit_bad_file;
}
