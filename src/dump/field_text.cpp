/*
 * Turns one decoded field into text in two ways: display_text gives a person a value with its
 * unit, and script_token gives the bare token for a script line. Where several decimals could
 * stand for the stored bits, the token helpers format a candidate, parse it again and take the
 * first that gives the stored value. A helper that finds no exact token sets *ok to false and
 * still returns some text. Nothing here sets *ok to true, so the caller must do that first and can
 * then share one flag among several fields.
 */
#include "dump/field_text.h"

#include "fields/coordinates.h"
#include "fields/numeric_fields.h"
#include "fields/real_text.h"
#include "format/atis_record.h"
#include "format/nav_records.h"
#include "format/record_bytes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

std::string fixed(double value, int decimals) {
    char text[real_text_capacity];
    format_fixed(text, value, decimals, 0);
    return text;
}

// Uppercase digits without "0x" or padding: 255 gives "FF". A negative value shows as its 64-bit
// two's complement, 16 digits, which the buffer has room for.
std::string hex_text(std::int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

// Picks the parser, the units per 90 degrees and the hemisphere letters. A coordinate type that is
// not listed here is treated as a longitude.
bool is_latitude_type(FieldType type) {
    return type == FieldType::latitude_full || type == FieldType::latitude_metre ||
           type == FieldType::latitude_coord24 || type == FieldType::latitude_high;
}

// script_token sends these types to coordinate_token ahead of its own switch; a coordinate type
// left out here would end in its default and give "0".
bool is_coordinate(FieldType type) {
    return is_latitude_type(type) || type == FieldType::longitude_full ||
           type == FieldType::longitude_coord24;
}

// The stored value that a coordinate token gives, in the field's form.
std::int64_t stored_form(FieldType type, const std::string& token) {
    // The parsers get a writable buffer, so they work on a copy: coordinate_token returns the
    // token itself once it matches.
    std::string text = token;
    const std::int32_t units =
        is_latitude_type(type) ? parse_latitude(text.data()) : parse_longitude(text.data());
    switch (type) {
    case FieldType::latitude_metre:
        return metre_form(units);
    case FieldType::latitude_coord24:
    case FieldType::longitude_coord24:
        return coord24_form(units);
    case FieldType::latitude_high:
        // Signed, so that 0xFFFF comes back as -1 when coordinate_token compares it with the
        // field's value.
        return static_cast<std::int16_t>(high_word_form(units));
    default:
        return units;
    }
}

// The shortest decimal degrees that give the stored bits: the units aimed at lie in
// the middle of those that do, half a unit off a whole one where one unit counts.
std::string coordinate_token(const DecodedField& field, bool* ok) {
    const double per_90 =
        is_latitude_type(field.type) ? latitude_units_per_90 : longitude_units_per_90;
    const std::int64_t middle = field_units(field);
    // The offsets run 0, -1, 1, -2, 2, -3, 3, -4 units from the middle. Since this is the outer
    // loop, a longer token for a nearer target wins over a shorter one for a target further off.
    for (int nudge = 0; nudge < 8; ++nudge) {
        const std::int64_t target = middle + (nudge % 2 == 0 ? nudge / 2 : -(nudge + 1) / 2);
        // A target of 10 is aimed at as 10.5 and -10 as -10.5, so a decimal that is off by less
        // than half a unit either way still lies between 10 and 11, or -10 and -11. Zero is aimed
        // at exactly.
        const double aim = static_cast<double>(target) + (target > 0   ? 0.5
                                                          : target < 0 ? -0.5
                                                                       : 0.0);
        const double degrees = aim * 90.0 / per_90;
        for (int decimals = 0; decimals <= 13; ++decimals) {
            const std::string token = fixed(degrees, decimals);
            if (stored_form(field.type, token) == field.value) return token;
        }
    }
    *ok = false;
    // No candidate matched: the position is still given, to ten decimals, for a reader to go by.
    return fixed(static_cast<double>(middle) * 90.0 / per_90, 10);
}

std::string angle_token(std::int64_t angle, bool* ok) {
    // One step is 360/65536, about 0.0055 degrees, and the half aims at its middle. For 16384 that
    // is 90.0027..., so "90" is the first token tried.
    const double degrees = (static_cast<double>(angle) + 0.5) * 360.0 / 65536.0;
    for (int decimals = 0; decimals <= 10; ++decimals) {
        const std::string token = fixed(degrees, decimals);
        if (parse_angle(token.c_str()) == angle) return token;
    }
    *ok = false;
    return fixed(degrees, 6);
}

std::string glide_slope_token(std::int64_t stored, bool* ok) {
    // The signed reading is tried first: stored 0xFFFF is tried as -1, then as 65535, then as
    // -65537.
    const auto wanted = static_cast<std::int16_t>(stored);
    for (int wraps = 0; wraps < 3; ++wraps) {
        // The same 16 bits stand for n, n + 65536 and n - 65536 in the truncated sine.
        const std::int64_t n = wanted + (wraps == 1 ? 65536 : wraps == 2 ? -65536 : 0);
        if (n <= -131072 || n >= 131072) continue;
        // Truncation drops the fraction, so n = 100 is aimed at as 100.5 and -100 as -100.5. Zero
        // needs no half, as small values on both sides of it truncate to it.
        const double y =
            n == 0 ? 0.0 : (static_cast<double>(n) + (n > 0 ? 0.5 : -0.5)) / glide_slope_scale;
        const double degrees = std::asin(y) / glide_slope_degree;
        for (int decimals = 0; decimals <= 14; ++decimals) {
            const std::string token = fixed(degrees, decimals);
            // Only the 16 stored bits are compared, so a token found by way of n + 65536 or n -
            // 65536 counts as well.
            if (glide_slope_value(parse_real(token.c_str())) == static_cast<std::uint16_t>(stored))
                return token;
        }
    }
    *ok = false;
    return "0";
}

// The exact decimal of metres * 256 / 256.
std::string altitude_token(std::int64_t value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value) / 256.0);
    // to_chars writes no terminating null, so its end pointer marks the length. A stored 384 gives
    // "1.5".
    return std::string(text, result.ptr);
}

