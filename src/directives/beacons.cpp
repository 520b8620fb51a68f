// NDB (section 14) and the marker beacons IM, MM and OM (section 16).
#include "directives/handlers.h"
#include "driver/diagnostics.h"
#include "driver/tokens.h"
#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "fields/text_fields.h"
#include "image/record_bytes.h"
#include "image/section_store.h"

#include <cstring>

namespace {

constexpr int ndb_section = 14;
constexpr int marker_section = 16;

// NdbRecord, 42 bytes.
constexpr int ndb_size = 42;
constexpr int ndb_type = 0;       // 4
constexpr int ndb_khz = 1;        // 16-bit: whole kHz in packed decimal
constexpr int ndb_tenths = 3;     // tenths of a kHz
constexpr int ndb_latitude = 4;   // Coord24
constexpr int ndb_longitude = 7;  // Coord24
constexpr int ndb_elevation = 10; // 16-bit
constexpr int ndb_range = 12;     // parameter 1, low 8 bits
constexpr int ndb_ident = 13;     // 5-character ident field
constexpr int ndb_name = 18;      // 24-character name field

// MarkerRecord, 11 bytes.
constexpr int marker_size = 11;
constexpr int marker_type = 0;      // 4 inner, 5 middle, 6 outer
constexpr int marker_length = 1;    // 11
constexpr int marker_latitude = 2;  // Coord24
constexpr int marker_longitude = 5; // Coord24
constexpr int marker_elevation = 8; // 16-bit; 10 stays zero

// The digit right after the first point of the token: tenths of a kHz.
int tenths_of(const char* frequency) {
    const char* point = std::strchr(frequency, '.');
    return point == nullptr ? 0 : digit_value(point[1]);
}

} // namespace

void handle_ndb() {
    std::uint8_t record[ndb_size] = {};
    put_u8(record + ndb_type, 4);
    put_u16(record + ndb_khz, bits_of(parse_hex(token(5))));
    put_u8(record + ndb_tenths, static_cast<std::uint32_t>(tenths_of(token(5))));
    put_coord24(record + ndb_latitude, parse_latitude(token(2)));
    put_coord24(record + ndb_longitude, parse_longitude(token(3)));
    put_u16(record + ndb_elevation, bits_of(parse_integer(token(4))));
    put_u8(record + ndb_range, bits_of(parse_integer(token(1))));
    fill_text_field(record + ndb_ident, token(6), 5, TextFieldKind::ident_field);
    fill_text_field(record + ndb_name, token(7), 24, TextFieldKind::name_field);
    section_append(ndb_section, record, ndb_size);
}

void handle_marker() {
    std::uint8_t kind = 0;
    switch (token(0)[0]) {
    case 'I':
    case 'i':
        kind = 4;
        break;
    case 'M':
    case 'm':
        kind = 5;
        break;
    case 'O':
    case 'o':
        kind = 6;
        break;
    default:
        fatal_error("Unknown marker type");
    }
    std::uint8_t record[marker_size] = {};
    put_u8(record + marker_type, kind);
    put_u8(record + marker_length, marker_size);
    put_coord24(record + marker_latitude, parse_latitude(token(1)));
    put_coord24(record + marker_longitude, parse_longitude(token(2)));
    put_u16(record + marker_elevation, bits_of(parse_integer(token(3))));
    section_append(marker_section, record, marker_size);
}
