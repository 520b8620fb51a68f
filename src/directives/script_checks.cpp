// The checks of -W. The language's table says what each parameter of a directive is
// (the conversion that reads it and the field it lands in); a parameter is looked at
// in the order unread text, then its value (position, frequency, fit in its field), and
// at most one warning is given for one token: the first finding is the one that
// explains the rest. A kind that is not wanted is skipped, so that the next one can
// still speak.
#include "directives/script_checks.h"

#include "base/always_inline.h"
#include "base/ascii.h"
#include "base/bytes.h"
#include "base/diagnostics.h"
#include "base/formatted_text.h"
#include "fields/coordinates.h"
#include "fields/decimal_scan.h"
#include "fields/numeric_fields.h"
#include "format/airport_records.h"
#include "format/atis_record.h"
#include "format/beacon_records.h"
#include "format/directive_table.h"
#include "format/nav_records.h"
#include "format/parameter_fields.h"
#include "format/record_bytes.h"
#include "format/runway_block.h"
#include "format/synth_records.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// What the checks read of a parameter: the language table's kind and noun, and the
// field the record stores it in.
struct Parameter {
    ParameterKind kind;
    const char* noun;
    int width;           // characters of a text field
    IntegerField number; // the integer field a number is stored in
    long long lowest;    // the values the integer field holds as meant
    long long highest;
};

struct DirectiveRow {
    const char* keyword;
    Directive directive;
    std::int16_t first; // its first parameter in CheckTable::parameters
    std::int16_t count;
};

// The language table's parameter lists that a keyword's row shares with an earlier
// row (ILS with VOR, MM and OM with IM) are kept once. Each parameter has a field of
// its own, so two rows share a list when their first parameters go to one field.
constexpr bool same_list(const DirectiveEntry& a, const DirectiveEntry& b) {
    return a.parameters[0].field == b.parameters[0].field;
}

constexpr int first_row_of_list(int row) {
    for (int k = 0; k < row; ++k)
        if (same_list(directive_table[k], directive_table[row])) return k;
    return row;
}

constexpr int longest_use_of_list(int row) {
    int count = 0;
    for (const DirectiveEntry& entry : directive_table)
        if (same_list(entry, directive_table[row]) && entry.parameter_count > count)
            count = entry.parameter_count;
    return count;
}

constexpr int parameters_kept() {
    int kept = 0;
    for (int row = 0; row < directive_count; ++row)
        if (first_row_of_list(row) == row) kept += longest_use_of_list(row);
    return kept;
}

// The values that an integer field holds as meant.
constexpr long long lowest_of(IntegerField field) {
    return field.sign == FieldSign::unsigned_value ? 0 : -(1ll << (field.bits - 1));
}

constexpr long long highest_of(IntegerField field) {
    return field.sign == FieldSign::signed_value ? (1ll << (field.bits - 1)) - 1
                                                 : (1ll << field.bits) - 1;
}

// A limit of an integer field; 0 for a parameter stored in none.
constexpr long long limit_of(IntegerField field, long long (*limit)(IntegerField)) {
    return field.bits == 0 ? 0 : limit(field);
}

// Built from the language table when the program is compiled, so that what the checks
// do not read of it (the documents' names, units and meanings) stays out of the program.
struct CheckTable {
    Parameter parameters[parameters_kept()];
    DirectiveRow rows[directive_count];
};

constexpr CheckTable check_table = [] {
    CheckTable table{};
    int kept = 0;
    for (int row = 0; row < directive_count; ++row) {
        const DirectiveEntry& entry = directive_table[row];
        const int first_row = first_row_of_list(row);
        int first = kept;
        if (first_row == row) {
            for (int k = 0; k < longest_use_of_list(row); ++k) {
                const ParameterEntry& parameter = entry.parameters[k];
                table.parameters[kept++] =
                    Parameter{parameter.kind,
                              parameter.noun,
                              text_width_of(parameter.field),
                              integer_field_of(parameter.field),
                              limit_of(integer_field_of(parameter.field), lowest_of),
                              limit_of(integer_field_of(parameter.field), highest_of)};
            }
        } else {
            first = table.rows[first_row].first;
        }
        table.rows[row] =
            DirectiveRow{entry.keyword, entry.directive, static_cast<std::int16_t>(first),
                         static_cast<std::int16_t>(entry.parameter_count)};
    }
    return table;
}();

// Reports the message when its kind is wanted, and says whether it was.
bool report(Diagnostics& diagnostics, WarningKind kind, const char* at,
            const std::string& message) {
    if (!warning_wanted(diagnostics, kind)) return false;
    script_warning(diagnostics, kind, at, "%s", message.c_str());
    return true;
}

// A character as a message names it: quoted when it is printable, by its code otherwise.
std::string character_named(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > ' ' && byte < 0x7F) return text_of("\"%c\"", c);
    return text_of("byte 0x%02X", byte);
}

// What a conversion made of its token, in the script's own form: the characters it
// read, or 0 when they hold no digit.
std::string read_part(const char* token, std::size_t read) {
    for (std::size_t i = 0; i < read; ++i)
        if (is_decimal_digit(token[i])) return std::string(token, read);
    return "0";
}

// A coordinate as read, without a ":" that the scan matched with no number behind it.
std::string coordinate_read(const char* token, std::size_t read) {
    while (read > 1 && (token[read - 1] == ':' || token[read - 1] == '\''))
        --read;
    return read_part(token, read);
}

// An NDB frequency: the hexadecimal digits of the whole kHz, then the point and the one
// tenths digit behind it.
TokenReading ndb_frequency_reading(const char* token) {
    const Reading khz = read_hex(token);
    std::size_t read = khz.length;
    if (token[read] == '.') {
        ++read;
        if (is_decimal_digit(token[read])) ++read;
    }
    return TokenReading{read, khz.length, khz.value, 0.0};
}

