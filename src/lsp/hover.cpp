/*
 * Builds the text an editor shows over one token of a script line. hover_at splits the line into
 * tokens, finds the one under the column and looks up the directive by the first token. The
 * keyword gets the directive's synopsis; a parameter gets its table texts followed by what
 * stored_value_text returns. That function switches on the parameter's kind, and the parsing
 * helpers turn the token into its stored form before describing it, so rounding, cut bits and
 * shortened text become visible. Nothing is kept between calls.
 */
#include "lsp/hover.h"

#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "fields/real_text.h"
#include "fields/text_fields.h"
#include "format/atis_record.h"
#include "format/beacon_records.h"
#include "format/nav_records.h"
#include "format/parameter_fields.h"
#include "format/record_bytes.h"
#include "format/runway_block.h"
#include "format/scenery_model.h"
#include "format/synth_records.h"

#include <cstdint>
#include <vector>

namespace {

std::string fixed(double value, int decimals) {
    char text[real_text_capacity];
    format_fixed(text, value, decimals, 0);
    return text;
}

// Writes exactly the given number of digits, highest first: 0x1A with 4 digits is "0x001A", and
// bits above those digits are dropped. More than 8 digits would shift a 32-bit value by 32 or
// more, which is undefined.
std::string hex_text(std::uint32_t value, int digits) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int k = digits - 1; k >= 0; --k)
        text += hex[(value >> (4 * k)) & 0xF];
    return text;
}

std::uint32_t low_bits(IntegerField field, std::uint32_t value) {
    // A shift by 32 is undefined, so a field that wide takes the value whole. For 8 bits the mask
    // is 0xFF, and 300 (0x12C) becomes 44 (0x2C).
    return field.bits >= 32 ? value : value & ((std::uint32_t{1} << field.bits) - 1);
}

// The field's bits as the simulator reads them: unsigned, signed, or both where the
// reading is not known.
std::string field_reading(IntegerField field, std::uint32_t value) {
    const std::uint32_t low = low_bits(field, value);
    const std::int32_t as_signed = signed_in(field, value);
    const std::string bits = std::to_string(field.bits) + "-bit field";
    switch (field.sign) {
    case FieldSign::unsigned_value:
        return std::to_string(low) + " in an unsigned " + bits;
    case FieldSign::signed_value:
        return std::to_string(as_signed) + " in a signed " + bits;
    case FieldSign::either:
        break;
    }
    const char* article = field.bits == 8 ? " in an " : " in a ";
    // One number is enough when both readings agree. The comparison is made in 64 bits; in 32 bits
    // the signed side would turn unsigned and -1 would equal 0xFFFFFFFF. In 8 bits, 200 differs
    // from -56, so both are shown.
    if (static_cast<std::int64_t>(low) == as_signed) return std::to_string(low) + article + bits;
    return std::to_string(low) + " (" + std::to_string(as_signed) + " read signed)" + article +
           bits;
}

// The low bits kept differ from the number written.
std::string kept_note(IntegerField field, std::int32_t written) {
    const std::int32_t as_signed = signed_in(field, bits_of(written));
    const std::uint32_t low = low_bits(field, bits_of(written));
    // Nothing is lost if either reading gives back the written number: -1 in 8 bits is 255
    // unsigned but -1 signed, so there is no note. 300 keeps 44, which matches neither way, and is
    // noted.
    if (as_signed == written || static_cast<std::int64_t>(low) == written) return "";
    return " (the low " + std::to_string(field.bits) + " bits of " + std::to_string(written) + ")";
}

// Four packed digits behind a leading 1, as 1DD.DD MHz; empty when one is no decimal digit.
std::string packed_mhz(std::uint32_t packed) {
    if (!packed_digits_are_decimal(packed, packed_frequency_digits)) return "";
    std::string text = "1";
    for (int k = packed_frequency_digits - 1; k >= 0; --k) {
        // The point goes in front of the last two digits: 0x1030 becomes "1", "10", ".", "30",
        // that is 110.30 MHz.
        if (k == 1) text += '.';
        text += static_cast<char>('0' + packed_digit(packed, k));
    }
    return text + " MHz";
}

// "COM" of "COM frequency".
std::string first_word(const char* noun) {
    const std::string_view text = noun;
    // Without a blank, find gives npos and substr takes the whole noun.
    return std::string(text.substr(0, text.find(' ')));
}

