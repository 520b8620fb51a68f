/*
 * Writes the image back as a script: the scenery and range lines where the image has them, then
 * one line for each record in order. directive_line builds a line and notes the first reason why
 * it would not give the same bytes back; write_script puts that reason in a line starting with "!"
 * and counts it.
 */
#include "dump/dump_output.h"
#include "dump/field_text.h"

#include "base/tokens.h"

#include <string>

namespace {

// The directive line of a record: its keyword and its parameters in order.
std::string directive_line(const char* keyword, const std::vector<DecodedField>& fields,
                           std::string* why_not) {
    std::string line = keyword;
    for (const DecodedField& f : fields) {
        // Shown for information only, such as blocks_at: the directive takes no such parameter.
        if (f.parameter == 0) continue;
        bool ok = true;
        const std::string token = script_token(f, &ok);
        // The first reason is kept, and the token is still written.
        if (!ok && why_not->empty()) *why_not = std::string("no token gives its ") + f.name;
        line += " " + token;
    }
    // A carriage return at the end of a line would be taken for half a line end.
    if (!line.empty() && line.back() == '\r') line += ' ';
    // VESKAR reads a longer line in pieces.
    if (line.size() > line_capacity && why_not->empty())
        *why_not = "its line would be longer than " + std::to_string(line_capacity) + " characters";
    return line;
}

} // namespace

void write_script(const BglImage& image, ViewOut& view, int* unreproducible) {
    *unreproducible = 0;
    std::string& out = view.text;
    out += "! written by veskar-dump\n";
    // Shared by both header lines, so together they add at most one to the count.
    std::string why;
    if (image.has_scenery_bounds)
        out += directive_line(first_row_of(Directive::scenery).keyword, shown_fields(image.scenery),
                              &why) +
               "\n";
    if (image.has_lat_range)
        out += directive_line(first_row_of(Directive::lat_range).keyword,
                              shown_fields(image.lat_range), &why) +
               "\n";
    for (const RecordSpot& spot : image.records) {
        const Record r = record_at(image, spot);
        // Starts with the record's own reason, which therefore wins over those found while writing
        // its line.
        std::string why_not = r.not_reproducible;
        const std::string line = directive_line(r.directive->keyword, shown_fields(r), &why_not);
        if (!why_not.empty()) {
            ++*unreproducible;
            out += "! the next line does not give back the record at offset " +
                   std::to_string(r.offset) + ": " + why_not + "\n";
        }
        out += line + "\n";
        pass_on(view);
    }
    if (!why.empty()) {
        ++*unreproducible;
        out += "! the header or the range prefix cannot be given back exactly: " + why + "\n";
    }
}