// The first characters of the token, at most limit of them.
std::size_t at_most(const char* token, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && token[length] != '\0')
        ++length;
    return length;
}

// The token read by the conversion of its kind, once; inline in the loop that reads a
// line, whose slots it fills in place.
VESKAR_ALWAYS_INLINE TokenReading read_token(ParameterKind kind, const char* token) {
    switch (kind) {
    case ParameterKind::latitude: {
        const CoordinateReading coordinate = read_latitude(token);
        return TokenReading{coordinate.position.length, 0, coordinate.units,
                            coordinate.position.degrees};
    }
    case ParameterKind::longitude: {
        const CoordinateReading coordinate = read_longitude(token);
        return TokenReading{coordinate.position.length, 0, coordinate.units,
                            coordinate.position.degrees};
    }
    case ParameterKind::integer:
    case ParameterKind::runway_number:
    case ParameterKind::section_number:
    case ParameterKind::halved: {
        const Reading number = read_integer(token);
        return TokenReading{number.length, 0, number.value, 0.0};
    }
    case ParameterKind::hex:
    case ParameterKind::packed_frequency: {
        const Reading number = read_hex(token);
        return TokenReading{number.length, 0, number.value, 0.0};
    }
    case ParameterKind::real:
    case ParameterKind::altitude:
    case ParameterKind::glide_slope:
    case ParameterKind::vasi_angle: {
        const RealReading number = read_real(token);
        return TokenReading{number.length, 0, 0, number.value};
    }
    case ParameterKind::station_frequency: {
        const RealReading frequency = read_frequency(token);
        return TokenReading{frequency.length, 0, 0, frequency.value};
    }
    case ParameterKind::ndb_frequency:
        return ndb_frequency_reading(token);
    case ParameterKind::com_frequency:
        return TokenReading{at_most(token, atis_frequency_text_length), 0, 0, 0.0};
    case ParameterKind::digits:
        return TokenReading{at_most(token, 3), 0, 0, 0.0};
    case ParameterKind::ident:
    case ParameterKind::name:
    case ParameterKind::message:
        break;
    }
    return TokenReading{std::strlen(token), 0, 0, 0.0};
}

// A parameter of a line, read: a glide slope's value is its field's bits, found through
// the cache, for the check and the handler.
VESKAR_ALWAYS_INLINE TokenReading read_parameter(ParameterKind kind, const char* token,
                                                 GlideSlopeCache& glide_slope) {
    TokenReading reading = read_token(kind, token);
    if (kind == ParameterKind::glide_slope)
        reading.value = glide_slope_of(glide_slope, reading.real).value;
    return reading;
}

bool is_hemisphere_letter(char c) {
    c = ascii_upper(c);
    return c == 'N' || c == 'S' || c == 'E' || c == 'W';
}

// How a hemisphere letter is written instead: the number itself, with a minus sign
// for a south latitude or a west longitude; empty when the letter does not belong to
// the axis or the number already has a sign.
std::string without_hemisphere(ParameterKind kind, char letter, const std::string& number) {
    if (number.empty() || number[0] == '-' || number[0] == '+') return "";
    const char c = ascii_upper(letter);
    const bool on_latitude = c == 'N' || c == 'S';
    if (on_latitude != (kind == ParameterKind::latitude)) return "";
    return c == 'S' || c == 'W' ? "-" + number : number;
}

const char* sign_rule(ParameterKind kind) {
    return kind == ParameterKind::latitude ? "south latitudes are negative"
                                           : "west longitudes are negative";
}

bool report_hemisphere(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                       std::size_t read) {
    const bool leading = read == 0;
    const char letter = leading ? token[0] : token[read];
    const std::string number = leading ? std::string(token + 1) : std::string(token, read);
    const std::string written = without_hemisphere(parameter.kind, letter, number);
    const std::string advice =
        written.empty() ? std::string(sign_rule(parameter.kind))
                        : text_of("write %s (%s)", written.c_str(), sign_rule(parameter.kind));
    const std::string message =
        leading ? text_of("%s \"%s\" is read as 0: the text from \"%c\" on is not read; %s",
                          parameter.noun, token, letter, advice.c_str())
                : text_of("%s \"%s\" is read as %s: the \"%c\" is not read; %s", parameter.noun,
                          token, number.c_str(), letter, advice.c_str());
    if (!report(diagnostics, WarningKind::unread, token + read, message)) return false;
    if (!written.empty()) diagnostic_fix(diagnostics, token, std::strlen(token), written.c_str());
    return true;
}

// A hemisphere letter in front of a coordinate that is read whole behind it, or as all
// that is left behind one.
bool has_hemisphere_letter(const Parameter& parameter, const char* token, std::size_t read) {
    if (parameter.kind != ParameterKind::latitude && parameter.kind != ParameterKind::longitude)
        return false;
    if (read == 0)
        return is_hemisphere_letter(token[0]) && token[1] != '\0' &&
               read_position(token + 1).length == std::strlen(token + 1);
    return is_hemisphere_letter(token[read]) && token[read + 1] == '\0';
}

bool takes_a_point(ParameterKind kind) {
    return kind == ParameterKind::latitude || kind == ParameterKind::longitude ||
           kind == ParameterKind::real || kind == ParameterKind::vasi_angle ||
           kind == ParameterKind::station_frequency;
}

bool report_decimal_comma(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                          std::size_t read) {
    std::string message = text_of("%s \"%s\" is read as %s: \",\" is not a decimal point",
                                  parameter.noun, token, read_part(token, read).c_str());
    std::string with_point = token;
    with_point[read] = '.';
    const bool mended = takes_a_point(parameter.kind) &&
                        read_token(parameter.kind, with_point.c_str()).length == with_point.size();
    if (mended) message += "; write " + with_point;
    if (!report(diagnostics, WarningKind::unread, token + read, message)) return false;
    if (mended) diagnostic_fix(diagnostics, token, with_point.size(), with_point.c_str());
    return true;
}