// Only blanks at the end go; those in front or inside stay, and a text of blanks alone becomes
// empty.
std::string trimmed(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.substr(0, end);
}

// A character that cannot stand inside a token of a script line.
bool breaks_token(char c) {
    // '\x1A' is Ctrl-Z, the end-of-file mark of DOS text files.
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '!' || c == '\x1A';
}

std::string text_token(const DecodedField& field, bool* ok) {
    std::string token = trimmed(field.text);
    // This test must come before the blanks are replaced: afterwards a stored "_" and a converted
    // blank look the same.
    if (field.type == FieldType::name_text) {
        // VESKAR turns every "_" of a name into a blank, so a stored "_" has no token.
        if (token.find('_') != std::string::npos) *ok = false;
        for (char& c : token)
            if (c == ' ') c = '_';
        if (token.empty()) token = "_";
    } else if (token.empty()) {
        *ok = false;
    }
    // Blanks inside a name are "_" by now, so a blank found here is one inside an ident.
    for (char c : token)
        if (breaks_token(c)) *ok = false;
    return token;
}

// Unlike text_token this doesn't trim: blanks at the end of a message are kept, each as "_".
std::string message_token(const DecodedField& field, bool* ok) {
    std::string token;
    for (char c : field.text) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_atis_code(byte)) {
            token += '%';
            token += atis_letter_of_code(byte);
        } else if (c == ' ') {
            token += '_';
        } else {
            // A stored "%" or "_" would read as the start of a code or as a blank, so it is copied
            // but counts as not exact.
            if (breaks_token(c) || c == '%' || c == '_') *ok = false;
            token += c;
        }
    }
    // Only a message that stops at once is empty: a lone "%" gives that (and is reported
    // as "Illegal ATIS format" when it is compiled).
    if (token.empty()) token = "%";
    return token;
}

