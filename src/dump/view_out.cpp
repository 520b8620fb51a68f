/*
 * Gathers a view's text in memory and writes it to a stream in blocks of 65536 bytes or more. With
 * no stream the text just stays in the ViewOut, which is how the functions at the end return a
 * whole view as a string. With a stream, finish has to come last, as it writes the remainder.
 */
#include "dump/dump_output.h"

#include <cerrno>

namespace {

// Large enough that a write costs little beside the text it carries.
constexpr std::size_t block_size = 1 << 16;

// The first failure is the one reported, with its reason.
void note_failure(ViewOut& out) {
    if (!out.failed) out.error = errno;
    out.failed = true;
}

void hand_on(ViewOut& out) {
    if (out.stream == nullptr) return;
    errno = 0;
    if (!out.failed && !out.text.empty() &&
        std::fwrite(out.text.data(), 1, out.text.size(), out.stream) != out.text.size())
        note_failure(out);
    // Dropped after a failure too, so that text for a dead stream does not pile up.
    out.text.clear();
}

} // namespace

void pass_on(ViewOut& out) {
    if (out.text.size() >= block_size) hand_on(out);
}

bool finish(ViewOut& out) {
    hand_on(out);
    errno = 0;
    // ferror also catches an error left by an earlier write; the reason noted may then be 0.
    if (out.stream != nullptr && (std::fflush(out.stream) != 0 || std::ferror(out.stream) != 0))
        note_failure(out);
    return !out.failed;
}

std::string listing_text(const BglImage& image) {
    ViewOut out;
    write_listing(image, out);
    return out.text;
}

std::string json_text(const BglImage& image) {
    ViewOut out;
    write_json(image, out);
    return out.text;
}

std::string script_text(const BglImage& image, int* unreproducible) {
    ViewOut out;
    write_script(image, out, unreproducible);
    return out.text;
}

std::string svg_map(const BglImage& image, const MapOptions& options) {
    ViewOut out;
    write_svg_map(image, out, options);
    return out.text;
}

std::string geojson_text(const BglImage& image) {
    ViewOut out;
    write_geojson(image, out);
    return out.text;
}

std::string html_page_text(const BglImage& image, const std::string& file_name) {
    ViewOut out;
    write_html_page(image, out, file_name);
    return out.text;
}