std::string coordinate_text(const ParameterEntry& parameter, const std::string& token) {
    const bool latitude = parameter.kind == ParameterKind::latitude;
    const std::int32_t units =
        latitude ? parse_latitude(token.c_str()) : parse_longitude(token.c_str());
    const double per_90 = latitude ? latitude_units_per_90 : longitude_units_per_90;
    // The degrees are worked back from the integer units, not taken from the token, so they show
    // the position after rounding to units. The sign moves into the side word, and zero counts as
    // north or east.
    const double degrees = static_cast<double>(units) / per_90 * 90.0;
    const char* side = latitude ? (units < 0 ? "south" : "north") : (units < 0 ? "west" : "east");
    return fixed(degrees < 0 ? -degrees : degrees, 6) + " degrees " + side + " = " +
           std::to_string(units) + (latitude ? " units of 1/128 m" : " units (2^30 to 90 degrees)");
}

std::string runway_number_text(const std::string& token) {
    const std::int32_t written = parse_integer(token.c_str());
    // The designator is decoded from the bits kept, so a number too large for the field shows the
    // runway it really ends up as, with kept_note telling what was written.
    const std::uint32_t ident = low_bits(runway_ident_field, bits_of(written));
    const RunwayDesignator designator = runway_designator(ident);
    std::string text = std::to_string(ident) + kept_note(runway_ident_field, written) + ": ";
    if (!is_runway_number(designator.number))
        return text + "number " + std::to_string(designator.number) +
               ", which is no runway number (1.." + std::to_string(highest_runway_number) + ")";
    const int half = highest_runway_number / 2;
    // The opposite end is half the numbers further on. Taking 1 off before the remainder and
    // adding it after keeps the result in 1..highest instead of 0..highest-1. With 36 as the
    // highest, 9 gives 26 % 36 + 1 = 27, and 27 gives 44 % 36 + 1 = 9.
    const int other = (designator.number + half - 1) % highest_runway_number + 1;
    // Left and right swap when seen from the other end; any other side stays as it is.
    const RunwaySide other_side = designator.side == RunwaySide::left    ? RunwaySide::right
                                  : designator.side == RunwaySide::right ? RunwaySide::left
                                                                         : designator.side;
    auto end_text = [](int number, RunwaySide side) {
        return std::string(number < 10 ? "0" : "") + std::to_string(number) +
               runway_side_letter(side);
    };
    return text + end_text(designator.number, designator.side) + "/" + end_text(other, other_side);
}

std::string angle_text(const std::string& token) {
    const double degrees = parse_real(token.c_str());
    return fixed(degrees, 6) + " degrees = " + std::to_string(angle_of_degrees(degrees)) + "/" +
           std::to_string(static_cast<long>(angle_units_per_circle)) + " of a circle";
}

std::string station_frequency_text(const std::string& token) {
    const RealReading frequency = read_frequency(token.c_str());
    if (frequency.length == 0) return "no frequency: the token does not begin with a number";
    const double product = nav_channel_product(frequency.value);
    // Tested before the cast to int, so a product that is no channel is not truncated into a
    // neighbouring one.
    if (!on_nav_channel(product)) return fixed(frequency.value, 2) + " MHz is on no NAV channel";
    const int channel = static_cast<int>(product);
    const long long hundredths = channel_hundredths(channel);
    // The frequency is rebuilt from the channel in whole hundredths, free of binary fractions. The
    // zero is needed below ten: 10805 must read 108.05, not 108.5.
    return "NAV channel " + std::to_string(channel) + ", " + std::to_string(hundredths / 100) +
           "." + (hundredths % 100 < 10 ? "0" : "") + std::to_string(hundredths % 100) +
           " MHz, a " + (is_localizer_channel(channel) ? "localizer" : "VOR") + " channel";
}

