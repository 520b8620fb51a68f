// LOC_AREA and LOC_AIRPORT: area and airport records, interleaved in section 11 in
// script order.
#include "directives/handlers.h"
#include "driver/tokens.h"
#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "fields/text_fields.h"
#include "image/record_bytes.h"
#include "image/section_store.h"

namespace {

constexpr int airport_section = 11;

// AreaRecord, 29 bytes.
constexpr int area_size = 29;
constexpr int area_type = 0;        // 1
constexpr int area_constant_28 = 1; // 16-bit
constexpr int area_length = 3;      // 16-bit, 29
constexpr int area_name = 7;        // 20-character name field; 27..28 stay zero
constexpr int area_name_width = 20;

// AirportRecord, 68 bytes.
constexpr int airport_size = 68;
constexpr int airport_type = 0;      // 3
constexpr int airport_length = 1;    // 16-bit, 68
constexpr int airport_latitude = 3;  // 32-bit, full form
constexpr int airport_longitude = 7; // 32-bit, full form
constexpr int airport_altitude = 11; // 32-bit, metres with 8 fraction bits
constexpr int airport_heading = 15;  // 16-bit angle
constexpr int airport_com = 17;      // 16-bit, packed decimal as written in hexadecimal
constexpr int airport_nav_1 = 19;    // 16-bit, hexadecimal
constexpr int airport_course_1 = 21; // 16-bit, decimal
constexpr int airport_nav_2 = 23;    // 16-bit, hexadecimal
constexpr int airport_course_2 = 25; // 16-bit, decimal
constexpr int airport_name = 27;     // 40-character name field; 67 stays zero
constexpr int airport_name_width = 40;

} // namespace

void handle_loc_area() {
    std::uint8_t record[area_size] = {};
    put_u8(record + area_type, 1);
    put_u16(record + area_constant_28, 28);
    put_u16(record + area_length, area_size);
    fill_text_field(record + area_name, token(1), area_name_width, TextFieldKind::name_field);
    section_append(airport_section, record, area_size);
}

void handle_loc_airport() {
    std::uint8_t record[airport_size] = {};
    put_u8(record + airport_type, 3);
    put_u16(record + airport_length, airport_size);
    put_u32(record + airport_latitude, bits_of(parse_latitude(token(1))));
    put_u32(record + airport_longitude, bits_of(parse_longitude(token(2))));
    put_u32(record + airport_altitude, bits_of(truncate_real(parse_real(token(3)) * 256.0)));
    put_u16(record + airport_heading, parse_angle(token(4)));
    put_u16(record + airport_com, bits_of(parse_hex(token(5))));
    put_u16(record + airport_nav_1, bits_of(parse_hex(token(6))));
    put_u16(record + airport_course_1, bits_of(parse_integer(token(7))));
    put_u16(record + airport_nav_2, bits_of(parse_hex(token(8))));
    put_u16(record + airport_course_2, bits_of(parse_integer(token(9))));
    fill_text_field(record + airport_name, token(10), airport_name_width,
                    TextFieldKind::name_field);
    section_append(airport_section, record, airport_size);
}
