// VOR and ILS: radio stations filed by NAV channel. Channel n (0..199) stands for
// 108.00 + 0.05 n MHz and holds its records in section 25 + n; the frequency itself
// is not stored in the record.
#include "base/always_inline.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "directives/handlers.h"
#include "fields/decimal_scan.h"
#include "fields/numeric_fields.h"
#include "fields/real_text.h"
#include "fields/text_fields.h"
#include "format/nav_records.h"
#include "format/record_bytes.h"
#include "image/section_store.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

consteval int vor_token(const char* name) {
    return parameter_token(Directive::vor, name);
}
consteval int ils_token(const char* name) {
    return parameter_token(Directive::ils, name);
}

// The fields that a VOR and an ILS record share.
template <class Line>
VESKAR_ALWAYS_INLINE void fill_station(const Line& line, std::uint8_t* record, std::uint8_t type) {
    put_u8(record + station_type, type);
    put_field(record + station_range, station_range_field,
              bits_of(integer_at(line, vor_token("range"))));
    put_u16(record + station_variation, angle_at(line, vor_token("var")));
    put_field(record + station_flags, station_flags_field,
              bits_of(integer_at(line, vor_token("flags"))));
    put_coord24(record + station_latitude, latitude_at(line, vor_token("lat")));
    put_coord24(record + station_longitude, longitude_at(line, vor_token("lon")));
    put_field(record + station_elevation, station_elevation_field,
              bits_of(integer_at(line, vor_token("elev"))));
    fill_text_field(record + station_ident, token_at(line, vor_token("ident")), station_ident_width,
                    TextFieldKind::ident_field);
    fill_text_field(record + station_name, token_at(line, vor_token("name")), station_name_width,
                    TextFieldKind::name_field);
}

// The channel as the trace line shows it: the product truncated toward zero, held to
// the 32-bit range when it lies beyond it.
int shown_channel(double product) {
    if (std::isnan(product)) return 0;
    if (product >= 2147483647.0) return 2147483647;
    if (product <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(product);
}

// The channel as text: a channel of two or three digits written straight from a
// table, any other number by the library.
VESKAR_ALWAYS_INLINE char* write_channel(char* out, char* out_end, int channel) {
    if (channel < 10 || channel >= 200) return std::to_chars(out, out_end, channel).ptr;
    if (channel >= 100) {
        *out++ = '1';
        channel -= 100;
    }
    std::memcpy(out, digit_pairs + 2 * channel, 2);
    return out + 2;
}

// Prints the trace line "NAV %lf = %d\n", built in place in the console's buffer, and
// gives the channel the station is filed under, or -1 when it is dropped, which is
// reported. A short frequency is written as its digits stand; any other is formatted
// from its value. A frequency that does not begin with a number is reported too, so
// that the station is not lost without a word.
VESKAR_ALWAYS_INLINE int station_channel(Diagnostics& diagnostics, const char* frequency_token) {
    constexpr std::size_t longest = real_text_capacity + 32;
    const char* text = skip_c_space(frequency_token);
    char* const line = console_room(diagnostics.console, longest);
    std::memcpy(line, "NAV ", 4);
    double frequency = 0.0;
    int length = format_short_decimal(line + 4, text, &frequency);
    if (length == 0) [[unlikely]] {
        if (scan_any_decimal(text, ExponentLetters::e_only, &frequency) == nullptr) {
            script_error_at(diagnostics, frequency_token, "Frequency out of range");
            return -1;
        }
        length = format_fixed(line + 4, frequency, 6, 0);
    }
    const double product = nav_channel_product(frequency);
    const bool on_a_channel = on_nav_channel(product);
    const int channel = on_a_channel ? static_cast<int>(product) : shown_channel(product);
    char* p = line + 4 + length;
    std::memcpy(p, " = ", 3);
    p = write_channel(p + 3, line + longest - 1, channel);
    *p++ = '\n';
    console_wrote_trace(diagnostics.console, static_cast<std::size_t>(p - line));
    if (!on_a_channel) {
        script_error_at(diagnostics, frequency_token, "Frequency out of range");
        return -1;
    }
    return channel;
}

// The glide-slope field's bits: through the run's cache in a plain compile, as the
// checks found them when they read the line.
std::uint16_t glide_slope_bits(const TokenTable& line, CompileState& run) {
    const double degrees = real_at(line, ils_token("slope"));
    return glide_slope_of(run.directives.glide_slope, degrees).value;
}
std::uint16_t glide_slope_bits(const CheckedLine& line, CompileState&) {
    return static_cast<std::uint16_t>(line.readings.of[ils_token("slope")].value);
}

// The channel section a station went into, for the checks' gathering to read: only a
// checked line has it kept.
void note_station_section(const TokenTable&, CompileState&, int) {}
void note_station_section(const CheckedLine&, CompileState& run, int section) {
    run.gathered.station_section = section;
}

} // namespace

template <class Line>
void handle_vor(const Line& line, CompileState& run) {
    std::uint8_t record[vor_size] = {};
    fill_station(line, record, vor_record_type);
    const int channel = station_channel(run.diagnostics, token_at(line, vor_token("freq")));
    if (channel < 0) return;
    section_append(run.sections, run.diagnostics, channel_section(channel), record, vor_size);
    note_station_section(line, run, channel_section(channel));
}

template <class Line>
void handle_ils(const Line& line, CompileState& run) {
    std::uint8_t record[ils_size] = {};
    fill_station(line, record, ils_record_type);
    put_u16(record + ils_course, angle_at(line, ils_token("course")));
    std::memcpy(record + ils_position_copy, record + station_position_first,
                station_position_bytes);
    put_field(record + ils_glide_slope, ils_glide_slope_field, glide_slope_bits(line, run));
    const int channel = station_channel(run.diagnostics, token_at(line, ils_token("freq")));
    if (channel < 0) return;
    section_append(run.sections, run.diagnostics, channel_section(channel), record, ils_size);
    note_station_section(line, run, channel_section(channel));
}

template void handle_vor(const TokenTable&, CompileState&);
template void handle_vor(const CheckedLine&, CompileState&);
template void handle_ils(const TokenTable&, CompileState&);
template void handle_ils(const CheckedLine&, CompileState&);