// The value a decimal or hexadecimal token means, before it is cut to its field;
// fits_in_64 is false for one too large to be held at all.
struct MeantValue {
    bool fits_in_64;
    long long value;
};

MeantValue meant_value(const char* token, std::size_t read, int base) {
    const char* first = skip_c_space(token);
    const char* const last = token + read;
    if (first >= last) return MeantValue{true, 0};
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-') ++first;
    if (base == 16 && first + 1 < last && first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))
        first += 2;
    unsigned long long magnitude = 0;
    const auto result = std::from_chars(first, last, magnitude, base);
    if (result.ec != std::errc{} || magnitude > (1ull << 62)) return MeantValue{false, 0};
    const auto value = static_cast<long long>(magnitude);
    return MeantValue{true, negative ? -value : value};
}

// The conversion's own value is the meant one when the number read is short enough
// that the conversion neither wraps (decimal) nor holds it at its limit (hexadecimal):
// at most 9 decimal or 7 hexadecimal characters.
MeantValue meant_value(const char* token, const TokenReading& reading, int base) {
    if (reading.length <= (base == 10 ? 9u : 7u)) return MeantValue{true, reading.value};
    return meant_value(token, reading.length, base);
}

// "10R": the letter is not read, and the number holds it as 64, 128 or 192. The sum is
// worked out on the meant value, which holds any number that can be written without
// overflowing; a longer one is only told what to add.
bool report_runway_letter(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                          std::size_t read) {
    const char letter = ascii_upper(token[read]);
    const int added = runway_side_value(runway_side_of_letter(letter));
    const MeantValue meant = meant_value(token, read, 10);
    if (!meant.fits_in_64)
        return report(diagnostics, WarningKind::unread, token + read,
                      text_of("%s \"%s\" is read as %s: the \"%c\" is not read; add %d for %c",
                              parameter.noun, token, std::string(token, read).c_str(), token[read],
                              added, letter));
    if (!report(diagnostics, WarningKind::unread, token + read,
                text_of("%s \"%s\" is read as %lld: the \"%c\" is not read; write %lld (%lld + "
                        "%d for %c)",
                        parameter.noun, token, meant.value, token[read], meant.value + added,
                        meant.value, added, letter)))
        return false;
    diagnostic_fix(diagnostics, token, std::strlen(token),
                   std::to_string(meant.value + added).c_str());
    return true;
}

bool is_runway_letter(char c) {
    c = ascii_upper(c);
    return c == 'L' || c == 'R' || c == 'C';
}

// The digit characters of RUNWAY: every character that is not a digit is read as 0.
bool report_non_digit(Diagnostics& diagnostics, const Parameter& parameter, const char* token) {
    for (std::size_t i = 0; i < 3 && token[i] != '\0'; ++i) {
        if (is_decimal_digit(token[i])) continue;
        std::string read;
        for (std::size_t k = 0; k < 3 && token[k] != '\0'; ++k)
            read += is_decimal_digit(token[k]) ? token[k] : '0';
        return report(diagnostics, WarningKind::unread, token + i,
                      text_of("%s \"%s\" are read as %s: %s is not a digit", parameter.noun, token,
                              read.c_str(), character_named(token[i]).c_str()));
    }
    return false;
}

bool all_zeros(const char* text) {
    for (; *text != '\0'; ++text)
        if (*text != '0') return false;
    return true;
}

// Text of the token that its conversion does not read.
bool check_unread(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                  const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::unread)) return false;
    const std::size_t read = reading.length;
    if (token[read] == '\0')
        return parameter.kind == ParameterKind::digits &&
               report_non_digit(diagnostics, parameter, token);
    const char* rest = token + read;
    switch (parameter.kind) {
    case ParameterKind::station_frequency:
        // A frequency that holds no number is an error of the handler.
        if (read == 0) return true;
        break;
    case ParameterKind::packed_frequency:
        // A decimal point here is a frequency written in MHz: the frequency check says so.
        if (*rest == '.') return false;
        break;
    case ParameterKind::com_frequency:
        // 126.850 is read as 126.85, which is what it means.
        if (all_zeros(rest)) return false;
        break;
    default:
        break;
    }
    if (has_hemisphere_letter(parameter, token, read))
        return report_hemisphere(diagnostics, parameter, token, read);
    if (read == 0)
        return report(diagnostics, WarningKind::unread, token,
                      text_of("%s \"%s\" is read as 0: it does not begin with a number",
                              parameter.noun, token));
    if (rest[0] == ',' && is_decimal_digit(rest[1]))
        return report_decimal_comma(diagnostics, parameter, token, read);
    if (parameter.kind == ParameterKind::runway_number && is_runway_letter(rest[0]) &&
        rest[1] == '\0')
        return report_runway_letter(diagnostics, parameter, token, read);
    const std::string shown =
        parameter.kind == ParameterKind::latitude || parameter.kind == ParameterKind::longitude
            ? coordinate_read(token, read)
            : read_part(token, read);
    std::string message =
        text_of("%s \"%s\" %s read as %s: the text from %s on is not read", parameter.noun, token,
                parameter.kind == ParameterKind::digits ? "are" : "is", shown.c_str(),
                character_named(*rest).c_str());
    const bool whole_number = parameter.kind == ParameterKind::integer ||
                              parameter.kind == ParameterKind::hex ||
                              parameter.kind == ParameterKind::section_number ||
                              parameter.kind == ParameterKind::runway_number;
    if (whole_number && *rest == '.') message += "; the field holds a whole number";
    if (parameter.kind == ParameterKind::ndb_frequency && is_decimal_digit(*rest))
        message += "; an NDB frequency has one decimal";
    return report(diagnostics, WarningKind::unread, rest, message);
}