// "192 (glide slope, localizer)", "0 (none)".
std::string flags_text(std::int64_t flags) {
    std::string names;
    for (const std::string& name : station_flag_names(flags))
        names += (names.empty() ? "" : ", ") + name;
    // The number stands in front because bits without a name in station_flags_named don't show in
    // the list.
    return std::to_string(flags) + " (" + (names.empty() ? "none" : names) + ")";
}

// "73 (09L/27R)"; the number alone when it is no runway number.
std::string runway_ident_text(std::int64_t ident) {
    const std::string ends = runway_ends_text(ident);
    return std::to_string(ident) + (ends.empty() ? "" : " (" + ends + ")");
}

// "0x1850 (118.50 MHz)"; the digits alone when they are not decimal; "none" for none.
std::string airport_mhz_text(std::int64_t packed) {
    if (is_no_frequency(FieldType::airport_mhz, packed)) return "none";
    std::string text = "0x" + hex_text(packed);
    if (packed_digits_are_decimal(packed, packed_frequency_digits))
        text += " (" + packed_mhz(packed) + " MHz)";
    return text;
}

} // namespace

bool is_no_frequency(FieldType type, std::int64_t value) {
    switch (type) {
    case FieldType::airport_mhz:
    case FieldType::packed_mhz:
        return is_no_packed_frequency(static_cast<std::uint16_t>(value));
    case FieldType::ndb_khz:
        return is_no_ndb_frequency(static_cast<std::uint16_t>(value >> 4),
                                   static_cast<std::uint8_t>(value & 0xF));
    default:
        return false;
    }
}

// The leading 1 is not stored: 0x1850 gives "118.50". A digit above 9 prints as a letter, which is
// why airport_mhz_text tests the digits before it calls this.
std::string packed_mhz(std::int64_t packed) {
    char text[16];
    std::snprintf(text, sizeof text, "1%X%X.%X%X", packed_digit(packed, 3), packed_digit(packed, 2),
                  packed_digit(packed, 1), packed_digit(packed, 0));
    return text;
}

// The low four bits stand behind the point and the rest are hexadecimal digits in front of it:
// 0x3505 gives "350.5".
std::string ndb_khz_text(std::int64_t value) {
    return hex_text(value >> 4) + "." + std::to_string(value & 0xF);
}

std::vector<std::string> station_flag_names(std::int64_t flags) {
    std::vector<std::string> set;
    for (const StationFlag& flag : station_flags_named)
        if ((flags & flag.bit) != 0) set.push_back(flag.name);
    return set;
}

// An empty result means that the number is no runway number; runway_ident_text relies on this to
// leave out the brackets.
std::string runway_ends_text(std::int64_t ident) {
    const RunwayDesignator end = runway_designator(ident);
    if (!is_runway_number(end.number)) return "";
    return designator_text(end) + "/" + designator_text(opposite_designator(end));
}

std::string channel_mhz(std::int64_t channel) {
    const long long hundredths = channel_hundredths(channel);
    char text[32];
    // Whole hundredths keep rounding out of it, and the padding keeps the zero: 10805 gives
    // "108.05", not "108.5".
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}

std::string dms_text(double degrees, bool latitude) {
    const char hemisphere = latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E');
    double rest = std::fabs(degrees);
    // Rounded once, as whole hundredths of a second, before it is split; rounding the seconds
    // alone could show 60.00. So 9.99999999 degrees becomes 3600000 hundredths and shows as 10
    // degrees, 0 minutes, 0 seconds.
    const double hundredths = std::round(rest * 360000.0);
    const auto total = static_cast<long long>(hundredths);
    char text[64];
    std::snprintf(text, sizeof text, "%lld\xC2\xB0%02lld'%02lld.%02lld\"%c", total / 360000,
                  total / 6000 % 60, total / 100 % 60, total % 100, hemisphere);
    return text;
}

