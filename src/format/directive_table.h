// The script language: every directive, its keyword and its parameters in the order
// of the line. The compiler's command table, the checks of -W, the editors' grammars
// and the tests of the manual and the README read the directives from here.
#pragma once

#include <cstdint>

// What a parameter is: the conversion that reads it, and so its syntax.
enum class ParameterKind : std::uint8_t {
    latitude,
    longitude,
    integer,           // decimal, in its record's integer field
    runway_number,     // decimal, 8 bits: the number, plus 64, 128 or 192 for L, R or C
    section_number,    // SYNTH: decimal, 1..6 (any other is an error)
    halved,            // ATIS parameter 1: decimal, stored halved
    hex,               // hexadecimal, in its record's integer field
    packed_frequency,  // LOC_AIRPORT: the four digits after the leading 1, read as hexadecimal
    real,              // an angle in degrees, read as a real number
    altitude,          // LOC_AIRPORT: metres, kept to 1/256 m in a signed 32-bit field
    glide_slope,       // ILS: degrees, stored as 131072 times the sine
    vasi_angle,        // RUNWAY: an angle read only when the VASI count before it is 1..127
    station_frequency, // VOR and ILS: MHz, which picks the NAV channel
    ndb_frequency,     // kHz: packed decimal digits up to the point, then one tenths digit
    com_frequency,     // ATIS: written 1DD.DD, four digits packed
    digits,            // RUNWAY: three digit characters
    ident,             // copied, width characters
    name,              // copied, width characters, "_" for a blank
    message,           // ATIS: copied and coded
};

// The directives by what they do; IM, MM and OM are one directive of three keywords.
enum class Directive : std::uint8_t {
    scenery,
    lat_range,
    area,
    airport,
    runway,
    vor,
    ils,
    atis,
    ndb,
    marker,
    synth,
    block,
};

// Where a parameter goes: the header field, record field or rule that takes it. The
// width and sign of each integer field and the width of each text field are the
// record's own, bound to these names beside the record layouts.
enum class RecordField : std::uint8_t {
    header_world,
    header_north,
    header_south,
    header_east,
    header_west,
    range_south,
    range_north,
    area_name,
    airport_latitude,
    airport_longitude,
    airport_altitude,
    airport_heading,
    airport_com,
    airport_nav_1,
    airport_course_1,
    airport_nav_2,
    airport_course_2,
    airport_name,
    position_power,
    runway_latitude,
    runway_longitude,
    runway_elevation,
    runway_heading,
    runway_length,
    runway_width,
    runway_markings,
    runway_ident,
    runway_surface,
    runway_lights,
    group_1_digits,
    group_2_digits,
    group_1_count,
    group_1_angle,
    group_2_count,
    group_2_angle,
    station_range,
    station_latitude,
    station_longitude,
    station_elevation,
    station_variation,
    station_channel, // the frequency picks the NAV channel, whose section takes the record
    station_flags,
    station_ident,
    station_name,
    ils_course,
    ils_glide_slope,
    atis_half,
    atis_latitude,
    atis_longitude,
    atis_frequency,
    atis_parameter_5,
    atis_parameter_6,
    atis_parameter_7,
    atis_parameter_8,
    atis_message,
    ndb_range,
    ndb_latitude,
    ndb_longitude,
    ndb_elevation,
    ndb_frequency,
    ndb_ident,
    ndb_name,
    marker_latitude,
    marker_longitude,
    marker_elevation,
    synth_level, // picks the section, and is not stored
    synth_value,
    block_column,
    block_seed_low,
    block_seed_high,
    block_class,
    block_altitude,
};

struct ParameterEntry {
    const char* name; // as the manual's and the README's synopsis write it
    const char* noun; // how the messages call it
    ParameterKind kind;
    RecordField field;
    const char* unit;       // of the value as written; "" for a code, a count or a text
    const char* meaning;    // to the simulator, one short sentence
    bool documented = true; // false where the meaning to the simulator is not known
};

struct DirectiveEntry {
    const char* keyword; // upper case; a script may write it in any case
    Directive directive;
    const ParameterEntry* parameters;
    int parameter_count; // tokens behind the keyword
};

