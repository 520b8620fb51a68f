// SCENERY sets the bounds in the file header; LAT_RANGE sets the latitude band of the
// range prefix written ahead of every NAV channel block and prefixed section. Both
// only store: the last line of each kind applies to the whole file.
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/numeric_fields.h"
#include "format/record_bytes.h"
#include "image/scenery_writer.h"

namespace {
consteval int scenery_token(const char* name) {
    return parameter_token(Directive::scenery, name);
}
consteval int lat_range_token(const char* name) {
    return parameter_token(Directive::lat_range, name);
}
} // namespace

template <class Line>
void handle_scenery(const Line& line, CompileState& run) {
    std::uint8_t* header = run.header.scenery.bytes;
    put_field(header + header_scenery_word, header_scenery_word_field,
              bits_of(hex_at(line, scenery_token("world"))));
    put_u32(header + header_latitude_1,
            bits_of(metre_form(latitude_at(line, scenery_token("north")))));
    put_u32(header + header_latitude_2,
            bits_of(metre_form(latitude_at(line, scenery_token("south")))));
    put_u32(header + header_longitude_1, bits_of(longitude_at(line, scenery_token("east"))));
    put_u32(header + header_longitude_2, bits_of(longitude_at(line, scenery_token("west"))));
}

template <class Line>
void handle_lat_range(const Line& line, CompileState& run) {
    std::uint8_t* prefix = run.header.range_prefix.bytes;
    put_u8(prefix + prefix_record_type, range_record_type);
    put_u16(prefix + prefix_latitude_high_1,
            high_word_form(latitude_at(line, lat_range_token("south"))));
    put_u16(prefix + prefix_latitude_high_2,
            high_word_form(latitude_at(line, lat_range_token("north"))));
    put_u32(prefix + prefix_data_offset, prefix_size);
}

template void handle_scenery(const TokenTable&, CompileState&);
template void handle_scenery(const CheckedLine&, CompileState&);
template void handle_lat_range(const TokenTable&, CompileState&);
template void handle_lat_range(const CheckedLine&, CompileState&);
