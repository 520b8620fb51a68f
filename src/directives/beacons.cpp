// NDB (section 14) and the marker beacons IM, MM and OM (section 16).
#include "base/diagnostics.h"
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "fields/text_fields.h"
#include "format/beacon_records.h"
#include "format/record_bytes.h"
#include "image/section_store.h"

#include <cstring>

namespace {

// The digit right after the first point of the token: tenths of a kHz.
int tenths_of(const char* frequency) {
    const char* point = std::strchr(frequency, '.');
    return point == nullptr ? 0 : digit_value(point[1]);
}

} // namespace

void handle_ndb(const TokenTable& tokens, CompileState& run) {
    std::uint8_t record[ndb_size] = {};
    put_u8(record + ndb_type, ndb_record_type);
    put_field(record + ndb_khz, ndb_khz_field, bits_of(parse_hex(tokens.token[5])));
    put_u8(record + ndb_tenths, static_cast<std::uint32_t>(tenths_of(tokens.token[5])));
    put_coord24(record + ndb_latitude, parse_latitude(tokens.token[2]));
    put_coord24(record + ndb_longitude, parse_longitude(tokens.token[3]));
    put_field(record + ndb_elevation, ndb_elevation_field, bits_of(parse_integer(tokens.token[4])));
    put_field(record + ndb_range, ndb_range_field, bits_of(parse_integer(tokens.token[1])));
    fill_text_field(record + ndb_ident, tokens.token[6], ndb_ident_width,
                    TextFieldKind::ident_field);
    fill_text_field(record + ndb_name, tokens.token[7], ndb_name_width, TextFieldKind::name_field);
    section_append(run.sections, run.diagnostics, ndb_section, record, ndb_size);
}

void handle_marker(const TokenTable& tokens, CompileState& run) {
    std::uint8_t kind = 0;
    switch (tokens.token[0][0]) {
    case 'I':
    case 'i':
        kind = inner_marker_record_type;
        break;
    case 'M':
    case 'm':
        kind = middle_marker_record_type;
        break;
    case 'O':
    case 'o':
        kind = outer_marker_record_type;
        break;
    default:
        fatal_error(run.diagnostics, "Unknown marker type");
    }
    std::uint8_t record[marker_size] = {};
    put_u8(record + marker_type, kind);
    put_u8(record + marker_length, marker_size);
    put_coord24(record + marker_latitude, parse_latitude(tokens.token[1]));
    put_coord24(record + marker_longitude, parse_longitude(tokens.token[2]));
    put_field(record + marker_elevation, marker_elevation_field,
              bits_of(parse_integer(tokens.token[3])));
    section_append(run.sections, run.diagnostics, marker_section, record, marker_size);
}
