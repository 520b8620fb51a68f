// LOC_AREA and LOC_AIRPORT: area and airport records, interleaved in section 11 in
// script order.
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/numeric_fields.h"
#include "fields/text_fields.h"
#include "format/airport_records.h"
#include "format/record_bytes.h"
#include "image/section_store.h"

namespace {
// The name is looked up while compiling, so the handler carries a plain token index and searches
// nothing at run time. Indexes count from 1 for parameters, because token 0 is the keyword.
consteval int area_token(const char* name) {
    return parameter_token(Directive::area, name);
}
consteval int airport_token(const char* name) {
    return parameter_token(Directive::airport, name);
}
} // namespace

template <class Line>
void handle_loc_area(const Line& line, CompileState& run) {
    // Starts as zeros, so a byte that no line below writes goes into the section as 0 and not as
    // stack rubbish.
    std::uint8_t record[area_size] = {};
    put_u8(record + area_type, area_record_type);
    put_u16(record + area_constant_28, area_constant);
    put_u16(record + area_length, area_size);
    fill_text_field(record + area_name, token_at(line, area_token("name")), area_name_width,
                    TextFieldKind::name_field);
    section_append(run.sections, run.diagnostics, airport_section, record, area_size);
}

// Written once for both kinds of line: the overloads of latitude_at, hex_at and the rest convert
// the token of a TokenTable or take the finished reading of a CheckedLine. The name comes from the
// token text in either case.
template <class Line>
void handle_loc_airport(const Line& line, CompileState& run) {
    std::uint8_t record[airport_size] = {};
    put_u8(record + airport_type, airport_record_type);
    put_u16(record + airport_length, airport_size);
    put_u32(record + airport_latitude, bits_of(latitude_at(line, airport_token("lat"))));
    put_u32(record + airport_longitude, bits_of(longitude_at(line, airport_token("lon"))));
    // Scaled first and cut afterwards; cutting the token's value first would lose its fraction
    // before the scale could use it.
    put_u32(record + airport_altitude,
            bits_of(truncate_real(real_at(line, airport_token("alt")) * airport_altitude_scale)));
    put_u16(record + airport_heading, angle_at(line, airport_token("heading")));
    // Frequencies are read as hexadecimal, so each digit fills four bits: the digits 1234 give
    // 0x1234. The courses between them are decimal integers.
    put_field(record + airport_com, airport_frequency_field,
              bits_of(hex_at(line, airport_token("com"))));
    put_field(record + airport_nav_1, airport_frequency_field,
              bits_of(hex_at(line, airport_token("nav1"))));
    put_field(record + airport_course_1, airport_course_field,
              bits_of(integer_at(line, airport_token("course1"))));
    put_field(record + airport_nav_2, airport_frequency_field,
              bits_of(hex_at(line, airport_token("nav2"))));
    put_field(record + airport_course_2, airport_course_field,
              bits_of(integer_at(line, airport_token("course2"))));
    fill_text_field(record + airport_name, token_at(line, airport_token("name")),
                    airport_name_width, TextFieldKind::name_field);
    section_append(run.sections, run.diagnostics, airport_section, record, airport_size);
}

// The template bodies stand in this file, so both kinds of line must be instantiated here for
// other files to link against them.
template void handle_loc_area(const TokenTable&, CompileState&);
template void handle_loc_area(const CheckedLine&, CompileState&);
template void handle_loc_airport(const TokenTable&, CompileState&);
template void handle_loc_airport(const CheckedLine&, CompileState&);
