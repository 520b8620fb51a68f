// veskar-dump: shows what a BGL scenery file holds, as a listing, as JSON, as a map,
// or as the script that VESKAR compiles back into it.
#include "dump/bgl_model.h"
#include "dump/dump_output.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int exit_ok = 0;
constexpr int exit_bad_file = 1;
constexpr int exit_usage = 2;

const char* const usage_text =
    "Usage: veskar-dump [--json | --script | --svg] FILE\n"
    "Shows what a BGL scenery file written by VESKAR holds.\n"
    "\n"
    "  (no option)  a listing: header, signature, NAV index, range prefix and every\n"
    "               record with its file offset and its fields decoded\n"
    "  --json       the same as one JSON document\n"
    "  --script     a VESKAR script that compiles back into the same file\n"
    "  --svg        a map of the scenery as an SVG document\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "Exit status: 0 the file is sound, 1 it is damaged, is no BGL scenery file or\n"
    "can't be read, or the output can't be written (or, with --script, a record\n"
    "can't be given back exactly), 2 a usage error.\n";

enum class Mode { listing, json, script, svg };

int usage_error(const char* message) {
    std::fprintf(stderr, "veskar-dump: %s\n", message);
    std::fputs("Try 'veskar-dump --help'.\n", stderr);
    return exit_usage;
}

bool read_whole_file(const char* path, std::vector<std::uint8_t>* bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::uint8_t block[1 << 16];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0)
        bytes->insert(bytes->end(), block, block + count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// Writes the output and makes sure that it got there: a failed write shows at the
// write itself, at the flush of what the stream still buffers, or at the close.
bool write_output(const std::string& out) {
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    const bool flushed = std::fflush(stdout) == 0;
    const bool unharmed = std::ferror(stdout) == 0;
    return written && flushed && unharmed && std::fclose(stdout) == 0;
}

} // namespace

int main(int argc, char** argv) {
    Mode mode = Mode::listing;
    const char* path = nullptr;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!options_end && std::strcmp(arg, "--help") == 0) {
            std::fputs(usage_text, stdout);
            return exit_ok;
        }
        if (!options_end && std::strcmp(arg, "--version") == 0) {
            std::puts("veskar-dump 0.3b");
            return exit_ok;
        }
        if (!options_end && std::strcmp(arg, "--") == 0) {
            options_end = true;
        } else if (!options_end && std::strcmp(arg, "--json") == 0) {
            mode = Mode::json;
        } else if (!options_end && std::strcmp(arg, "--script") == 0) {
            mode = Mode::script;
        } else if (!options_end && std::strcmp(arg, "--svg") == 0) {
            mode = Mode::svg;
        } else if (!options_end && arg[0] == '-' && arg[1] != '\0') {
            return usage_error((std::string("unknown option ") + arg).c_str());
        } else if (path != nullptr) {
            return usage_error("only one file at a time");
        } else {
            path = arg;
        }
    }
    if (path == nullptr) return usage_error("no file named");

    std::vector<std::uint8_t> bytes;
    if (!read_whole_file(path, &bytes)) {
        std::fprintf(stderr, "veskar-dump: can't read %s\n", path);
        return exit_bad_file;
    }
    const BglImage image = read_bgl(bytes);
    int unreproducible = 0;
    std::string out;
    switch (mode) {
    case Mode::listing:
        out = listing_text(image);
        break;
    case Mode::json:
        out = json_text(image);
        break;
    case Mode::script:
        out = script_text(image, &unreproducible);
        break;
    case Mode::svg:
        out = svg_map(image);
        break;
    }
    if (!write_output(out)) {
        std::fprintf(stderr, "veskar-dump: can't write the output\n");
        return exit_bad_file;
    }
    for (std::size_t i = 0; i < image.problems.size(); ++i) {
        const Problem& p = image.problems[i];
        // Why the file is not a scenery file at all is told first, without an offset.
        if (i == 0 && image.not_a_scenery_file)
            std::fprintf(stderr, "veskar-dump: %s: %s\n", path, p.message.c_str());
        else
            std::fprintf(stderr, "veskar-dump: %s: offset %u: %s\n", path, p.offset,
                         p.message.c_str());
    }
    if (unreproducible > 0)
        std::fprintf(
            stderr,
            "veskar-dump: %s: %d record(s) can't be given back exactly (see the comments)\n", path,
            unreproducible);
    return image.problems.empty() && unreproducible == 0 ? exit_ok : exit_bad_file;
}
