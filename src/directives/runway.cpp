// RUNWAY: one 88-byte block of five records in section 9: a position record, two
// constant records, the RunwayRecord and a closing constant record.
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/numeric_fields.h"
#include "format/record_bytes.h"
#include "format/runway_block.h"
#include "image/section_store.h"

namespace {

// The first three character positions of the token; a position at or behind its end
// gives 0, and nothing behind the terminator is read.
void put_digit_triple(std::uint8_t* at, const char* token) {
    // The bytes are written in place, and the caller hands over a zeroed record: for a
    // two-character token the loop stops at the terminator and the third byte keeps its 0.
    for (int i = 0; i < 3; ++i) {
        if (*token == '\0') return;
        at[i] = static_cast<std::uint8_t>(digit_value(*token++));
    }
}

// The name is looked up while compiling, so reading a parameter at run time needs no search by
// name.
consteval int runway_token(const char* name) {
    return parameter_token(Directive::runway, name);
}

// The parameters of one runway end's group, by their tokens, and the group's end sign.
struct EndGroupTokens {
    // This and the next two are token indexes into the line, not the values found there.
    int digits;
    int count;
    int angle;
    // Unlike the others this is no token index: it is handed to both offset functions, so that one
    // put_group serves both ends.
    int end_sign;
};

// The length and width have to be the values as the record stores them, because the offsets are
// worked out from them. The group has to arrive zeroed, since parts of it may be left unwritten.
template <class Line>
void put_group(std::uint8_t* group, const Line& line, const EndGroupTokens& end,
               std::int32_t length, std::int32_t width) {
    put_digit_triple(group + group_digits, token_at(line, end.digits));
    const std::uint32_t count = bits_of(integer_at(line, end.count));
    put_field(group + group_count, group_count_field, count);
    // Without a stored VASI the angle, both offsets and the constant keep the zeros of the record.
    if (!stores_vasi(count)) return;
    put_u16(group + group_angle, angle_at(line, end.angle));
    put_u16(group + group_side, bits_of(vasi_side_offset(width, end.end_sign)));
    put_u16(group + group_along, bits_of(vasi_along_offset(length, end.end_sign)));
    put_u16(group + group_constant_30, group_constant);
}

} // namespace

// The five appends run in the order the records have in the block, so moving one changes the
// layout. Position and runway record share one converted latitude and longitude and therefore
// agree exactly.
template <class Line>
void handle_runway(const Line& line, CompileState& run) {
    const std::uint32_t latitude = bits_of(metre_form(latitude_at(line, runway_token("lat"))));
    const std::uint32_t longitude = bits_of(longitude_at(line, runway_token("lon")));
    std::uint8_t position[position_size] = {};
    put_u8(position + position_type, runway_position_record_type);
    put_u32(position + position_latitude, latitude);
    put_u32(position + position_longitude, longitude);
    put_field(position + position_power, position_power_field,
              bits_of(integer_at(line, runway_token("power"))));
    // The size of the whole block is stored in its first record, before the other four are
    // appended; a record added or resized below has to be matched in this constant.
    put_u16(position + position_block, runway_block_size);
    section_append(run.sections, run.diagnostics, runway_section, position, position_size);
    section_append(run.sections, run.diagnostics, runway_section, runway_header_record,
                   sizeof runway_header_record);
    section_append(run.sections, run.diagnostics, runway_section, runway_length_record,
                   sizeof runway_length_record);

    // Zeroed because put_digit_triple and put_group leave bytes unwritten for short tokens and
    // absent VASI.
    std::uint8_t runway[runway_size] = {};
    put_u8(runway + runway_type, runway_record_type);
    put_u32(runway + runway_latitude, latitude);
    put_u32(runway + runway_longitude, longitude);
    // The elevation is taken as its field can hold it, so that the sign word below is derived from
    // the stored value and not from a larger number on the line.
    const std::int32_t elevation =
        signed_in(runway_elevation_field, bits_of(integer_at(line, runway_token("elev"))));
    put_field(runway + runway_elevation, runway_elevation_field, bits_of(elevation));
    put_u16(runway + runway_elevation_sign, runway_elevation_sign_word(elevation));
    put_u16(runway + runway_heading, angle_at(line, runway_token("heading")));
    // Length and width go through their fields first for the same reason: the VASI offsets must
    // fit the runway that is stored.
    const std::int32_t length =
        signed_in(runway_length_field, bits_of(integer_at(line, runway_token("length"))));
    const std::int32_t width =
        signed_in(runway_width_field, bits_of(integer_at(line, runway_token("width"))));
    put_field(runway + runway_length, runway_length_field, bits_of(length));
    put_field(runway + runway_width, runway_width_field, bits_of(width));
    put_field(runway + runway_markings, runway_markings_field,
              bits_of(hex_at(line, runway_token("marks"))));
    put_field(runway + runway_ident, runway_ident_field,
              bits_of(integer_at(line, runway_token("ident"))));
    put_field(runway + runway_surface, runway_surface_field,
              bits_of(integer_at(line, runway_token("surface"))));
    put_field(runway + runway_lights, runway_lights_field,
              bits_of(integer_at(line, runway_token("lights"))));
    // Each end has its own three tokens and sign, while length and width are common to both.
    put_group(runway + runway_groups[0], line,
              EndGroupTokens{runway_token("end1"), runway_token("vasi1"), runway_token("angle1"),
                             group_end_sign[0]},
              length, width);
    put_group(runway + runway_groups[1], line,
              EndGroupTokens{runway_token("end2"), runway_token("vasi2"), runway_token("angle2"),
                             group_end_sign[1]},
              length, width);
    section_append(run.sections, run.diagnostics, runway_section, runway, runway_size);
    section_append(run.sections, run.diagnostics, runway_section, runway_closing_record,
                   sizeof runway_closing_record);
}

// The template's body is visible only here, so each line type that callers use needs its
// instantiation; a new one has to be added to this list.
template void handle_runway(const TokenTable&, CompileState&);
template void handle_runway(const CheckedLine&, CompileState&);
