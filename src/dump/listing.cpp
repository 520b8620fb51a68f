/*
 * Renders a decoded BGL image as a readable listing or as one JSON object, both appended to
 * view.text. Each writer puts the file's header parts first, then walks image.records in order,
 * builds each record with record_at, turns it into fields with shown_fields and calls pass_on
 * before the next one. The listing joins the fields through append_fields, the JSON through
 * json_fields, and both ask is_from_file which texts hold bytes of the file. The JSON strings go
 * through json_string, which other views can call too.
 */
#include "dump/dump_output.h"
#include "dump/field_text.h"
#include "dump/json_text.h"

#include "base/terminal_text.h"
#include "fields/real_text.h"
#include "format/bgl_format.h"
#include "format/record_bytes.h"

#include <cstdio>
#include <string>

namespace {

// Right-aligned in eight columns, so that records and problems line up: 128 becomes five blanks
// and "128". An offset of nine or ten digits makes the column wider and is not cut.
std::string offset_text(std::uint32_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "%8u", offset);
    return text;
}

// Decides the escaping in the listing, and in the JSON both the escaping and whether "raw" is the
// text or the number. A new field type that carries text has to be added here, or json_field
// writes its number instead.
bool is_from_file(FieldType type) {
    return type == FieldType::name_text || type == FieldType::ident_text ||
           type == FieldType::message_text;
}

// The fields as the listing shows them, each behind two blanks; the bytes of names,
// identifiers and messages escaped, so that none of them is a control byte.
void append_fields(std::string& line, const std::vector<DecodedField>& fields) {
    for (const DecodedField& f : fields) {
        line += std::string("  ") + f.name + " ";
        if (is_from_file(f.type)) {
            const std::string text = display_text(f);
            append_terminal_safe(line, text.data(), text.size());
        } else
            line += display_text(f);
    }
}

// The synthetic scenery is a range of sections under one name, so the number stays in the text to
// tell them apart. A section without a name of its own still gets its number.
std::string section_name(int section) {
    if (section >= first_synth_section && section <= last_synth_section)
        return "synthetic scenery " + std::to_string(section);
    switch (section) {
    case runway_section:
        return "runways";
    case airport_section:
        return "areas and airports";
    case atis_section:
        return "ATIS";
    case ndb_section:
        return "NDB";
    case marker_section:
        return "marker beacons";
    default:
        return "section " + std::to_string(section);
    }
}

// ---- JSON

std::string json_number(double value) {
    char text[real_text_capacity];
    format_fixed(text, value, 9, 0);
    return text;
}

// The types that field_degrees is asked to convert. Angles and headings are not among them:
// json_field gives those to angle_degrees.
bool is_position(FieldType type) {
    return type == FieldType::latitude_full || type == FieldType::latitude_metre ||
           type == FieldType::latitude_coord24 || type == FieldType::latitude_high ||
           type == FieldType::longitude_full || type == FieldType::longitude_coord24;
}

// An empty list gives "[]". The items are escaped as Latin-1, the default of json_string.
std::string json_string_array(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + json_string(items[i]);
    return out + "]";
}

// What the value means, where that is known, as keys beside the raw value: the
// frequency as a number, the names of the flags, both ends of a runway, a true heading.
std::string json_meaning(const DecodedField& f) {
    // Each result starts with its own comma, because json_field puts it straight after the raw
    // value; an empty one adds no key.
    switch (f.type) {
    case FieldType::nav_channel:
        // The text of the frequency goes in without quotes, as a JSON number such as 110.30.
        return ", \"mhz\": " + channel_mhz(f.value);
    case FieldType::packed_mhz:
    case FieldType::airport_mhz:
        // Tested before the digits, so that a stored "no frequency" becomes null and is not
        // mistaken for a number.
        if (is_no_frequency(f.type, f.value)) return ", \"mhz\": null";
        // The text is written unquoted, so digits that are not decimal would break the JSON. The
        // key is then left out, and "raw" still shows the value.
        return packed_digits_are_decimal(f.value, packed_frequency_digits)
                   ? ", \"mhz\": " + packed_mhz(f.value)
                   : "";
    case FieldType::ndb_khz:
        if (is_no_frequency(f.type, f.value)) return ", \"khz\": null";
        // Eight digits here, because the value is the packed kHz with the tenths added as its
        // lowest digit.
        return packed_digits_are_decimal(f.value, 8) ? ", \"khz\": " + ndb_khz_text(f.value) : "";
    case FieldType::station_flags:
        return ", \"names\": " + json_string_array(station_flag_names(f.value));
    case FieldType::runway_ident: {
        const RunwayDesignator end = runway_designator(f.value);
        std::string out = ", \"number\": " + std::to_string(end.number) +
                          ", \"side\": " + json_string(runway_side_letter(end.side));
        // "number" and "side" are written for whatever the identifier holds, but the name of both
        // ends only for a number that a runway can have.
        if (is_runway_number(end.number))
            out += ", \"runway\": " + json_string(runway_ends_text(f.value));
        return out;
    }
    case FieldType::true_heading:
        // Stands beside the "degrees" that json_field writes for the same field, with the same
        // number. The extra key tells a reader that the heading is true; a plain angle has
        // "degrees" alone.
        return ", \"degrees_true\": " + json_number(angle_degrees(f));
    default:
        return "";
    }
}

