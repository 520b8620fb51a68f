// SYNTH and BLOCK: the synthetic-scenery sections 1..6. A section holds all its
// entry headers first, then a zero byte, then one block list per entry (each ended by
// a zero byte):
//
//   [SynthHeader x k] 00 [BlockRecord ...] 00 [BlockRecord ...] 00 ...
//
// so a SYNTH for a section that has entries already inserts its header behind the
// others and moves everything after it, correcting the earlier headers' offsets.
#include "format/synth_records.h"

#include "base/diagnostics.h"
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/numeric_fields.h"
#include "format/record_bytes.h"
#include "image/section_store.h"

#include <cstring>

namespace {

constexpr std::uint8_t zero_byte[1] = {0};

// Inserts a new entry's header behind the section's existing headers.
void insert_synth_header(CompileState& run, int section, std::uint8_t* header) {
    section_append(run.sections, run.diagnostics, section, zero_byte,
                   1); // ends the latest entry's block list
    if (!section_reserve(run.sections, run.diagnostics, section, synth_header_size)) return;
    SectionBuffer& buffer = run.sections.table[section];
    std::uint8_t* data = buffer.data;
    int p = 0;
    while (p < buffer.length && data[p] != 0) {
        put_u32(data + p + synth_data_offset,
                get_u32(data + p + synth_data_offset) + synth_header_size);
        p += synth_header_size;
    }
    std::memmove(data + p + synth_header_size, data + p,
                 static_cast<std::size_t>(buffer.length - p));
    buffer.length = static_cast<std::uint16_t>(buffer.length + synth_header_size);
    put_u32(header + synth_data_offset, buffer.length);
    std::memcpy(data + p, header, synth_header_size);
}

consteval int synth_token(const char* name) {
    return parameter_token(Directive::synth, name);
}
consteval int block_token(const char* name) {
    return parameter_token(Directive::block, name);
}

} // namespace

template <class Line>
void handle_synth(const Line& line, CompileState& run) {
    const std::int32_t section =
        signed_in(synth_level_field, bits_of(integer_at(line, synth_token("level"))));
    if (section < first_synth_section || section > last_synth_section) {
        script_error_at(run.diagnostics, token_at(line, synth_token("level")),
                        "Synth section number must be 1..6");
        return;
    }
    run.directives.current_synth_section = section;
    std::uint8_t header[synth_header_size] = {};
    put_u8(header + synth_type, synth_record_type);
    put_field(header + synth_value, synth_value_field,
              bits_of(integer_at(line, synth_token("row"))));
    if (!section_in_use(run.sections, section)) {
        put_u32(header + synth_data_offset, synth_header_size + 1);
        section_append(run.sections, run.diagnostics, section, header, synth_header_size);
        section_append(run.sections, run.diagnostics, section, zero_byte, 1);
        return;
    }
    insert_synth_header(run, section, header);
}

template <class Line>
void handle_block(const Line& line, CompileState& run) {
    std::uint8_t record[block_size] = {};
    put_u8(record + block_type, block_record_type);
    put_field(record + block_column, block_column_field,
              bits_of(integer_at(line, block_token("column"))));
    put_field(record + block_seed_low, block_seed_field,
              bits_of(hex_at(line, block_token("seed_low"))));
    put_field(record + block_seed_high, block_seed_field,
              bits_of(hex_at(line, block_token("seed_high"))));
    put_field(record + block_class, block_class_field, bits_of(hex_at(line, block_token("class"))));
    put_field(record + block_altitude, block_altitude_field,
              bits_of(integer_at(line, block_token("altitude"))));
    // Such a block would belong to no entry; it goes to the section that is never
    // written, and the user is told.
    if (run.directives.current_synth_section == 0)
        script_error_at(run.diagnostics, token_at(line, 0), "BLOCK needs a SYNTH line before it");
    section_append(run.sections, run.diagnostics, run.directives.current_synth_section, record,
                   block_size);
}

template void handle_synth(const TokenTable&, CompileState&);
template void handle_synth(const CheckedLine&, CompileState&);
template void handle_block(const TokenTable&, CompileState&);
template void handle_block(const CheckedLine&, CompileState&);