// A latitude beyond 90 degrees or a longitude beyond 180. A position against the
// SCENERY bounds is judged after the last line (scenery_checks.cpp), against the
// bounds that count.
bool check_coordinate(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                      const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::range)) return false;
    const bool on_latitude = parameter.kind == ParameterKind::latitude;
    const double degrees = reading.real;
    const int limit = on_latitude ? 90 : 180;
    if (std::fabs(degrees) > limit)
        return report(diagnostics, WarningKind::range, token,
                      text_of("%s %s is beyond %d degrees: %ss run from -%d to %d", parameter.noun,
                              coordinate_read(token, reading.length).c_str(), limit, parameter.noun,
                              limit, limit));
    return false;
}

// The field's bits as the field is read: with their sign for a signed field, and for
// either reading with the sign of what was written.
long long stored_value(std::uint32_t bits_read, int bits, bool as_signed) {
    const std::uint32_t mask = (1u << bits) - 1;
    const long long value = bits_read & mask;
    const long long half = 1ll << (bits - 1);
    return as_signed && value >= half ? value - 2 * half : value;
}

// A decimal or hexadecimal value that its field of 8 or 16 bits cannot hold.
bool check_fit(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
               const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::truncated)) return false;
    const bool hexadecimal =
        parameter.kind == ParameterKind::hex || parameter.kind == ParameterKind::packed_frequency;
    const std::size_t read = reading.length;
    const MeantValue meant = meant_value(token, reading, hexadecimal ? 16 : 10);
    const IntegerField field = parameter.number;
    const int bits = field.bits;
    const long long lowest = lowest_of(field);
    const long long highest = highest_of(field);
    if (meant.fits_in_64 && meant.value >= lowest && meant.value <= highest) return false;
    const auto bits_read = static_cast<std::uint32_t>(reading.value);
    const bool negative = meant.fits_in_64 ? meant.value < 0 : token[0] == '-';
    const bool as_signed =
        field.sign == FieldSign::signed_value || (field.sign == FieldSign::either && negative);
    const long long stored = stored_value(bits_read, bits, as_signed);
    if (parameter.kind == ParameterKind::section_number &&
        (stored < first_synth_section || stored > last_synth_section))
        return false; // refused with an error of its own
    const std::string shown(token, read);
    if (hexadecimal)
        return report(diagnostics, WarningKind::truncated, token,
                      text_of("%s %s does not fit its %d-bit field (0 to %llX): it is stored as "
                              "%llX",
                              parameter.noun, shown.c_str(), bits,
                              static_cast<unsigned long long>(
                                  highest_of(IntegerField{bits, FieldSign::unsigned_value})),
                              static_cast<unsigned long long>(stored)));
    return report(diagnostics, WarningKind::truncated, token,
                  text_of("%s %s does not fit its %d-bit field (%lld to %lld): it is stored as "
                          "%lld",
                          parameter.noun, shown.c_str(), bits, lowest, highest, stored));
}

// A short number inside its field, as most are: the value read is the one meant.
bool fits_as_read(const Parameter& parameter, const TokenReading& reading) {
    const bool hexadecimal =
        parameter.kind == ParameterKind::hex || parameter.kind == ParameterKind::packed_frequency;
    return reading.length <= (hexadecimal ? 7u : 9u) && reading.value >= parameter.lowest &&
           reading.value <= parameter.highest;
}

// ATIS parameter 1 is taken as a signed 16-bit number and stored halved (toward zero):
// the values whose half its field holds, one more at each end for the halving.
bool check_halved(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                  const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::truncated)) return false;
    const std::size_t read = reading.length;
    const MeantValue meant = meant_value(token, reading, 10);
    const IntegerField field = parameter.number;
    const long long lowest = 2 * lowest_of(field) - 1;
    const long long highest = 2 * highest_of(field) + 1;
    if (meant.fits_in_64 && meant.value >= lowest && meant.value <= highest) return false;
    const std::int32_t half = atis_half_of(signed_in(atis_taken_field, bits_of(reading.value)));
    const unsigned stored = bits_of(half) & ((1u << field.bits) - 1);
    return report(diagnostics, WarningKind::truncated, token,
                  text_of("%s %s does not fit its %d-bit field once halved (%lld to %lld): it "
                          "is stored as %u",
                          parameter.noun, std::string(token, read).c_str(), field.bits, lowest,
                          highest, stored));
}

// A number as the messages show it: the shortest text that reads back as the same
// double, the same on every host.
std::string shortest_text(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// LOC_AIRPORT's altitude, kept to 1/256 m in a signed 32-bit field: the product is
// truncated toward zero, so anything short of the next whole unit beyond either end
// still fits.
bool check_altitude(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                    const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::truncated)) return false;
    const double units = reading.real * airport_altitude_scale;
    constexpr double beyond = 2147483648.0;
    if (units > -beyond - 1.0 && units < beyond) return false;
    const double stored = truncate_real(units) / airport_altitude_scale;
    return report(
        diagnostics, WarningKind::truncated, token,
        text_of("%s %s does not fit its 32-bit field of 1/%s m (%s to %s): it is stored as %s",
                parameter.noun, std::string(token, reading.length).c_str(),
                shortest_text(airport_altitude_scale).c_str(),
                shortest_text(-beyond / airport_altitude_scale).c_str(),
                shortest_text((beyond - 1.0) / airport_altitude_scale).c_str(),
                shortest_text(stored).c_str()));
}

