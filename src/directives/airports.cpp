// LOC_AREA and LOC_AIRPORT: area and airport records, interleaved in section 11 in
// script order.
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "fields/text_fields.h"
#include "format/airport_records.h"
#include "format/record_bytes.h"
#include "image/section_store.h"

void handle_loc_area(const TokenTable& tokens, CompileState& run) {
    std::uint8_t record[area_size] = {};
    put_u8(record + area_type, area_record_type);
    put_u16(record + area_constant_28, area_constant);
    put_u16(record + area_length, area_size);
    fill_text_field(record + area_name, tokens.token[1], area_name_width,
                    TextFieldKind::name_field);
    section_append(run.sections, run.diagnostics, airport_section, record, area_size);
}

void handle_loc_airport(const TokenTable& tokens, CompileState& run) {
    std::uint8_t record[airport_size] = {};
    put_u8(record + airport_type, airport_record_type);
    put_u16(record + airport_length, airport_size);
    put_u32(record + airport_latitude, bits_of(parse_latitude(tokens.token[1])));
    put_u32(record + airport_longitude, bits_of(parse_longitude(tokens.token[2])));
    put_u32(record + airport_altitude,
            bits_of(truncate_real(parse_real(tokens.token[3]) * airport_altitude_scale)));
    put_u16(record + airport_heading, parse_angle(tokens.token[4]));
    put_field(record + airport_com, airport_frequency_field, bits_of(parse_hex(tokens.token[5])));
    put_field(record + airport_nav_1, airport_frequency_field, bits_of(parse_hex(tokens.token[6])));
    put_field(record + airport_course_1, airport_course_field,
              bits_of(parse_integer(tokens.token[7])));
    put_field(record + airport_nav_2, airport_frequency_field, bits_of(parse_hex(tokens.token[8])));
    put_field(record + airport_course_2, airport_course_field,
              bits_of(parse_integer(tokens.token[9])));
    fill_text_field(record + airport_name, tokens.token[10], airport_name_width,
                    TextFieldKind::name_field);
    section_append(run.sections, run.diagnostics, airport_section, record, airport_size);
}