std::string json_field(const DecodedField& f) {
    const bool from_file = is_from_file(f.type);
    std::string out = json_string(f.name) + ": {\"raw\": ";
    if (from_file)
        out += json_string(f.text);
    else
        out += std::to_string(f.value);
    if (is_position(f.type)) out += ", \"degrees\": " + json_number(field_degrees(f));
    if (f.type == FieldType::angle || f.type == FieldType::true_heading)
        out += ", \"degrees\": " + json_number(angle_degrees(f));
    out += json_meaning(f);
    // The text of a number field is UTF-8, where a degree sign is the two bytes C2 B0. Escaped
    // byte by byte as Latin-1 it would turn into two characters, so only the texts from the file
    // are escaped that way.
    out += ", \"text\": " +
           json_string(display_text(f), from_file ? TextBytes::latin1 : TextBytes::utf8);
    // Parameters count from 1. A field that is no parameter, such as the blocks_at of a SYNTH
    // record, has no such key.
    if (f.parameter > 0) out += ", \"parameter\": " + std::to_string(f.parameter);
    return out + "}";
}

// The field names become the keys of one object, so field_label has to give different names to the
// fields of one record.
std::string json_fields(const std::vector<DecodedField>& fields) {
    std::string out = "{";
    for (std::size_t i = 0; i < fields.size(); ++i)
        out += (i ? ", " : "") + json_field(fields[i]);
    return out + "}";
}

} // namespace