// ILS: 131072 times the sine of the glide slope, truncated toward zero, in 16 bits of
// either sign; an angle with no sine (an infinity) is stored as 0.
bool check_glide_slope(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                       const TokenReading& reading, const GlideSlopeCache& slope) {
    if (!warning_wanted(diagnostics, WarningKind::truncated)) return false;
    const double product = slope.product;
    const IntegerField field = parameter.number;
    const double lowest = static_cast<double>(lowest_of(field));
    const double beyond = static_cast<double>(highest_of(field)) + 1.0;
    if (product > lowest - 1.0 && product < beyond) return false;
    const std::string shown(token, reading.length);
    const unsigned stored = slope.value;
    if (std::isnan(product))
        return report(diagnostics, WarningKind::truncated, token,
                      text_of("%s %s is no angle that has a sine: it is stored as %u",
                              parameter.noun, shown.c_str(), stored));
    return report(diagnostics, WarningKind::truncated, token,
                  text_of("%s %s does not fit its %d-bit field (%lld to %lld): %s times its "
                          "sine is %d, stored as %u",
                          parameter.noun, shown.c_str(), field.bits, lowest_of(field),
                          highest_of(field), shortest_text(glide_slope_scale).c_str(),
                          truncate_real(product), stored));
}

// A name or identifier longer than its field (its reading's length is the token's).
bool check_text_width(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                      const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::truncated)) return false;
    const std::size_t width = static_cast<std::size_t>(parameter.width);
    if (reading.length <= width) return false;
    return report(diagnostics, WarningKind::truncated, token + width,
                  text_of("%s \"%s\" is cut to %lu characters: \"%s\"", parameter.noun, token,
                          static_cast<unsigned long>(width), std::string(token, width).c_str()));
}

// A "!" right behind the last token starts a comment: a name or a message that goes on
// behind it is cut there.
bool check_glued_comment(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                         const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::truncated) || diagnostics.line.raw == nullptr)
        return false;
    const char* end = token + reading.length;
    const auto at = static_cast<std::size_t>(end - diagnostics.line.split_start);
    if (at >= diagnostics.line.length || diagnostics.line.raw[at] != '!') return false;
    return report(diagnostics, WarningKind::truncated, end,
                  text_of("%s \"%s\" ends at the \"!\", which starts a comment: the rest of the "
                          "line is not read",
                          parameter.noun, token));
}

// VOR and ILS: on the 0.05 MHz grid, and on a channel of their own kind. Below 112 MHz
// localizers have odd tenths (108.10, 108.15, 108.30, ...) and VORs even tenths.
bool check_station_frequency(Diagnostics& diagnostics, const Parameter& parameter,
                             Directive directive, const char* token, const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::frequency) || reading.length == 0) return false;
    const double frequency = reading.real;
    const double product = nav_channel_product(frequency);
    if (!on_nav_channel(product)) return false; // an error already
    const int channel = static_cast<int>(product);
    const int hundredths = static_cast<int>(channel_hundredths(channel));
    const std::string shown(token, reading.length);
    if (std::fabs(frequency * 100.0 - hundredths) > 1e-6)
        return report(diagnostics, WarningKind::frequency, token,
                      text_of("%s %s is off the 0.05 MHz grid: it is filed on the channel of "
                              "%d.%02d",
                              parameter.noun, shown.c_str(), hundredths / 100, hundredths % 100));
    const bool localizer_channel = is_localizer_channel(channel);
    if (directive == Directive::vor && localizer_channel)
        return report(diagnostics, WarningKind::frequency, token,
                      text_of("VOR frequency %s is a localizer channel: below %s, VORs have "
                              "even tenths and localizers odd tenths",
                              shown.c_str(), vor_band_text));
    if (directive == Directive::ils && !localizer_channel)
        return report(diagnostics, WarningKind::frequency, token,
                      text_of("ILS frequency %s is a VOR channel: localizers are on %s with odd "
                              "tenths",
                              shown.c_str(), localizer_band_text));
    return false;
}

// The NDB band in tenths of a kHz.
constexpr int lowest_ndb_tenths = lowest_ndb_khz * 10;
constexpr int highest_ndb_tenths = highest_ndb_khz * 10;

// The whole kHz of an NDB frequency (the read part before the point), with the tenths
// digit, in the band. The digits are counted before any is added up, so that no
// length of text can overflow: past four of them (leading zeros aside) the frequency
// lies beyond the band, and so does one with a minus sign or hexadecimal letters,
// which the field stores as some other packed number.
bool in_ndb_band(const char* token, std::size_t whole, int tenths) {
    const char* p = skip_c_space(token);
    const char* const end = token + whole;
    if (p < end && *p == '+') ++p;
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    while (p < end && *p == '0')
        ++p;
    if (end - p > 4) return false;
    int khz = 0;
    for (; p < end; ++p) {
        if (!is_decimal_digit(*p)) return false;
        khz = khz * 10 + digit_value(*p);
    }
    const int in_tenths = khz * 10 + tenths;
    return in_tenths >= lowest_ndb_tenths && in_tenths <= highest_ndb_tenths;
}

// NDB: the whole kHz written in decimal digits, in the NDB band.
bool check_ndb_frequency(Diagnostics& diagnostics, const char* token, const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::frequency)) return false;
    const std::size_t whole = reading.whole;
    if (whole == 0) return false;
    const std::size_t read = reading.length;
    const int tenths = read > whole + 1 ? digit_value(token[whole + 1]) : 0;
    if (in_ndb_band(token, whole, tenths)) return false;
    return report(diagnostics, WarningKind::frequency, token,
                  text_of("NDB frequency %s kHz is outside the NDB band (%d to %d kHz)",
                          std::string(token, read).c_str(), lowest_ndb_tenths / 10,
                          highest_ndb_tenths / 10));
}

