// RUNWAY: one 88-byte block of five records in section 9: a position record, two
// constant records, the RunwayRecord and a closing constant record.
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "format/record_bytes.h"
#include "format/runway_block.h"
#include "image/section_store.h"

namespace {

// The first three character positions of the token; a position at or behind its end
// gives 0, and nothing behind the terminator is read.
void put_digit_triple(std::uint8_t* at, const char* token) {
    for (int i = 0; i < 3; ++i) {
        if (*token == '\0') return;
        at[i] = static_cast<std::uint8_t>(digit_value(*token++));
    }
}

// The tokens of one runway end's group, and the group's end sign.
struct RunwayEndTokens {
    const char* digits;
    const char* count;
    const char* angle;
    int end_sign;
};

void put_group(std::uint8_t* group, const RunwayEndTokens& end, std::int32_t length,
               std::int32_t width) {
    put_digit_triple(group + group_digits, end.digits);
    const std::uint32_t count = bits_of(parse_integer(end.count));
    put_field(group + group_count, group_count_field, count);
    if (!stores_vasi(count)) return;
    put_u16(group + group_angle, parse_angle(end.angle));
    put_u16(group + group_side, bits_of(vasi_side_offset(width, end.end_sign)));
    put_u16(group + group_along, bits_of(vasi_along_offset(length, end.end_sign)));
    put_u16(group + group_constant_30, group_constant);
}

} // namespace

void handle_runway(const TokenTable& tokens, CompileState& run) {
    const std::uint32_t latitude = bits_of(metre_form(parse_latitude(tokens.token[2])));
    const std::uint32_t longitude = bits_of(parse_longitude(tokens.token[3]));
    std::uint8_t position[position_size] = {};
    put_u8(position + position_type, runway_position_record_type);
    put_u32(position + position_latitude, latitude);
    put_u32(position + position_longitude, longitude);
    put_field(position + position_power, position_power_field,
              bits_of(parse_integer(tokens.token[1])));
    put_u16(position + position_block, runway_block_size);
    section_append(run.sections, run.diagnostics, runway_section, position, position_size);
    section_append(run.sections, run.diagnostics, runway_section, runway_header_record,
                   sizeof runway_header_record);
    section_append(run.sections, run.diagnostics, runway_section, runway_length_record,
                   sizeof runway_length_record);

    std::uint8_t runway[runway_size] = {};
    put_u8(runway + runway_type, runway_record_type);
    put_u32(runway + runway_latitude, latitude);
    put_u32(runway + runway_longitude, longitude);
    const std::int32_t elevation =
        signed_in(runway_elevation_field, bits_of(parse_integer(tokens.token[4])));
    put_field(runway + runway_elevation, runway_elevation_field, bits_of(elevation));
    put_u16(runway + runway_elevation_sign, runway_elevation_sign_word(elevation));
    put_u16(runway + runway_heading, parse_angle(tokens.token[5]));
    const std::int32_t length =
        signed_in(runway_length_field, bits_of(parse_integer(tokens.token[6])));
    const std::int32_t width =
        signed_in(runway_width_field, bits_of(parse_integer(tokens.token[7])));
    put_field(runway + runway_length, runway_length_field, bits_of(length));
    put_field(runway + runway_width, runway_width_field, bits_of(width));
    put_field(runway + runway_markings, runway_markings_field, bits_of(parse_hex(tokens.token[8])));
    put_field(runway + runway_ident, runway_ident_field, bits_of(parse_integer(tokens.token[9])));
    put_field(runway + runway_surface, runway_surface_field,
              bits_of(parse_integer(tokens.token[10])));
    put_field(runway + runway_lights, runway_lights_field,
              bits_of(parse_integer(tokens.token[11])));
    put_group(
        runway + runway_groups[0],
        RunwayEndTokens{tokens.token[12], tokens.token[14], tokens.token[15], group_end_sign[0]},
        length, width);
    put_group(
        runway + runway_groups[1],
        RunwayEndTokens{tokens.token[13], tokens.token[16], tokens.token[17], group_end_sign[1]},
        length, width);
    section_append(run.sections, run.diagnostics, runway_section, runway, runway_size);
    section_append(run.sections, run.diagnostics, runway_section, runway_closing_record,
                   sizeof runway_closing_record);
}