std::string ndb_frequency_text(const std::string& token) {
    const std::uint32_t khz = low_bits(ndb_khz_field, bits_of(parse_hex(token.c_str())));
    const int tenths = ndb_tenths_of(token.c_str());
    std::string text = hex_text(khz, 4) + " and " + std::to_string(tenths) + " tenths";
    // Tested before the digits, so the value that stands for no frequency is named as such
    // whatever its digits are.
    if (is_no_ndb_frequency(static_cast<std::uint16_t>(khz), static_cast<std::uint8_t>(tenths)))
        return text + ": no frequency";
    if (!packed_digits_are_decimal(khz, packed_frequency_digits))
        return text + ": not a decimal frequency";
    std::string whole;
    // Leading zeros are skipped, zeros behind the first other digit are kept, and the last digit
    // is written in any case: 0x0350 gives "350" and 0x0000 gives "0".
    for (int k = packed_frequency_digits - 1; k >= 0; --k)
        if (!whole.empty() || packed_digit(khz, k) != 0 || k == 0)
            whole += static_cast<char>('0' + packed_digit(khz, k));
    return text + " = " + whole + "." + std::to_string(tenths) + " kHz";
}

std::string packed_frequency_text(const ParameterEntry& parameter, std::uint32_t packed) {
    const std::string text = hex_text(packed, 4);
    if (is_no_packed_frequency(static_cast<std::uint16_t>(packed))) return text + ": none";
    const std::string mhz = packed_mhz(packed);
    if (mhz.empty()) return text + ": not a decimal frequency";
    return text + " = " + first_word(parameter.noun) + " " + mhz;
}

std::string text_field_text(const ParameterEntry& parameter, const std::string& token) {
    const int width = text_width_of(parameter.field);
    std::vector<std::uint8_t> field(static_cast<std::size_t>(width));
    // stored_value_text sends just names and identifiers here, so whatever is not a name is filled
    // as an identifier.
    fill_any_text_field(field.data(), token.c_str(), width,
                        parameter.kind == ParameterKind::name ? TextFieldKind::name_field
                                                              : TextFieldKind::ident_field);
    std::string stored(field.begin(), field.end());
    // The fill blanks are taken off for display; the width in the text below accounts for them.
    while (!stored.empty() && stored.back() == ' ')
        stored.pop_back();
    std::string text =
        "\"" + stored + "\", blank-filled to " + std::to_string(width) + " characters";
    // Sizes are in bytes: a 10-byte token in a field of 8 adds "; cut from 10".
    if (token.size() > static_cast<std::size_t>(width))
        text += "; cut from " + std::to_string(token.size());
    return text;
}

std::string digits_text(const std::string& token) {
    std::uint8_t digits[group_digit_count] = {};
    put_light_digits(digits, token.c_str());
    std::string text = "the digit values";
    for (int k = 0; k < group_digit_count; ++k)
        text += (k == 0 ? " " : ", ") + std::to_string(digits[k]);
    return text;
}

} // namespace

const char* kind_text(ParameterKind kind) {
    // There is no default, so a compiler can warn about a kind added to the enumeration without a
    // case here. stored_value_text needs a case for it too.
    switch (kind) {
    case ParameterKind::latitude:
        return "latitude";
    case ParameterKind::longitude:
        return "longitude";
    case ParameterKind::integer:
        return "decimal integer";
    case ParameterKind::runway_number:
        return "runway number";
    case ParameterKind::section_number:
        return "section number";
    case ParameterKind::halved:
        return "decimal integer, stored halved";
    case ParameterKind::hex:
        return "hexadecimal integer";
    case ParameterKind::packed_frequency:
        return "packed frequency";
    case ParameterKind::real:
        return "angle";
    case ParameterKind::altitude:
        return "altitude";
    case ParameterKind::glide_slope:
        return "glide-slope angle";
    case ParameterKind::vasi_angle:
        return "VASI angle";
    case ParameterKind::station_frequency:
        return "NAV frequency";
    case ParameterKind::ndb_frequency:
        return "NDB frequency";
    case ParameterKind::com_frequency:
        return "COM frequency";
    case ParameterKind::digits:
        return "three digits";
    case ParameterKind::ident:
        return "identifier";
    case ParameterKind::name:
        return "name";
    case ParameterKind::message:
        return "message";
    }
    return "";
}

