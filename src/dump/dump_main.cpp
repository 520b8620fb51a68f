// veskar-dump: shows what a BGL scenery file holds, as a listing, as JSON, as a map,
// or as the script that VESKAR compiles back into it.
#include "dump/bgl_model.h"
#include "dump/dump_output.h"
#include "image/bgl_format.h"

#include <algorithm>
#include <cerrno>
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
    "can't be read, the output can't be written, memory ran out (or, with --script,\n"
    "a record can't be given back exactly), 2 a usage error.\n";

enum class Mode { listing, json, script, svg };

int usage_error(const char* message) {
    std::fprintf(stderr, "veskar-dump: %s\n", message);
    std::fputs("Try 'veskar-dump --help'.\n", stderr);
    return exit_usage;
}

// Called when an allocation fails, wherever that happens: the run ends with the
// message and status 1 instead of an abort. Nothing here allocates.
[[noreturn]] void out_of_memory() {
    std::fputs("veskar-dump: out of memory\n", stderr);
    std::_Exit(exit_bad_file);
}

enum class FileRead { read, too_large, failed };

// The size of a regular file, known before it is read; false for a device, a pipe or
// a file whose size can't be told.
bool regular_file_size(const char* path, std::uint64_t* size) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error) return false;
    *size = bytes;
    return true;
}

// Reads the file, never more than one byte beyond the largest scenery file: a larger
// regular file is not read at all, and from a device or a pipe reading stops there.
// With too_large, size is the file's size, or the bytes read with size_at_least.
FileRead read_scenery_file(const char* path, std::vector<std::uint8_t>* bytes, std::uint64_t* size,
                           bool* size_at_least) {
    constexpr std::size_t most = largest_file_size;
    std::FILE* file = std::fopen(path, "rb");
    // The stream's own buffer is allocated too.
    if (file == nullptr && errno == ENOMEM) out_of_memory();
    if (file == nullptr) return FileRead::failed;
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
    while (bytes->size() <= most) {
        const std::size_t held = bytes->size();
        const std::size_t wanted = std::min(block, most + 1 - held);
        bytes->resize(held + wanted);
        const std::size_t count = std::fread(bytes->data() + held, 1, wanted, file);
        bytes->resize(held + count);
        if (count < wanted) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return FileRead::failed;
    if (bytes->size() > most) {
        *size = bytes->size();
        *size_at_least = true;
        return FileRead::too_large;
    }
    return FileRead::read;
}

// Writes a short text and makes sure that it got there, as finish does for a view.
bool write_text(const char* text) {
    const bool written = std::fputs(text, stdout) >= 0;
    return written && std::fflush(stdout) == 0 && std::ferror(stdout) == 0 &&
           std::fclose(stdout) == 0;
}

int output_failed() {
    std::fprintf(stderr, "veskar-dump: can't write the output\n");
    return exit_bad_file;
}

} // namespace

int main(int argc, char** argv) {
    std::set_new_handler(out_of_memory);
    Mode mode = Mode::listing;
    const char* path = nullptr;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!options_end && std::strcmp(arg, "--help") == 0)
            return write_text(usage_text) ? exit_ok : output_failed();
        if (!options_end && std::strcmp(arg, "--version") == 0)
            return write_text("veskar-dump 0.3b\n") ? exit_ok : output_failed();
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
    std::uint64_t size = 0;
    bool size_at_least = false;
    const FileRead read = read_scenery_file(path, &bytes, &size, &size_at_least);
    if (read == FileRead::failed) {
        std::fprintf(stderr, "veskar-dump: can't read %s\n", path);
        return exit_bad_file;
    }
    const BglImage image = read == FileRead::too_large ? too_large_bgl(size, size_at_least)
                                                       : read_bgl(std::move(bytes));
    int unreproducible = 0;
    ViewOut out{stdout, {}, false};
    switch (mode) {
    case Mode::listing:
        write_listing(image, out);
        break;
    case Mode::json:
        write_json(image, out);
        break;
    case Mode::script:
        write_script(image, out, &unreproducible);
        break;
    case Mode::svg:
        write_svg_map(image, out);
        break;
    }
    // A failed write shows at the write itself, at the flush of what the stream still
    // buffers, or at the close.
    const bool written = finish(out);
    if (!written || std::fclose(stdout) != 0) return output_failed();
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