namespace directive_parameters {

inline constexpr ParameterEntry scenery[] = {
    {"world", "world-set number", ParameterKind::hex, RecordField::header_world, "",
     "The world-set number: 0 off, 1 the simulator's default world."},
    {"north", "latitude", ParameterKind::latitude, RecordField::header_north, "degrees",
     "The northern bound of the scenery."},
    {"south", "latitude", ParameterKind::latitude, RecordField::header_south, "degrees",
     "The southern bound of the scenery."},
    {"east", "longitude", ParameterKind::longitude, RecordField::header_east, "degrees",
     "The eastern bound of the scenery."},
    {"west", "longitude", ParameterKind::longitude, RecordField::header_west, "degrees",
     "The western bound of the scenery."},
};

inline constexpr ParameterEntry lat_range[] = {
    {"south", "latitude", ParameterKind::latitude, RecordField::range_south, "degrees",
     "The southern limit, included, of the band in which the simulator uses the data."},
    {"north", "latitude", ParameterKind::latitude, RecordField::range_north, "degrees",
     "The northern limit of the band, not included."},
};

inline constexpr ParameterEntry area[] = {
    {"name", "name", ParameterKind::name, RecordField::area_name, "",
     "The region (country or state) of the airports that follow."},
};

inline constexpr ParameterEntry airport[] = {
    {"lat", "latitude", ParameterKind::latitude, RecordField::airport_latitude, "degrees",
     "The reference position's latitude."},
    {"lon", "longitude", ParameterKind::longitude, RecordField::airport_longitude, "degrees",
     "The reference position's longitude."},
    {"alt", "altitude", ParameterKind::altitude, RecordField::airport_altitude, "metres",
     "The altitude, kept to 1/256 m."},
    {"heading", "heading", ParameterKind::real, RecordField::airport_heading, "degrees",
     "A heading; which one is not documented."},
    {"com", "COM frequency", ParameterKind::packed_frequency, RecordField::airport_com, "MHz",
     "The COM frequency, the four digits after the leading 1 (1850 for 118.50 MHz)."},
    {"nav1", "NAV frequency", ParameterKind::packed_frequency, RecordField::airport_nav_1, "MHz",
     "A NAV frequency, written as the COM frequency (0950 for 109.50 MHz)."},
    {"course1", "course", ParameterKind::integer, RecordField::airport_course_1, "degrees",
     "The course for the first NAV frequency."},
    {"nav2", "NAV frequency", ParameterKind::packed_frequency, RecordField::airport_nav_2, "MHz",
     "A second NAV frequency, written the same way."},
    {"course2", "course", ParameterKind::integer, RecordField::airport_course_2, "degrees",
     "The course for the second NAV frequency."},
    {"name", "name", ParameterKind::name, RecordField::airport_name, "", "The airport's name."},
};

inline constexpr ParameterEntry runway[] = {
    {"power", "power", ParameterKind::integer, RecordField::position_power, "",
     "The image power, 0..100, normally 100."},
    {"lat", "latitude", ParameterKind::latitude, RecordField::runway_latitude, "degrees",
     "The centre's latitude, kept in whole metres."},
    {"lon", "longitude", ParameterKind::longitude, RecordField::runway_longitude, "degrees",
     "The centre's longitude."},
    {"elev", "elevation", ParameterKind::integer, RecordField::runway_elevation, "metres",
     "The elevation, which may be negative."},
    {"heading", "heading", ParameterKind::real, RecordField::runway_heading, "degrees",
     "The true heading."},
    {"length", "length", ParameterKind::integer, RecordField::runway_length, "feet", "The length."},
    {"width", "width", ParameterKind::integer, RecordField::runway_width, "feet", "The width."},
    {"marks", "markings", ParameterKind::hex, RecordField::runway_markings, "",
     "Marking flags; the bits are not documented."},
    {"ident", "runway number", ParameterKind::runway_number, RecordField::runway_ident, "",
     "The runway number in the low six bits, + 64 left, + 128 right, + 192 centre."},
    {"surface", "surface", ParameterKind::integer, RecordField::runway_surface, "",
     "Surface type (low byte) and threshold flags (high byte); the codes are not documented."},
    {"lights", "lights", ParameterKind::integer, RecordField::runway_lights, "",
     "Surface lights (low byte) and special flags (high byte); the codes are not documented."},
    {"end1", "light digits", ParameterKind::digits, RecordField::group_1_digits, "",
     "The first end's light flags, approach light system and strobes; the codes are not "
     "documented."},
    {"end2", "light digits", ParameterKind::digits, RecordField::group_2_digits, "",
     "The same for the other end."},
    {"vasi1", "VASI count", ParameterKind::integer, RecordField::group_1_count, "",
     "The first end's VASI system: 0 none, 1..127 stores 15 and the lights' position."},
    {"angle1", "VASI angle", ParameterKind::vasi_angle, RecordField::group_1_angle, "degrees",
     "The first end's VASI angle."},
    {"vasi2", "VASI count", ParameterKind::integer, RecordField::group_2_count, "",
     "The other end's VASI system, as vasi1."},
    {"angle2", "VASI angle", ParameterKind::vasi_angle, RecordField::group_2_angle, "degrees",
     "The other end's VASI angle."},
};

// An ILS line is a VOR line with a course and a glide slope behind it: VOR takes the
// first vor_parameter_count of these.
inline constexpr ParameterEntry station[] = {
    {"range", "range", ParameterKind::integer, RecordField::station_range, "2048 m",
     "The reception range."},
    {"lat", "latitude", ParameterKind::latitude, RecordField::station_latitude, "degrees",
     "The position's latitude."},
    {"lon", "longitude", ParameterKind::longitude, RecordField::station_longitude, "degrees",
     "The position's longitude."},
    {"elev", "elevation", ParameterKind::integer, RecordField::station_elevation, "metres",
     "The elevation."},
    {"var", "variation", ParameterKind::real, RecordField::station_variation, "degrees",
     "The magnetic variation."},
    {"freq", "frequency", ParameterKind::station_frequency, RecordField::station_channel, "MHz",
     "The frequency, 108.00..117.95 in 0.05 steps, which selects the NAV channel."},
    {"flags", "flags", ParameterKind::integer, RecordField::station_flags, "",
     "Flags: 1 DME, 2 TACAN, 4 voice, 8 no NAV signal, 16 DME at glide slope, 32 no back "
     "course, 64 glide slope, 128 localizer."},
    {"ident", "identifier", ParameterKind::ident, RecordField::station_ident, "",
     "The identifier."},
    {"name", "name", ParameterKind::name, RecordField::station_name, "", "The name."},
    {"course", "course", ParameterKind::real, RecordField::ils_course, "degrees",
     "The localizer course; whether true or magnetic is not documented."},
    {"slope", "glide slope", ParameterKind::glide_slope, RecordField::ils_glide_slope, "degrees",
     "The glide-slope angle (3 is usual)."},
};
inline constexpr int vor_parameter_count = 9;

inline constexpr ParameterEntry atis[] = {
    {"p1", "parameter 1", ParameterKind::halved, RecordField::atis_half, "",
     "Not documented; stored halved.", false},
    {"lat", "latitude", ParameterKind::latitude, RecordField::atis_latitude, "degrees",
     "The transmitter's latitude."},
    {"lon", "longitude", ParameterKind::longitude, RecordField::atis_longitude, "degrees",
     "The transmitter's longitude."},
    {"freq", "frequency", ParameterKind::com_frequency, RecordField::atis_frequency, "MHz",
     "The COM frequency, written 1DD.DD (126.85)."},
    {"p5", "parameter 5", ParameterKind::integer, RecordField::atis_parameter_5, "",
     "Not documented.", false},
    {"p6", "parameter 6", ParameterKind::integer, RecordField::atis_parameter_6, "",
     "Not documented.", false},
    {"p7", "parameter 7", ParameterKind::integer, RecordField::atis_parameter_7, "",
     "Not documented.", false},
    {"p8", "parameter 8", ParameterKind::integer, RecordField::atis_parameter_8, "",
     "Not documented.", false},
    {"message", "message", ParameterKind::message, RecordField::atis_message, "",
     "The message: _ for a blank, %A..%Z one code byte each; the codes are not documented."},
};

inline constexpr ParameterEntry ndb[] = {
    {"range", "range", ParameterKind::integer, RecordField::ndb_range, "2048 m",
     "The reception range."},
    {"lat", "latitude", ParameterKind::latitude, RecordField::ndb_latitude, "degrees",
     "The position's latitude."},
    {"lon", "longitude", ParameterKind::longitude, RecordField::ndb_longitude, "degrees",
     "The position's longitude."},
    {"elev", "elevation", ParameterKind::integer, RecordField::ndb_elevation, "metres",
     "The elevation."},
    {"freq", "frequency", ParameterKind::ndb_frequency, RecordField::ndb_frequency, "kHz",
     "The frequency, with one decimal (344.5)."},
    {"ident", "identifier", ParameterKind::ident, RecordField::ndb_ident, "", "The identifier."},
    {"name", "name", ParameterKind::name, RecordField::ndb_name, "", "The name."},
};

inline constexpr ParameterEntry marker[] = {
    {"lat", "latitude", ParameterKind::latitude, RecordField::marker_latitude, "degrees",
     "The position's latitude."},
    {"lon", "longitude", ParameterKind::longitude, RecordField::marker_longitude, "degrees",
     "The position's longitude."},
    {"elev", "elevation", ParameterKind::integer, RecordField::marker_elevation, "metres",
     "The elevation."},
};

inline constexpr ParameterEntry synth[] = {
    {"level", "section number", ParameterKind::section_number, RecordField::synth_level, "",
     "The seed level 1..6, 1 the largest tiles and 6 the smallest."},
    {"row", "row", ParameterKind::integer, RecordField::synth_value, "",
     "The row: a latitude band of tiles."},
};

inline constexpr ParameterEntry block[] = {
    {"column", "column", ParameterKind::integer, RecordField::block_column, "",
     "The column (longitude) in the row of the latest SYNTH line."},
    {"seed_low", "seed type byte", ParameterKind::hex, RecordField::block_seed_low, "",
     "The seed type's low byte."},
    {"seed_high", "seed type byte", ParameterKind::hex, RecordField::block_seed_high, "",
     "The seed type's high byte."},
    {"class", "class and status", ParameterKind::hex, RecordField::block_class, "",
     "The class (low byte) and status (high byte)."},
    {"altitude", "altitude", ParameterKind::integer, RecordField::block_altitude, "metres",
     "The altitude in whole metres."},
};

} // namespace directive_parameters