std::string stored_value_text(const ParameterEntry& parameter, const std::string& token) {
    // Looked up for every kind, but used just by the cases that describe an integer field.
    const IntegerField field = integer_field_of(parameter.field);
    switch (parameter.kind) {
    case ParameterKind::latitude:
    case ParameterKind::longitude:
        return coordinate_text(parameter, token);
    case ParameterKind::integer:
    case ParameterKind::section_number: {
        const std::int32_t written = parse_integer(token.c_str());
        return field_reading(field, bits_of(written)) + kept_note(field, written);
    }
    case ParameterKind::hex: {
        const std::int32_t written = parse_hex(token.c_str());
        // One hex digit stands for four bits, so a 16-bit field shows four digits.
        return hex_text(low_bits(field, bits_of(written)), field.bits / 4) + " = " +
               field_reading(field, bits_of(written));
    }
    case ParameterKind::runway_number:
        return runway_number_text(token);
    case ParameterKind::halved: {
        // The number is cut to atis_taken_field first and halved afterwards. The text names the
        // cut number as the one halved, which can differ from the token.
        const std::int32_t taken =
            signed_in(atis_taken_field, bits_of(parse_integer(token.c_str())));
        return field_reading(field, bits_of(atis_half_of(taken))) + ", the half of " +
               std::to_string(taken);
    }
    case ParameterKind::packed_frequency:
        // The token is read as hexadecimal, so its decimal digits land one in each four bits: 1030
        // becomes 0x1030, already in packed form.
        return packed_frequency_text(parameter, low_bits(field, bits_of(parse_hex(token.c_str()))));
    case ParameterKind::real:
    case ParameterKind::vasi_angle:
        return angle_text(token);
    case ParameterKind::altitude: {
        const double metres = parse_real(token.c_str());
        // The metres are shown as written, the stored count truncated: at 256 to the metre, 100.3
        // gives 25676.8 and is stored as 25676.
        return fixed(metres, 6) +
               " m = " + std::to_string(truncate_real(metres * airport_altitude_scale)) + "/256 m";
    }
    case ParameterKind::glide_slope: {
        const double degrees = parse_real(token.c_str());
        // For 3 degrees the sine is about 0.05234, which makes the stored value about 6860.
        return fixed(degrees, 6) +
               " degrees = " + field_reading(field, glide_slope_value(degrees)) +
               " (131072 times the sine)";
    }
    case ParameterKind::station_frequency:
        return station_frequency_text(token);
    case ParameterKind::ndb_frequency:
        return ndb_frequency_text(token);
    case ParameterKind::com_frequency: {
        const std::uint32_t packed = atis_packed_frequency(token.c_str());
        const std::string mhz = packed_mhz(packed);
        return hex_text(packed, 4) + (mhz.empty() ? ": not a decimal frequency" : " = COM " + mhz);
    }
    case ParameterKind::digits:
        return digits_text(token);
    case ParameterKind::ident:
    case ParameterKind::name:
        return text_field_text(parameter, token);
    case ParameterKind::message:
        // This describes the coding rules and the limit; the token itself is not coded here.
        return "coded: \"_\" a blank, %A..%Z one code byte each, up to " +
               std::to_string(atis_message_limit) + " bytes";
    }
    return "";
}

std::optional<HoverText> hover_at(std::string_view line, std::size_t column) {
    const std::vector<TokenSpan> tokens = tokens_of_line(line);
    const int k = token_at_column(tokens, column);
    // Past this test there is at least one token, so reading tokens[0] below is valid.
    if (k < 0) return std::nullopt;
    const DirectiveEntry* entry =
        directive_of_keyword(line.substr(tokens[0].begin, tokens[0].end - tokens[0].begin));
    if (entry == nullptr) return std::nullopt;
    const TokenSpan span = tokens[static_cast<std::size_t>(k)];
    if (k == 0) return HoverText{synopsis_of(*entry), span};
    // Token 0 is the keyword, so token k is parameter k counted from 1 and sits at index k - 1.
    // This test must come before the table is indexed.
    if (k > entry->parameter_count)
        return HoverText{"A token behind the last parameter of " + std::string(entry->keyword) +
                             ", which takes " + std::to_string(entry->parameter_count),
                         span};
    const ParameterEntry& parameter = entry->parameters[k - 1];
    std::string text = std::string(parameter.name) + ": " + parameter.noun + " (" +
                       kind_text(parameter.kind) + (parameter.unit[0] != '\0' ? ", in " : "") +
                       parameter.unit + "), parameter " + std::to_string(k) + " of " +
                       entry->keyword + (parameter.documented ? "" : ", undocumented") + "\n";
    text += parameter.meaning;
    // The parsers take a zero-terminated string, and a view into the middle of the line has no
    // zero at its end, so the token is copied.
    const std::string token(line.substr(span.begin, span.end - span.begin));
    text += "\nStored: " + stored_value_text(parameter, token);
    return HoverText{text, span};
}
