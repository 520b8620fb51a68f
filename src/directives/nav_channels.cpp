// VOR and ILS: radio stations filed by NAV channel. Channel n (0..199) stands for
// 108.00 + 0.05 n MHz and holds its records in section 25 + n; the frequency itself
// is not stored in the record.
#include "directives/nav_channels.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "directives/handlers.h"
#include "fields/coordinates.h"
#include "fields/decimal_scan.h"
#include "fields/numeric_fields.h"
#include "fields/real_text.h"
#include "fields/sine.h"
#include "fields/text_fields.h"
#include "image/record_bytes.h"
#include "image/section_store.h"

#include <charconv>
#include <cmath>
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

// "NAV %lf = %d\n", built by hand: the line is printed for every station. A short
// frequency (as nearly all are) is written straight from its digits.
void print_trace_line(const ShortDecimal* digits, bool negative, double frequency, double product) {
    char line[real_text_capacity + 32];
    std::memcpy(line, "NAV ", 4);
    int used = 4;
    const int short_length =
        digits != nullptr ? format_short_decimal(line + used, *digits, negative, 6) : 0;
    used += short_length > 0 ? short_length : format_fixed(line + used, frequency, 6, 0);
    std::memcpy(line + used, " = ", 3);
    used += 3;
    used = static_cast<int>(
        std::to_chars(line + used, line + sizeof line - 1, shown_channel(product)).ptr - line);
    line[used++] = '\n';
    console_write(line, static_cast<std::size_t>(used));
}

// Prints the trace line and files the record under the frequency's channel. A
// frequency that does not begin with a number files nothing; it is reported, so that
// the station is not lost without a word.
void file_station(const char* frequency_token, const std::uint8_t* record, int length) {
    const char* text = skip_c_space(frequency_token);
    const bool negative = *text == '-';
    const char* digits_at = text + (*text == '+' || *text == '-' ? 1 : 0);
    ShortDecimal digits;
    double frequency = 0.0;
    const bool short_form =
        read_short_decimal(digits_at, ExponentLetters::e_only, &digits) != nullptr;
    if (short_form) {
        frequency = negative ? -value_of(digits) : value_of(digits);
    } else if (scan_any_decimal(text, ExponentLetters::e_only, &frequency) == nullptr) {
        script_error("Frequency out of range");
        return;
    }
    const double product = (frequency - channel_base_mhz) * 20.0;
    print_trace_line(short_form ? &digits : nullptr, negative, frequency, product);
    // The test is made on the product itself, so that no far-off frequency can wrap
    // round onto a channel.
    if (!(product > -1.0 && product < nav_channel_count)) {
        script_error("Frequency out of range");
        return;
    }
    section_append(channel_section(shown_channel(product)), record, length);
}

} // namespace

// Most ILS lines of a script share one glide-slope angle, so the last value is kept.
std::uint16_t glide_slope_value(double degrees) {
    static bool known = false;
    static double last_degrees;
    static std::uint16_t last_value;
    if (!known || degrees != last_degrees) {
        last_value = static_cast<std::uint16_t>(
            truncate_real(sine(degrees * glide_slope_degree) * glide_slope_scale));
        last_degrees = degrees;
        known = true;
    }
    return last_value;
}

void handle_vor(const TokenTable& tokens) {
    std::uint8_t record[vor_size] = {};
    fill_station(tokens, record, vor_record_type);
    file_station(tokens.token[6], record, vor_size);
}

void handle_ils(const TokenTable& tokens) {
    std::uint8_t record[ils_size] = {};
    fill_station(tokens, record, ils_record_type);
    put_u16(record + ils_course, parse_angle(tokens.token[10]));
    std::memcpy(record + ils_position_copy, record + station_position_first,
                station_position_bytes);
    put_u16(record + ils_glide_slope, glide_slope_value(parse_real(tokens.token[11])));
    file_station(tokens.token[6], record, ils_size);
}
