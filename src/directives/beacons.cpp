// NDB (section 14) and the marker beacons IM, MM and OM (section 16).
#include "base/diagnostics.h"
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/numeric_fields.h"
#include "fields/text_fields.h"
#include "format/beacon_records.h"
#include "format/record_bytes.h"
#include "image/section_store.h"

#include <cstring>

namespace {

// The digit right after the first point of the token: tenths of a kHz.
int tenths_of(const char* frequency) {
    // Takes one digit and ignores the rest: "345.67" gives 6, and "345" gives 0. When the point is
    // the last character, point[1] is the token's zero byte, so the read stays inside the token.
    const char* point = std::strchr(frequency, '.');
    return point == nullptr ? 0 : digit_value(point[1]);
}

consteval int ndb_token(const char* name) {
    return parameter_token(Directive::ndb, name);
}
// IM, MM and OM share one set of parameter names, so one lookup serves all three keywords.
consteval int marker_token(const char* name) {
    return parameter_token(Directive::marker, name);
}

} // namespace

template <class Line>
void handle_ndb(const Line& line, CompileState& run) {
    std::uint8_t record[ndb_size] = {};
    put_u8(record + ndb_type, ndb_record_type);
    // The whole kHz are read as hexadecimal, which puts each digit in its own four bits: 345 is
    // stored as 0x345.
    put_field(record + ndb_khz, ndb_khz_field, bits_of(hex_at(line, ndb_token("freq"))));
    // Taken from the token's text for both kinds of line, because the reading used above holds the
    // whole kHz without the tenths.
    put_u8(record + ndb_tenths,
           static_cast<std::uint32_t>(tenths_of(token_at(line, ndb_token("freq")))));
    put_coord24(record + ndb_latitude, latitude_at(line, ndb_token("lat")));
    put_coord24(record + ndb_longitude, longitude_at(line, ndb_token("lon")));
    put_field(record + ndb_elevation, ndb_elevation_field,
              bits_of(integer_at(line, ndb_token("elev"))));
    put_field(record + ndb_range, ndb_range_field, bits_of(integer_at(line, ndb_token("range"))));
    fill_text_field(record + ndb_ident, token_at(line, ndb_token("ident")), ndb_ident_width,
                    TextFieldKind::ident_field);
    fill_text_field(record + ndb_name, token_at(line, ndb_token("name")), ndb_name_width,
                    TextFieldKind::name_field);
    section_append(run.sections, run.diagnostics, ndb_section, record, ndb_size);
}

template <class Line>
void handle_marker(const Line& line, CompileState& run) {
    std::uint8_t kind = 0;
    // The first letter is enough to tell IM, MM and OM apart, in either case. Another keyword sent
    // to this handler would need its own case, or it ends in the fatal error.
    switch (token_at(line, 0)[0]) { // the keyword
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
    // This record carries its own length in a single byte, so marker_size must stay below 256.
    put_u8(record + marker_length, marker_size);
    put_coord24(record + marker_latitude, latitude_at(line, marker_token("lat")));
    put_coord24(record + marker_longitude, longitude_at(line, marker_token("lon")));
    put_field(record + marker_elevation, marker_elevation_field,
              bits_of(integer_at(line, marker_token("elev"))));
    section_append(run.sections, run.diagnostics, marker_section, record, marker_size);
}

// A handler added to this file needs the same pair of instantiations, one for plain lines and one
// for checked lines, or its callers will not link.
template void handle_ndb(const TokenTable&, CompileState&);
template void handle_ndb(const CheckedLine&, CompileState&);
template void handle_marker(const TokenTable&, CompileState&);
template void handle_marker(const CheckedLine&, CompileState&);