std::string display_text(const DecodedField& field) {
    switch (field.type) {
    case FieldType::latitude_full:
    case FieldType::latitude_metre:
    case FieldType::latitude_coord24:
    case FieldType::latitude_high:
    case FieldType::longitude_full:
    case FieldType::longitude_coord24:
        return dms_text(field_degrees(field), is_latitude_type(field.type));
    case FieldType::angle:
        return fixed(angle_degrees(field), 2) + "\xC2\xB0";
    case FieldType::true_heading:
        return fixed(angle_degrees(field), 2) + "\xC2\xB0 true";
    case FieldType::signed_integer:
    case FieldType::unsigned_integer:
    case FieldType::halved_integer:
        return std::to_string(field.value);
    case FieldType::hexadecimal:
        return "0x" + hex_text(field.value);
    case FieldType::station_flags:
        return flags_text(field.value);
    case FieldType::runway_ident:
        return runway_ident_text(field.value);
    case FieldType::airport_mhz:
        return airport_mhz_text(field.value);
    case FieldType::altitude_256:
        return altitude_token(field.value) + " m";
    case FieldType::nav_channel:
        return channel_mhz(field.value) + " MHz (channel " + std::to_string(field.value) + ")";
    case FieldType::packed_mhz:
        if (is_no_frequency(field.type, field.value)) return "none";
        return packed_mhz(field.value) + " MHz";
    case FieldType::ndb_khz:
        if (is_no_frequency(field.type, field.value)) return "none";
        return ndb_khz_text(field.value) + " kHz";
    case FieldType::digits: {
        char text[8];
        // script_token takes this same text as its token, so a change of format here changes the
        // scripts too. 7 gives "007".
        std::snprintf(text, sizeof text, "%03d", static_cast<int>(field.value));
        return text;
    }
    case FieldType::glide_slope: {
        // Only the signed 16-bit reading is shown, without the wraps that glide_slope_token tries;
        // the stored number follows the angle.
        const double s = static_cast<std::int16_t>(field.value) / glide_slope_scale;
        return fixed(std::asin(s) / glide_slope_degree, 2) + "\xC2\xB0 (" +
               std::to_string(field.value) + ")";
    }
    case FieldType::name_text:
    case FieldType::ident_text:
        return "\"" + trimmed(field.text) + "\"";
    case FieldType::message_text: {
        // Whether the message can be compiled again doesn't matter for display, so the flag is
        // dropped.
        bool ok = true;
        return "\"" + message_token(field, &ok) + "\"";
    }
    }
    return "";
}

std::string script_token(const DecodedField& field, bool* ok) {
    if (is_coordinate(field.type)) return coordinate_token(field, ok);
    switch (field.type) {
    case FieldType::angle:
    case FieldType::true_heading:
        return angle_token(field.value, ok);
    case FieldType::signed_integer:
    case FieldType::unsigned_integer:
    case FieldType::station_flags:
    case FieldType::runway_ident:
        return std::to_string(field.value);
    case FieldType::halved_integer:
        // The script takes the parameter as it was before halving, while display_text shows the
        // stored half.
        return std::to_string(atis_parameter_of_half(field.value));
    case FieldType::hexadecimal:
    case FieldType::airport_mhz:
        // Without the "0x" that display_text puts in front.
        return hex_text(field.value);
    case FieldType::altitude_256:
        return altitude_token(field.value);
    case FieldType::nav_channel:
        return channel_mhz(field.value);
    case FieldType::packed_mhz:
        // No test for "none" here, unlike display_text: a caller that wants such a field written
        // differently must ask is_no_frequency first.
        return packed_mhz(field.value);
    case FieldType::ndb_khz:
        return ndb_khz_text(field.value);
    case FieldType::digits:
        return display_text(field);
    case FieldType::glide_slope:
        return glide_slope_token(field.value, ok);
    case FieldType::name_text:
    case FieldType::ident_text:
        return text_token(field, ok);
    case FieldType::message_text:
        return message_token(field, ok);
    default:
        break;
    }
    return "0";
}
