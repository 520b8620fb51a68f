// What veskar-dump reads out of a BGL file: the header, the NAV index, the range
// prefix and where every record lies, with every problem found on the way and the
// file offset where it was found; each record is decoded into its typed values when it
// is shown, and the views show those as fields in the order of the script line.
#pragma once

#include "fields/numeric_fields.h"
#include "format/directive_table.h"
#include "format/scenery_model.h"

#include <cstdint>
#include <string>
#include <vector>

// How a field's value is stored, which says how to show it and how to write it back.
enum class FieldType {
    latitude_full,    // value: latitude units
    latitude_metre,   // value: metres (latitude units / 128, truncated toward zero)
    latitude_coord24, // value: the 24-bit Coord24 value (units / 256, rounded down)
    latitude_high,    // value: bits 16..31 of the units, signed
    longitude_full,
    longitude_coord24,
    angle,          // value: 1/65536 of a circle
    signed_integer, // value as stored, of the field's width
    unsigned_integer,
    hexadecimal,
    halved_integer, // value: the stored half of a parameter (ATIS's first), signed
    altitude_256,   // value: metres * 256
    nav_channel,    // value: channel 0..199 (108.00 + 0.05 n MHz)
    packed_mhz,     // value: four packed decimal digits after a leading 1 (ATIS)
    ndb_khz,        // value: packed whole kHz * 16 + tenths
    digits,         // value: three digits d0 d1 d2 as d0 * 100 + d1 * 10 + d2
    glide_slope,    // value: the stored 16 bits, 131072 * sine of the angle
    name_text,      // text: the field's bytes ("_" written for a blank)
    ident_text,
    message_text, // text: the coded ATIS message bytes
    // value: 1/65536 of a circle, from true north (RUNWAY's heading)
    true_heading,
    // value: the flag bits of a VOR or ILS, written in decimal
    station_flags,
    // value: a runway's number in the low six bits and 64 for L, 128 R, 192 C
    runway_ident,
    // value: four packed decimal digits after a leading 1, written in the script as those
    // digits in hexadecimal (LOC_AIRPORT's COM and NAV frequencies)
    airport_mhz,
};

// A value of a record as the views show it. Its name is the dump's label for the
// record field (field_label), or a name of its own for a value that is no parameter.
struct DecodedField {
    const char* name = "";
    FieldType type = FieldType::signed_integer;
    std::int64_t value = 0;
    std::string text;
    int width = 0;     // bits of an integer field, characters of a text field
    int parameter = 0; // its place on the script line, 0 when not a parameter
};

// A record with its values decoded, made from the file's bytes when it is shown.
struct Record {
    const DirectiveEntry* directive = nullptr; // the row of the line that makes it
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    int section = 0; // 25 + channel for VOR and ILS
    SceneryRecord values;
    std::string not_reproducible; // why no script line gives these bytes, if none does
};

enum class RecordKind : std::uint8_t {
    vor,
    ils,
    runway,
    area,
    airport,
    atis,
    ndb,
    inner_marker,
    middle_marker,
    outer_marker,
    synth,
    block,
};

// Where a record lies in the file, which is all that is kept of it: its fields are
// decoded from the bytes each time it is shown (record_at).
struct RecordSpot {
    std::uint32_t offset;
    std::uint16_t size;
    std::uint8_t section; // 25 + channel for VOR and ILS
    RecordKind kind;
};

struct Problem {
    std::uint32_t offset;
    std::string message;
};

struct SectionSpan {
    int section;
    std::uint32_t offset; // of its first byte (its range prefix, where it has one)
    std::uint32_t size;   // up to the next section or the trailer
};

struct NavIndexEntry {
    int channel;
    std::uint8_t kind;
    std::uint32_t block_offset; // from the index start, 0 when not in use
};

struct BglImage {
    std::vector<std::uint8_t> bytes; // the whole file, which the records are read from
    std::uint64_t file_size = 0;
    // The file is a device or a pipe that went on past largest_file_size: file_size is
    // the bytes read, one more than that, and the file holds at least as many.
    bool file_size_at_least = false;
    std::vector<std::uint8_t> header; // the 128 header bytes, when present
    std::string signature;            // the banner text, up to its zero byte
    bool has_scenery_bounds = false;
    SceneryHeaderValues scenery;
    std::uint32_t nav_index_offset = 0;
    int nav_low = 0;
    int nav_high = 0;
    std::vector<NavIndexEntry> nav_index;
    bool has_range_prefix = false; // a prefix was found in the file
    std::vector<std::uint8_t> range_prefix;
    bool has_lat_range = false; // the prefix holds a band that LAT_RANGE set
    RangePrefixValues lat_range;
    std::vector<SectionSpan> sections;
    std::vector<RecordSpot> records; // in file order
    std::vector<Problem> problems;
    // The file is plainly not a BGL scenery file of this format (its size, or its header
    // and trailer, say so); the first problem, at offset 0, says why, and no part of it
    // is read.
    bool not_a_scenery_file = false;
};

// Reads the file's bytes, which the image keeps.
BglImage read_bgl(std::vector<std::uint8_t> bytes);

// The image of a file that is larger than any scenery file, and is not read: size is
// its size, or with size_at_least the bytes read before it passed largest_file_size.
BglImage too_large_bgl(std::uint64_t size, bool size_at_least);

// The record at the spot, its values decoded from the image's bytes.
Record record_at(const BglImage& image, const RecordSpot& spot);

// Every record of the image decoded, in file order, with the header's values.
Scenery scenery_of(const BglImage& image);

// The row of the language table whose line makes a record of the kind.
const DirectiveEntry& directive_of(RecordKind kind);

// The directive that makes a record of the kind: "VOR", "OM", "BLOCK" ...
inline const char* record_keyword(RecordKind kind) {
    return directive_of(kind).keyword;
}

// The record's values as fields, in the order of its script line; values that are no
// parameter (a SYNTH entry's block offset) behind them.
std::vector<DecodedField> shown_fields(const Record& record);
std::vector<DecodedField> shown_fields(const SceneryHeaderValues& header);
std::vector<DecodedField> shown_fields(const RangePrefixValues& band);

// The name the dump shows a parameter's field by.
const char* field_label(const ParameterEntry& parameter);

// Latitude and longitude units of a coordinate field, as degrees.
double field_degrees(const DecodedField& field);

// An angle or heading field (1/65536 of a circle) as degrees.
inline double angle_degrees(const DecodedField& field) {
    return static_cast<double>(field.value) * 360.0 / angle_units_per_circle;
}

// The units that the field stands for, as exactly as it was stored: the middle of
// the range of units that give the stored bits.
std::int64_t field_units(const DecodedField& field);

// Latitude and longitude units of a stored coordinate, as degrees.
double coord24_degrees(std::int32_t value, bool latitude);
double full_degrees(std::int32_t value, bool latitude);
double metre_form_degrees(std::int32_t metres);

// An angle field (1/65536 of a circle) as degrees.
inline double angle_field_degrees(std::uint16_t angle) {
    return degrees_of_angle(angle);
}