// ATIS: the digits at positions 1, 2, 4 and 5 of 1DD.DD are stored; the "1" and the
// point are not read at all, so any other form stores some other frequency.
bool check_com_frequency(Diagnostics& diagnostics, const Parameter& parameter, const char* token) {
    if (!warning_wanted(diagnostics, WarningKind::frequency)) return false;
    const std::size_t length = std::strlen(token);
    bool written_right = length >= 3 && token[0] == '1';
    for (std::size_t i = 1; i < atis_frequency_text_length && i < length; ++i)
        written_right = written_right &&
                        (i == atis_frequency_point ? token[i] == '.' : is_decimal_digit(token[i]));
    if (written_right) return false;
    char stored[packed_frequency_digits] = {'0', '0', '0', '0'};
    for (int k = 0; k < packed_frequency_digits; ++k) {
        const int place = atis_frequency_places[k];
        if (static_cast<std::size_t>(place) >= length) break;
        stored[k] = static_cast<char>('0' + digit_value(token[place]));
    }
    return report(diagnostics, WarningKind::frequency, token,
                  text_of("%s \"%s\" is not written 1DD.DD: it is stored as 1%c%c.%c%c MHz",
                          parameter.noun, token, stored[0], stored[1], stored[2], stored[3]));
}

// LOC_AIRPORT: a frequency written in MHz is read up to its point, as hexadecimal.
bool check_packed_frequency(Diagnostics& diagnostics, const Parameter& parameter, const char* token,
                            const TokenReading& reading) {
    if (!warning_wanted(diagnostics, WarningKind::frequency)) return false;
    const std::size_t read = reading.length;
    if (token[read] != '.') return false;
    const auto stored = static_cast<unsigned>(reading.value) & 0xFFFFu;
    // 118.50 or 118.5: the four digits are 1850.
    const std::size_t length = std::strlen(token);
    const bool in_mhz = (length == 5 || length == 6) && token[0] == '1' && read == 3 &&
                        is_decimal_digit(token[1]) && is_decimal_digit(token[2]) &&
                        is_decimal_digit(token[4]) && (length == 5 || is_decimal_digit(token[5]));
    const bool com = parameter.noun[0] == 'C';
    const std::string example =
        in_mhz ? text_of("%c%c%c%c for %s MHz", token[1], token[2], token[4],
                         length == 6 ? token[5] : '0', token)
               : std::string(com ? "1850 for 118.50 MHz" : "0950 for 109.50 MHz");
    if (!report(diagnostics, WarningKind::frequency, token,
                text_of("%s \"%s\" is read as %04X: the field takes the four digits after the "
                        "leading 1 (%s)",
                        parameter.noun, token, stored, example.c_str())))
        return false;
    if (in_mhz) diagnostic_fix(diagnostics, token, length, example.substr(0, 4).c_str());
    return true;
}

// A VASI angle is read only when the count before it is 1..127.
bool angle_is_read(const LineReadings& readings, int k) {
    return stores_vasi(bits_of(readings.of[k - 1].value));
}

void check_parameter(const CheckState& state, Diagnostics& diagnostics, Directive directive,
                     const Parameter& parameter, const TokenTable& tokens,
                     const LineReadings& readings, int k) {
    const char* token = tokens.token[k];
    const TokenReading& reading = readings.of[k];
    // A token read whole leaves nothing unread, but for the digits of RUNWAY; nor does a
    // VASI angle that is not read at all (its value is not checked either).
    const bool read_whole =
        token[reading.length] == '\0' && parameter.kind != ParameterKind::digits;
    if (!read_whole) {
        if (parameter.kind == ParameterKind::vasi_angle && !angle_is_read(readings, k)) return;
        if (check_unread(diagnostics, parameter, token, reading)) return;
    }
    switch (parameter.kind) {
    case ParameterKind::latitude:
    case ParameterKind::longitude:
        check_coordinate(diagnostics, parameter, token, reading);
        return;
    case ParameterKind::integer:
    case ParameterKind::runway_number:
    case ParameterKind::section_number:
    case ParameterKind::hex:
        if (!fits_as_read(parameter, reading)) check_fit(diagnostics, parameter, token, reading);
        return;
    case ParameterKind::packed_frequency:
        if (!check_packed_frequency(diagnostics, parameter, token, reading))
            check_fit(diagnostics, parameter, token, reading);
        return;
    case ParameterKind::halved:
        check_halved(diagnostics, parameter, token, reading);
        return;
    case ParameterKind::altitude:
        check_altitude(diagnostics, parameter, token, reading);
        return;
    case ParameterKind::glide_slope:
        check_glide_slope(diagnostics, parameter, token, reading, state.glide_slope);
        return;
    case ParameterKind::station_frequency:
        check_station_frequency(diagnostics, parameter, directive, token, reading);
        return;
    case ParameterKind::ndb_frequency:
        check_ndb_frequency(diagnostics, token, reading);
        return;
    case ParameterKind::com_frequency:
        check_com_frequency(diagnostics, parameter, token);
        return;
    case ParameterKind::ident:
        check_text_width(diagnostics, parameter, token, reading);
        return;
    case ParameterKind::name:
        if (k == tokens.count - 1 && check_glued_comment(diagnostics, parameter, token, reading))
            return;
        check_text_width(diagnostics, parameter, token, reading);
        return;
    case ParameterKind::message:
        check_glued_comment(diagnostics, parameter, token, reading);
        return;
    case ParameterKind::real:
    case ParameterKind::vasi_angle:
    case ParameterKind::digits:
        return;
    }
}

