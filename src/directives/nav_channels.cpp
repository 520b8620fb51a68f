// VOR and ILS: radio stations filed by NAV channel. Channel n (0..199) stands for
// 108.00 + 0.05 n MHz and holds its records in section 25 + n; the frequency itself
// is not stored in the record.
#include "directives/nav_channels.h"
#include "driver/console.h"
#include "driver/diagnostics.h"
#include "driver/tokens.h"
#include "fields/coordinates.h"
#include "fields/decimal_scan.h"
#include "fields/numeric_fields.h"
#include "fields/real_text.h"
#include "fields/sine.h"
#include "fields/text_fields.h"
#include "image/record_bytes.h"
#include "image/scenery_writer.h"
#include "image/section_store.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void fill_station(const TokenTable& tokens, std::uint8_t* record, std::uint8_t type) {
    char* const* token = tokens.token;
    put_u8(record + station_type, type);
    put_u8(record + station_range, bits_of(parse_integer(token[1])));
    put_u16(record + station_variation, parse_angle(token[5]));
    put_u8(record + station_flags, bits_of(parse_integer(token[7])));
    put_coord24(record + station_latitude, parse_latitude(token[2]));
    put_coord24(record + station_longitude, parse_longitude(token[3]));
    put_u16(record + station_elevation, bits_of(parse_integer(token[4])));
    fill_text_field(record + station_ident, token[8], 5, TextFieldKind::ident_field);
    fill_text_field(record + station_name, token[9], 24, TextFieldKind::name_field);
}

// The channel as the trace line shows it: the product truncated toward zero, held to
// the 32-bit range when it lies beyond it.
int shown_channel(double product) {
    if (std::isnan(product)) return 0;
    if (product >= 2147483647.0) return 2147483647;
    if (product <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(product);
}

// "NAV %lf = %d\n", built by hand: the line is printed for every station.
int build_trace_line(char* line, std::size_t room, double frequency, double product) {
    std::memcpy(line, "NAV ", 4);
    int used = 4 + format_fixed(line + 4, frequency, 6, 0);
    std::memcpy(line + used, " = ", 3);
    used += 3;
    used = static_cast<int>(
        std::to_chars(line + used, line + room - 1, shown_channel(product)).ptr - line);
    line[used++] = '\n';
    return used;
}

constexpr std::size_t longest_trace_line = real_text_capacity + 32;

// The frequency, its channel and, when it is short (as nearly always), the trace
// line. A frequency that does not begin with a number gives none of them.
void prepare_channel(const char* frequency_token, PreparedStation* station) {
    station->frequency_read = scan_decimal(skip_c_space(frequency_token), ExponentLetters::e_only,
                                           &station->frequency) != nullptr;
    if (!station->frequency_read) return;
    station->channel_product = (station->frequency - channel_base_mhz) * 20.0;
    station->trace_length = 0;
    // At most 12 characters with the decimals, and a channel of at most 7.
    if (std::fabs(station->frequency) < 1e4)
        station->trace_length = static_cast<std::uint8_t>(
            build_trace_line(station->trace_line, sizeof station->trace_line, station->frequency,
                             station->channel_product));
}

} // namespace

void prepare_vor(const TokenTable& tokens, PreparedStation* station) {
    std::memset(station->record, 0, vor_size);
    station->length = vor_size;
    fill_station(tokens, station->record, 4);
    prepare_channel(tokens.token[6], station);
}

std::uint16_t glide_slope_value(double degrees) {
    return static_cast<std::uint16_t>(
        truncate_real(sine(degrees * glide_slope_degree) * glide_slope_scale));
}

void prepare_ils(const TokenTable& tokens, PreparedStation* station) {
    std::uint8_t* record = station->record;
    std::memset(record, 0, ils_size);
    station->length = ils_size;
    fill_station(tokens, record, 5);
    put_u16(record + ils_course, parse_angle(tokens.token[10]));
    std::memcpy(record + ils_position_copy, record + station_position_first,
                station_position_bytes);
    put_u16(record + ils_glide_slope, glide_slope_value(parse_real(tokens.token[11])));
    prepare_channel(tokens.token[6], station);
}

// A frequency that does not begin with a number files nothing; it is reported, so
// that the station is not lost without a word. Otherwise the trace line is printed
// and the record filed under its channel.
void file_station(const PreparedStation& station) {
    if (!station.frequency_read) {
        script_error("Frequency out of range");
        return;
    }
    if (station.trace_length > 0) {
        console_write(station.trace_line, static_cast<std::size_t>(station.trace_length));
    } else {
        char line[longest_trace_line];
        const int length =
            build_trace_line(line, sizeof line, station.frequency, station.channel_product);
        console_write(line, static_cast<std::size_t>(length));
    }
    // The test is made on the product itself, so that no far-off frequency can wrap
    // round onto a channel.
    const double product = station.channel_product;
    if (!(product > -1.0 && product < nav_channel_count)) {
        script_error("Frequency out of range");
        return;
    }
    section_append(nav_first_section + shown_channel(product), station.record, station.length);
}