std::string json_string(const std::string& text, TextBytes bytes) {
    std::string out = "\"";
    for (char c : text) {
        // A plain char may be signed. Without the cast the byte B0 would be negative, pass for a
        // control character and be printed as ffffffb0.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || (bytes == TextBytes::latin1 && byte >= 0x7F)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void write_listing(const BglImage& image, ViewOut& view) {
    std::string& out = view.text;
    out += "file size " + std::string(image.file_size_at_least ? "at least " : "") +
           std::to_string(image.file_size) + " bytes\n";
    // Without header bytes the bounds, the NAV line, the sections and the signature are all left
    // out; the parts below have their own conditions.
    if (!image.header.empty()) {
        out += "\nheader (offset 0, " + std::to_string(header_size) + " bytes)\n";
        out += "  bounds:";
        append_fields(out, shown_fields(image.scenery));
        out += "\n";
        // Enough for the longest line: 53 characters of fixed text, 16 hexadecimal digits and four
        // numbers of up to 20 characters make 149, and the closing zero 150. Lengthening the text
        // means counting again.
        char raw[160];
        std::snprintf(raw, sizeof raw,
                      "  bounds raw: world 0x%llX north %lld m south %lld m east %lld west %lld\n",
                      static_cast<unsigned long long>(image.scenery.world),
                      static_cast<long long>(image.scenery.north),
                      static_cast<long long>(image.scenery.south),
                      static_cast<long long>(image.scenery.east),
                      static_cast<long long>(image.scenery.west));
        out += raw;
        out += "  NAV index at " + std::to_string(image.nav_index_offset) + ", channels " +
               std::to_string(image.nav_low) + " - " + std::to_string(image.nav_high);
        // An index offset of 0 stands for no index, so the channel numbers are shown without their
        // frequencies.
        if (image.nav_index_offset != 0)
            out +=
                " (" + channel_mhz(image.nav_low) + " - " + channel_mhz(image.nav_high) + " MHz)";
        out += "\n";
        for (const SectionSpan& span : image.sections)
            out += "  section " + std::to_string(span.section) + " (" + section_name(span.section) +
                   ") at " + std::to_string(span.offset) + ", " + std::to_string(span.size) +
                   " bytes\n";
        // Trimmed in a copy, since the image is not to be changed; the JSON gives the signature
        // with its line ends.
        std::string signature = image.signature;
        while (!signature.empty() && (signature.back() == '\n' || signature.back() == '\r'))
            signature.pop_back();
        // Done before the escaping, so that a tab shows as a blank and not as an escaped control
        // byte.
        for (char& c : signature)
            if (c == '\t') c = ' ';
        out += "\nsignature (offset " + std::to_string(signature_offset) + "): ";
        append_terminal_safe(out, signature.data(), signature.size());
        out += "\n";
    }
    if (!image.nav_index.empty()) {
        out += "\nNAV index (offset " + std::to_string(nav_index_file_offset) + ")\n";
        // Channels without a block are passed over. A block's offset counts from the start of the
        // index, so an entry of 100 lies at nav_index_file_offset + 100 in the file.
        for (const NavIndexEntry& e : image.nav_index)
            if (e.block_offset != 0)
                out += "  channel " + std::to_string(e.channel) + "  " + channel_mhz(e.channel) +
                       " MHz  block at " + std::to_string(e.block_offset) + " (file offset " +
                       std::to_string(nav_index_file_offset + e.block_offset) + ")\n";
    }
    if (image.has_range_prefix) {
        out += "\nrange prefix:";
        // A range prefix can be present without a range in it, which is told apart here from a
        // file that has no prefix.
        if (!image.has_lat_range) {
            out += " not set (no LAT_RANGE)\n";
        } else {
            append_fields(out, shown_fields(image.lat_range));
            out += "\n";
        }
    }
    out += "\nrecords\n";
    // No section yet, so that the first record writes a heading.
    int section = -1;
    for (const RecordSpot& spot : image.records) {
        // A heading is written at each change of section, so the records have to come grouped for
        // a section to have just one.
        if (spot.section != section) {
            section = spot.section;
            // Sections from nav_first_section on stand for NAV channels: nav_first_section + 3 is
            // channel 3.
            out += section >= nav_first_section
                       ? "  -- channel " + std::to_string(section - nav_first_section) + "\n"
                       : "  -- " + section_name(section) + "\n";
        }
        const Record r = record_at(image, spot);
        out += offset_text(r.offset) + "  " + r.directive->keyword;
        append_fields(out, shown_fields(r));
        out += "\n";
        if (!r.not_reproducible.empty())
            out += "          (no script line gives this record: " + r.not_reproducible + ")\n";
        pass_on(view);
    }
    if (!image.problems.empty()) {
        out += "\nproblems\n";
        for (const Problem& p : image.problems)
            out += offset_text(p.offset) + "  " + p.message + "\n";
    }
}

// The keys "header" and "signature" are missing together when no header was read; all the others
// are written even when they are empty.
void write_json(const BglImage& image, ViewOut& view) {
    std::string& out = view.text;
    out += "{\n  \"file_size\": " + std::to_string(image.file_size);
    if (!image.header.empty()) {
        out += ",\n  \"header\": {\"bounds\": " + json_fields(shown_fields(image.scenery)) +
               ", \"nav_index_offset\": " + std::to_string(image.nav_index_offset) +
               ", \"nav_low_channel\": " + std::to_string(image.nav_low) +
               ", \"nav_high_channel\": " + std::to_string(image.nav_high) + ", \"sections\": [";
        for (std::size_t i = 0; i < image.sections.size(); ++i)
            out += std::string(i ? ", " : "") +
                   "{\"section\": " + std::to_string(image.sections[i].section) +
                   ", \"offset\": " + std::to_string(image.sections[i].offset) +
                   ", \"size\": " + std::to_string(image.sections[i].size) + "}";
        out += "]},\n  \"signature\": " + json_string(image.signature);
    }
    out += ",\n  \"nav_index\": [";
    // Unlike the listing, this keeps the channels whose block offset is 0.
    for (std::size_t i = 0; i < image.nav_index.size(); ++i) {
        const NavIndexEntry& e = image.nav_index[i];
        out += std::string(i ? ", " : "") + "{\"channel\": " + std::to_string(e.channel) +
               ", \"mhz\": " + channel_mhz(e.channel) +
               ", \"block_offset\": " + std::to_string(e.block_offset) + "}";
    }
    out += "],\n  \"range_prefix\": ";
    // A missing range prefix and one that is not set both give null.
    out += image.has_lat_range ? json_fields(shown_fields(image.lat_range)) : std::string("null");
    out += ",\n  \"records\": [";
    for (std::size_t i = 0; i < image.records.size(); ++i) {
        const Record r = record_at(image, image.records[i]);
        out += std::string(i ? "," : "") + "\n    {\"offset\": " + std::to_string(r.offset) +
               ", \"size\": " + std::to_string(r.size) +
               ", \"section\": " + std::to_string(r.section) +
               ", \"directive\": " + json_string(r.directive->keyword) +
               ", \"fields\": " + json_fields(shown_fields(r));
        if (!r.not_reproducible.empty())
            out += ", \"not_reproducible\": " + json_string(r.not_reproducible);
        out += "}";
        pass_on(view);
    }
    out += "\n  ],\n  \"problems\": [";
    for (std::size_t i = 0; i < image.problems.size(); ++i)
        out += std::string(i ? "," : "") +
               "\n    {\"offset\": " + std::to_string(image.problems[i].offset) +
               ", \"message\": " + json_string(image.problems[i].message) + "}";
    // An empty list of problems closes on its own line, a filled one on a new line below its last
    // entry.
    out += image.problems.empty() ? "]\n}\n" : "\n  ]\n}\n";
}