// A SCENERY or LAT_RANGE line after another: only the last one reaches the file.
void check_given_again(Diagnostics& diagnostics, const TokenTable& tokens, const char* keyword,
                       std::uint32_t* earlier_line) {
    if (*earlier_line != 0)
        report(diagnostics, WarningKind::unused, tokens.token[0],
               text_of("%s is given again: the last %s line counts, so the one on line %lu has "
                       "no effect",
                       keyword, keyword, static_cast<unsigned long>(*earlier_line)));
    *earlier_line = place_of(diagnostics, tokens.token[0]).line;
}

// Within 90 degrees: the order of two latitudes is looked at only then, since one beyond
// is reported on its own.
bool is_latitude(double degrees) {
    return std::fabs(degrees) <= 90.0;
}

// The coordinate's degrees and its text as read, of the named parameter.
struct Bound {
    double degrees;
    std::string text;
};

Bound bound_of(const TokenTable& tokens, const LineReadings& readings, int k) {
    return Bound{readings.of[k].real, coordinate_read(tokens.token[k], readings.of[k].length)};
}

void check_scenery(CheckState& state, Diagnostics& diagnostics, const TokenTable& tokens,
                   const LineReadings& readings) {
    constexpr int north = parameter_token(Directive::scenery, "north");
    constexpr int south = parameter_token(Directive::scenery, "south");
    constexpr int east = parameter_token(Directive::scenery, "east");
    constexpr int west = parameter_token(Directive::scenery, "west");
    SceneryBounds& bounds = state.bounds;
    Bound bound = bound_of(tokens, readings, north);
    bounds.north = bound.degrees;
    bounds.north_text = std::move(bound.text);
    bound = bound_of(tokens, readings, south);
    bounds.south = bound.degrees;
    bounds.south_text = std::move(bound.text);
    bound = bound_of(tokens, readings, east);
    bounds.east = bound.degrees;
    bounds.east_text = std::move(bound.text);
    bound = bound_of(tokens, readings, west);
    bounds.west = bound.degrees;
    bounds.west_text = std::move(bound.text);
    // Five zeros leave the header as if there were no SCENERY line: no bounds to keep to.
    bounds.known = bounds.north != 0 || bounds.south != 0 || bounds.east != 0 || bounds.west != 0;
    if (bounds.north < bounds.south && is_latitude(bounds.north) && is_latitude(bounds.south))
        report(diagnostics, WarningKind::range, tokens.token[north],
               text_of("SCENERY north bound %s is south of its south bound %s: the north bound "
                       "comes first",
                       bounds.north_text.c_str(), bounds.south_text.c_str()));
}

void check_lat_range(Diagnostics& diagnostics, const TokenTable& tokens,
                     const LineReadings& readings) {
    constexpr int south_token = parameter_token(Directive::lat_range, "south");
    constexpr int north_token = parameter_token(Directive::lat_range, "north");
    const double south = readings.of[south_token].real;
    const double north = readings.of[north_token].real;
    if (south <= north || !is_latitude(south) || !is_latitude(north)) return;
    report(diagnostics, WarningKind::range, tokens.token[south_token],
           text_of("LAT_RANGE south limit %s is north of its north limit %s: the south limit "
                   "comes first",
                   bound_of(tokens, readings, south_token).text.c_str(),
                   bound_of(tokens, readings, north_token).text.c_str()));
}

void report_synth_without_block(CheckState& state, Diagnostics& diagnostics) {
    if (!state.synth_waiting) return;
    state.synth_waiting = false;
    if (!warning_wanted(diagnostics, WarningKind::unused)) return;
    script_warning_at_place(diagnostics, WarningKind::unused, state.synth_place,
                            "SYNTH has no BLOCK after it: its entry holds no blocks");
}

// Only an accepted SYNTH line (section 1..6) opens an entry; a refused one changes nothing.
// Its level is looked at before the other parameters are read.
static_assert(parameter_token(Directive::synth, "level") == 1);
bool opens_an_entry(const LineReadings& readings) {
    const std::int32_t section = signed_in(
        synth_level_field, bits_of(readings.of[parameter_token(Directive::synth, "level")].value));
    return section >= first_synth_section && section <= last_synth_section;
}

// Characters that look like the ones a script wants, and what they do in one: each of
// them is U+00A0 or U+00B0, written C2 A0 or C2 B0 in UTF-8 and A0 or B0 alone in
// Windows-1252.
struct LookalikeCharacter {
    unsigned char code; // U+00xx
    const char* name;
    const char* effect;
    const char* written; // what the effect asks to write instead, or nullptr
};
constexpr LookalikeCharacter lookalike_characters[] = {
    {0xA0, "no-break space", "which does not separate parameters", nullptr},
    {0xB0, "degree sign", "which is not read; write \":\" between degrees and minutes", ":"},
};

// The look-alike that the first byte above 0x7F of a line begins, with the byte behind
// it, or nullptr. A0 or B0 there leads no UTF-8 character: the script is most likely
// Windows-1252.
const LookalikeCharacter* lookalike_at(unsigned byte, unsigned next) {
    for (const LookalikeCharacter& character : lookalike_characters)
        if ((byte == 0xC2 && next == character.code) || byte == character.code) return &character;
    return nullptr;
}

std::string lookalike_message(const LookalikeCharacter& character, unsigned byte,
                              unsigned long column) {
    if (byte == 0xC2)
        return text_of("byte 0xC2 at column %lu is not ASCII: C2 %02X is a %s, %s", column,
                       character.code, character.name, character.effect);
    return text_of("byte 0x%02X at column %lu is not ASCII: %02X is a %s in Windows-1252, %s", byte,
                   column, byte, character.name, character.effect);
}

bool is_printable_ascii(unsigned char byte) {
    return byte >= ' ' && byte < 0x7F;
}