namespace directive_table_detail {
template <int n>
constexpr DirectiveEntry row(const char* keyword, Directive directive,
                             const ParameterEntry (&parameters)[n]) {
    return DirectiveEntry{keyword, directive, parameters, n};
}
} // namespace directive_table_detail

inline constexpr DirectiveEntry directive_table[] = {
    directive_table_detail::row("SCENERY", Directive::scenery, directive_parameters::scenery),
    directive_table_detail::row("LAT_RANGE", Directive::lat_range, directive_parameters::lat_range),
    directive_table_detail::row("LOC_AREA", Directive::area, directive_parameters::area),
    directive_table_detail::row("LOC_AIRPORT", Directive::airport, directive_parameters::airport),
    directive_table_detail::row("RUNWAY", Directive::runway, directive_parameters::runway),
    DirectiveEntry{"VOR", Directive::vor, directive_parameters::station,
                   directive_parameters::vor_parameter_count},
    directive_table_detail::row("ILS", Directive::ils, directive_parameters::station),
    directive_table_detail::row("ATIS", Directive::atis, directive_parameters::atis),
    directive_table_detail::row("NDB", Directive::ndb, directive_parameters::ndb),
    directive_table_detail::row("IM", Directive::marker, directive_parameters::marker),
    directive_table_detail::row("MM", Directive::marker, directive_parameters::marker),
    directive_table_detail::row("OM", Directive::marker, directive_parameters::marker),
    directive_table_detail::row("SYNTH", Directive::synth, directive_parameters::synth),
    directive_table_detail::row("BLOCK", Directive::block, directive_parameters::block),
};
inline constexpr int directive_count = sizeof directive_table / sizeof directive_table[0];

