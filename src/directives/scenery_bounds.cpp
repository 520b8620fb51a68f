// SCENERY sets the bounds in the file header; LAT_RANGE sets the latitude band of the
// range prefix written ahead of every NAV channel block and prefixed section. Both
// only store: the last line of each kind applies to the whole file.
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "format/record_bytes.h"
#include "image/scenery_writer.h"

void handle_scenery(const TokenTable& tokens, CompileState& run) {
    std::uint8_t* header = run.header.scenery.bytes;
    put_field(header + header_scenery_word, header_scenery_word_field,
              bits_of(parse_hex(tokens.token[1])));
    put_u32(header + header_latitude_1, bits_of(metre_form(parse_latitude(tokens.token[2]))));
    put_u32(header + header_latitude_2, bits_of(metre_form(parse_latitude(tokens.token[3]))));
    put_u32(header + header_longitude_1, bits_of(parse_longitude(tokens.token[4])));
    put_u32(header + header_longitude_2, bits_of(parse_longitude(tokens.token[5])));
}

void handle_lat_range(const TokenTable& tokens, CompileState& run) {
    std::uint8_t* prefix = run.header.range_prefix.bytes;
    put_u8(prefix + prefix_record_type, range_record_type);
    put_u16(prefix + prefix_latitude_high_1, high_word_form(parse_latitude(tokens.token[1])));
    put_u16(prefix + prefix_latitude_high_2, high_word_form(parse_latitude(tokens.token[2])));
    put_u32(prefix + prefix_data_offset, prefix_size);
}