// The top bit of each byte of the word that is not printable ASCII: that of b - 0x20
// marks a byte b below a blank and that of b + 1 marks DEL, for b below 0x80, whose own
// top bit marks the rest. A borrow or a carry runs only upward from a byte that is
// marked itself, so that the lowest mark is right.
std::uint64_t unprintable_marks(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    return ((word - ones * 0x20) | (word + ones) | word) & highs;
}

std::size_t first_marked(std::size_t i, std::uint64_t marks) {
    return i + static_cast<std::size_t>(std::countr_zero(marks) / 8);
}

// From the byte at i on, the first that is not printable ASCII (a tab among them), or
// length: sixteen bytes at a time, then eight, then the last eight bytes of the text,
// the marks of those already looked at left out (they are printable, so that no borrow
// or carry runs from them); a text shorter than a word one byte at a time.
std::size_t first_unprintable(const char* raw, std::size_t i, std::size_t length) {
    const std::size_t from = i;
    for (; i + 16 <= length; i += 16) {
        const std::uint64_t low = unprintable_marks(word_at(raw + i));
        const std::uint64_t high = unprintable_marks(word_at(raw + i + 8));
        if ((low | high) != 0) return low != 0 ? first_marked(i, low) : first_marked(i + 8, high);
    }
    if (i + 8 <= length) {
        const std::uint64_t marks = unprintable_marks(word_at(raw + i));
        if (marks != 0) return first_marked(i, marks);
        i += 8;
    }
    if (i < length && length >= from + 8) {
        const std::size_t last = length - 8; // below i by 1 to 7 bytes, not below from
        const std::uint64_t marks =
            unprintable_marks(word_at(raw + last)) & (~std::uint64_t{0} << (8 * (i - last)));
        return marks != 0 ? first_marked(last, marks) : length;
    }
    while (i < length && is_printable_ascii(static_cast<unsigned char>(raw[i])))
        ++i;
    return i;
}

} // namespace

// The first byte of the compiled part (before any "!") that is not printable ASCII or a
// tab; one warning a line is enough.
void check_line_text(Diagnostics& diagnostics, const char* raw, std::size_t length) {
    if (!warning_wanted(diagnostics, WarningKind::encoding) ||
        diagnostics.line.split_start == nullptr)
        return;
    const auto* comment = static_cast<const char*>(std::memchr(raw, '!', length));
    const std::size_t compiled =
        comment != nullptr ? static_cast<std::size_t>(comment - raw) : length;
    std::size_t i = first_unprintable(raw, 0, compiled);
    while (i < compiled && raw[i] == '\t')
        i = first_unprintable(raw, i + 1, compiled);
    if (i == compiled) return;
    const auto byte = static_cast<unsigned char>(raw[i]);
    const char* at = diagnostics.line.split_start + i;
    const unsigned long column = place_of(diagnostics, at).column;
    const auto next = i + 1 < length ? static_cast<unsigned char>(raw[i + 1]) : 0u;
    std::string message;
    const LookalikeCharacter* lookalike = nullptr;
    if (byte == 0)
        message =
            text_of("byte 0x00 at column %lu ends the line: the rest of it is not read", column);
    else if (byte < ' ' || byte == 0x7F)
        message = text_of("byte 0x%02X at column %lu is a control character", byte, column);
    else if ((lookalike = lookalike_at(byte, next)) != nullptr)
        message = lookalike_message(*lookalike, byte, column);
    else
        message = text_of("byte 0x%02X at column %lu is not ASCII", byte, column);
    if (report(diagnostics, WarningKind::encoding, at, message) && lookalike != nullptr &&
        lookalike->written != nullptr)
        diagnostic_fix(diagnostics, at, byte == 0xC2 ? 2 : 1, lookalike->written);
}

// Every directive has a parameter: the first is read before the loop over the others.
constexpr bool every_directive_has_a_parameter() {
    for (const DirectiveEntry& entry : directive_table)
        if (entry.parameter_count < 1) return false;
    return true;
}
static_assert(every_directive_has_a_parameter());

void check_directive(CheckState& state, Diagnostics& diagnostics, int row_index,
                     const TokenTable& tokens, LineReadings& readings) {
    const DirectiveRow* row = &check_table.rows[row_index];
    if (tokens.count != row->count + 1) return;
    const Parameter* parameters = check_table.parameters + row->first;
    if (row->directive == Directive::scenery)
        check_given_again(diagnostics, tokens, row->keyword, &state.scenery_line);
    if (row->directive == Directive::lat_range)
        check_given_again(diagnostics, tokens, row->keyword, &state.lat_range_line);
    // Each parameter is read, then checked, in turn: a check looks at no later one.
    int k = 1;
    readings.of[k] = read_parameter(parameters[0].kind, tokens.token[k], state.glide_slope);
    // The SYNTH before is done with: its warning comes ahead of this line's own, once
    // the level (the first parameter) shows that the line opens an entry.
    const bool new_entry = row->directive == Directive::synth && opens_an_entry(readings);
    if (new_entry) report_synth_without_block(state, diagnostics);
    for (;;) {
        check_parameter(state, diagnostics, row->directive, parameters[k - 1], tokens, readings, k);
        if (++k > row->count) break;
        readings.of[k] = read_parameter(parameters[k - 1].kind, tokens.token[k], state.glide_slope);
    }
    switch (row->directive) {
    case Directive::scenery:
        check_scenery(state, diagnostics, tokens, readings);
        break;
    case Directive::lat_range:
        check_lat_range(diagnostics, tokens, readings);
        break;
    case Directive::synth:
        if (new_entry) {
            state.synth_waiting = true;
            state.synth_place = place_of(diagnostics, tokens.token[0]);
        }
        break;
    case Directive::block:
        state.synth_waiting = false;
        break;
    default:
        break;
    }
}

void check_script_end(CheckState& state, Diagnostics& diagnostics) {
    report_synth_without_block(state, diagnostics);
}