constexpr bool same_name(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b)
        if (*a == '\0') return true;
    return false;
}

// The first row of the directive (IM for the markers).
constexpr const DirectiveEntry& first_row_of(Directive directive) {
    int row = 0;
    while (row + 1 < directive_count && directive_table[row].directive != directive)
        ++row;
    return directive_table[row];
}

// The token that holds the named parameter of a line of the directive (the keyword is
// token 0), or 0 when it has no parameter of that name; for a name that stands twice,
// the first.
constexpr int token_of(Directive directive, const char* name) {
    const DirectiveEntry& entry = first_row_of(directive);
    for (int k = 0; k < entry.parameter_count; ++k)
        if (same_name(entry.parameters[k].name, name)) return k + 1;
    return 0;
}

// Reached only for a name that the directive has not: a call of it cannot be
// evaluated when the program is compiled, so such a name does not build.
inline int no_parameter_of_that_name() {
    return 0;
}

// The token of the named parameter, found when the program is compiled.
consteval int parameter_token(Directive directive, const char* name) {
    const int token = token_of(directive, name);
    return token != 0 ? token : no_parameter_of_that_name();
}

// No directive names two of its parameters alike, so that a name finds its token.
constexpr bool names_are_distinct() {
    for (const DirectiveEntry& entry : directive_table)
        for (int k = 0; k < entry.parameter_count; ++k)
            if (token_of(entry.directive, entry.parameters[k].name) != k + 1) return false;
    return true;
}
static_assert(names_are_distinct());
