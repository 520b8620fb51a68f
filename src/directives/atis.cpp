// ATIS: one variable-length record per broadcast in section 13: a 16-byte head, the
// coded message and a zero byte. In the message "_" is a blank and "%A".."%Z" (either
// case) stand for the code bytes (atis_record.h).
#include "base/diagnostics.h"
#include "base/tokens.h"
#include "directives/handlers.h"
#include "fields/numeric_fields.h"
#include "fields/text_fields.h"
#include "format/atis_record.h"
#include "format/record_bytes.h"
#include "image/section_store.h"

namespace {

// The digits at the frequency's places, packed. A shorter token gives 0 for every place
// at or behind its end, which is never read past.
std::uint32_t packed_frequency(const char* token) {
    std::uint32_t packed = 0;
    bool ended = false;
    for (int position = 0; position < atis_frequency_text_length; ++position) {
        ended = ended || token[position] == '\0';
        if (!is_atis_frequency_place(position)) continue;
        const int digit = ended ? 0 : digit_value(token[position]);
        packed = (packed << 4) | static_cast<std::uint32_t>(digit);
    }
    return packed;
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Codes the message into out; gives its length. Stops at the first fault, which is
// reported; what was coded up to it stays.
int code_message(Diagnostics& diagnostics, char* text, std::uint8_t* out) {
    translate_chars(text, "_", " ");
    int length = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (length == atis_message_limit) {
            script_error_at(diagnostics, p, "Too many characters in ATIS message");
            break;
        }
        if (*p != '%') {
            out[length++] = static_cast<std::uint8_t>(*p);
            continue;
        }
        if (!is_letter(p[1])) {
            script_error_at(diagnostics, p, "Illegal ATIS format");
            break;
        }
        const char letter = p[1] >= 'a' ? static_cast<char>(p[1] - 32) : p[1];
        out[length++] = atis_code_of_letter(letter);
        ++p;
    }
    return length;
}

consteval int atis_token(const char* name) {
    return parameter_token(Directive::atis, name);
}

} // namespace

template <class Line>
void handle_atis(const Line& line, CompileState& run) {
    std::uint8_t record[atis_head_size + atis_message_limit + 1] = {};
    put_u8(record + atis_type, atis_record_type);
    put_u16(record + atis_frequency, packed_frequency(token_at(line, atis_token("freq"))));
    put_coord24(record + atis_latitude, latitude_at(line, atis_token("lat")));
    put_coord24(record + atis_longitude, longitude_at(line, atis_token("lon")));
    const std::int32_t taken =
        signed_in(atis_taken_field, bits_of(integer_at(line, atis_token("p1"))));
    put_field(record + atis_half, atis_half_field, bits_of(atis_half_of(taken)));
    for (int k = 0; k < 4; ++k)
        put_field(record + atis_small_1 + k, atis_small_field,
                  bits_of(integer_at(line, atis_token("p5") + k)));
    const int message_length =
        code_message(run.diagnostics, token_at(line, atis_token("message")), record + atis_message);
    const int size = atis_record_size(message_length);
    put_u16(record + atis_length, static_cast<std::uint32_t>(size));
    section_append(run.sections, run.diagnostics, atis_section, record, size);
}

template void handle_atis(const TokenTable&, CompileState&);
template void handle_atis(const CheckedLine&, CompileState&);
