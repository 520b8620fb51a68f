// A record's typed values as the fields that the listing, the JSON and the script show:
// one field for each parameter of the record's directive, in the order of its line as
// the language table gives it.
#include "dump/bgl_model.h"

#include "format/atis_record.h"

#include <variant>

namespace {

// Sets what comes from the record; parameter_fields adds the name and the parameter number. The
// width stays 0 for types whose callers give none.
DecodedField value_field(FieldType type, std::int64_t value, int width = 0) {
    DecodedField f;
    f.type = type;
    f.value = value;
    f.width = width;
    return f;
}

// Takes all bytes of the array, zero bytes and padding blanks included, because the length is
// given: a four-byte ident of B, U and two zeros stays four bytes long. Trimming is left to
// whoever shows the text.
template <std::size_t width>
DecodedField text_field(FieldType type, const std::array<char, width>& text) {
    DecodedField f;
    f.type = type;
    f.text.assign(text.data(), width);
    f.width = static_cast<int>(width);
    return f;
}

// Each record field of a kind of record, as a field of the view. A field that the kind
// has not is no parameter of its directive, and never asked for.
DecodedField field_of(const SceneryHeaderValues& v, RecordField field) {
    // As in the overloads below, the default stands for the last remaining field, here the west
    // bound. A field added to the directive needs its own case, or it is shown with that field's
    // value.
    switch (field) {
    case RecordField::header_world:
        return value_field(FieldType::hexadecimal, v.world, 16);
    case RecordField::header_north:
        // North and south are stored in the metre form, east and west in the full form. The field
        // type picks the conversion to degrees, so it has to match how the value is stored, not
        // just what it means.
        return value_field(FieldType::latitude_metre, v.north);
    case RecordField::header_south:
        return value_field(FieldType::latitude_metre, v.south);
    case RecordField::header_east:
        return value_field(FieldType::longitude_full, v.east);
    default:
        return value_field(FieldType::longitude_full, v.west);
    }
}

// Both edges of the band have the same form; anything but range_south gives the north one.
DecodedField field_of(const RangePrefixValues& v, RecordField field) {
    return value_field(FieldType::latitude_high,
                       field == RecordField::range_south ? v.south : v.north);
}

// An area has its name as its only field, so which one is asked for makes no difference.
DecodedField field_of(const AreaValues& v, RecordField) {
    return text_field(FieldType::name_text, v.name);
}

// Both coordinates are in the full form here, while a runway keeps its latitude in the metre form
// and stations use the 24-bit one.
DecodedField field_of(const AirportValues& v, RecordField field) {
    switch (field) {
    case RecordField::airport_latitude:
        return value_field(FieldType::latitude_full, v.latitude);
    case RecordField::airport_longitude:
        return value_field(FieldType::longitude_full, v.longitude);
    case RecordField::airport_altitude:
        return value_field(FieldType::altitude_256, v.altitude);
    case RecordField::airport_heading:
        return value_field(FieldType::angle, v.heading);
    case RecordField::airport_com:
        // An airport's frequencies are packed digits, not the channel number that a station has,
        // and json_meaning checks the digits before it gives them as a number.
        return value_field(FieldType::airport_mhz, v.com, 16);
    case RecordField::airport_nav_1:
        return value_field(FieldType::airport_mhz, v.nav_1, 16);
    case RecordField::airport_course_1:
        return value_field(FieldType::signed_integer, v.course_1, 16);
    case RecordField::airport_nav_2:
        return value_field(FieldType::airport_mhz, v.nav_2, 16);
    case RecordField::airport_course_2:
        return value_field(FieldType::signed_integer, v.course_2, 16);
    default:
        return text_field(FieldType::name_text, v.name);
    }
}

// Three separate digits as one decimal number: 0, 9 and 1 give 91. The leading zero is no longer
// in the value.
int digits_value(const RunwayEndValues& end) {
    return end.digits[0] * 100 + end.digits[1] * 10 + end.digits[2];
}

// The groups of the directive count from 1 and the ends of the record from 0: group 1 is ends[0],
// group 2 is ends[1]. The default is the angle of group 2.
DecodedField field_of(const RunwayValues& v, RecordField field) {
    switch (field) {
    case RecordField::position_power:
        return value_field(FieldType::unsigned_integer, v.power, 8);
    case RecordField::runway_latitude:
        return value_field(FieldType::latitude_metre, v.latitude);
    case RecordField::runway_longitude:
        return value_field(FieldType::longitude_full, v.longitude);
    case RecordField::runway_elevation:
        return value_field(FieldType::signed_integer, v.elevation, 16);
    case RecordField::runway_heading:
        // Not a plain angle: this type is what makes json_meaning add "degrees_true".
        return value_field(FieldType::true_heading, v.heading);
    case RecordField::runway_length:
        return value_field(FieldType::signed_integer, v.length, 16);
    case RecordField::runway_width:
        return value_field(FieldType::signed_integer, v.width, 16);
    case RecordField::runway_markings:
        return value_field(FieldType::hexadecimal, v.markings, 8);
    case RecordField::runway_ident:
        // Number and side stay together in one value; runway_designator takes them apart when the
        // field is shown.
        return value_field(FieldType::runway_ident, v.ident, 8);
    case RecordField::runway_surface:
        return value_field(FieldType::unsigned_integer, v.surface, 16);
    case RecordField::runway_lights:
        return value_field(FieldType::unsigned_integer, v.lights, 16);
    case RecordField::group_1_digits:
        return value_field(FieldType::digits, digits_value(v.ends[0]));
    case RecordField::group_2_digits:
        return value_field(FieldType::digits, digits_value(v.ends[1]));
    case RecordField::group_1_count:
        return value_field(FieldType::signed_integer, v.ends[0].vasi_count, 8);
    case RecordField::group_1_angle:
        return value_field(FieldType::angle, v.ends[0].vasi_angle);
    case RecordField::group_2_count:
        return value_field(FieldType::signed_integer, v.ends[1].vasi_count, 8);
    default:
        return value_field(FieldType::angle, v.ends[1].vasi_angle);
    }
}

// The same values serve a VOR and an ILS. The course and the glide slope are asked for only when
// the record's directive has them as parameters.
DecodedField field_of(const StationValues& v, RecordField field) {
    switch (field) {
    case RecordField::station_range:
        return value_field(FieldType::unsigned_integer, v.range, 8);
    case RecordField::station_latitude:
        return value_field(FieldType::latitude_coord24, v.latitude);
    case RecordField::station_longitude:
        return value_field(FieldType::longitude_coord24, v.longitude);
    case RecordField::station_elevation:
        return value_field(FieldType::signed_integer, v.elevation, 16);
    case RecordField::station_variation:
        return value_field(FieldType::angle, v.variation);
    case RecordField::station_channel:
        // The channel number is kept as the value, and the views work out the frequency from it
        // with channel_mhz.
        return value_field(FieldType::nav_channel, v.channel);
    case RecordField::station_flags:
        return value_field(FieldType::station_flags, v.flags, 8);
    case RecordField::station_ident:
        return text_field(FieldType::ident_text, v.ident);
    case RecordField::station_name:
        return text_field(FieldType::name_text, v.name);
    case RecordField::ils_course:
        return value_field(FieldType::angle, v.course);
    default:
        return value_field(FieldType::glide_slope, v.glide_slope);
    }
}

// The position has the 24-bit form of the stations, the frequency is in packed digits.
DecodedField field_of(const AtisValues& v, RecordField field) {
    switch (field) {
    case RecordField::atis_half:
        return value_field(FieldType::halved_integer, v.half, 8);
    case RecordField::atis_latitude:
        return value_field(FieldType::latitude_coord24, v.latitude);
    case RecordField::atis_longitude:
        return value_field(FieldType::longitude_coord24, v.longitude);
    case RecordField::atis_frequency:
        return value_field(FieldType::packed_mhz, v.frequency);
    case RecordField::atis_parameter_5:
        // Parameters 5 to 8 are small[0] to small[3], so parameter n is small[n - 5].
        return value_field(FieldType::unsigned_integer, v.small[0], 8);
    case RecordField::atis_parameter_6:
        return value_field(FieldType::unsigned_integer, v.small[1], 8);
    case RecordField::atis_parameter_7:
        return value_field(FieldType::unsigned_integer, v.small[2], 8);
    case RecordField::atis_parameter_8:
        return value_field(FieldType::unsigned_integer, v.small[3], 8);
    default: {
        // The message has no fixed length, so text_field does not fit: the width is the length of
        // this message in bytes, the number stays 0 and the text is set afterwards.
        DecodedField f =
            value_field(FieldType::message_text, 0, static_cast<int>(v.message.size()));
        f.text = v.message;
        return f;
    }
    }
}

DecodedField field_of(const NdbValues& v, RecordField field) {
    switch (field) {
    case RecordField::ndb_range:
        return value_field(FieldType::unsigned_integer, v.range, 8);
    case RecordField::ndb_latitude:
        return value_field(FieldType::latitude_coord24, v.latitude);
    case RecordField::ndb_longitude:
        return value_field(FieldType::longitude_coord24, v.longitude);
    case RecordField::ndb_elevation:
        return value_field(FieldType::signed_integer, v.elevation, 16);
    case RecordField::ndb_frequency:
        // Appends the tenths as one more packed digit: kHz digits 0x344 and tenths 5 give 0x3445,
        // which is shown as 344.5. The JSON and the map unpack the same form with ndb_khz_text.
        return value_field(FieldType::ndb_khz, v.khz * 16 + v.tenths);
    case RecordField::ndb_ident:
        return text_field(FieldType::ident_text, v.ident);
    default:
        return text_field(FieldType::name_text, v.name);
    }
}

// The marker's kind is not among its fields; it is in the record's values, where the map reads it.
DecodedField field_of(const MarkerValues& v, RecordField field) {
    switch (field) {
    case RecordField::marker_latitude:
        return value_field(FieldType::latitude_coord24, v.latitude);
    case RecordField::marker_longitude:
        return value_field(FieldType::longitude_coord24, v.longitude);
    default:
        return value_field(FieldType::signed_integer, v.elevation, 16);
    }
}

// Anything but the level gives the row, which field_label calls "value". The place of the blocks
// is no parameter and is added by shown_fields.
DecodedField field_of(const SynthValues& v, RecordField field) {
    if (field == RecordField::synth_level)
        return value_field(FieldType::unsigned_integer, v.level, 16);
    return value_field(FieldType::signed_integer, v.row, 16);
}

DecodedField field_of(const BlockValues& v, RecordField field) {
    switch (field) {
    case RecordField::block_column:
        return value_field(FieldType::signed_integer, v.column, 16);
    case RecordField::block_seed_low:
        return value_field(FieldType::hexadecimal, v.seed_low, 8);
    case RecordField::block_seed_high:
        return value_field(FieldType::hexadecimal, v.seed_high, 8);
    case RecordField::block_class:
        // The whole 16-bit word, class and status together, so that the script gives both back.
        return value_field(FieldType::hexadecimal, v.class_and_status, 16);
    default:
        return value_field(FieldType::signed_integer, v.altitude, 16);
    }
}

// The type of the values picks the field_of overload when this is compiled, so each kind of values
// that a record can hold needs one. The fields follow the order of the directive's table, which is
// also the order of the tokens on a script line.
template <typename Values>
std::vector<DecodedField> parameter_fields(const DirectiveEntry& entry, const Values& values) {
    std::vector<DecodedField> fields;
    // One more than the parameters: room for the blocks_at that shown_fields may add.
    fields.reserve(static_cast<std::size_t>(entry.parameter_count) + 1);
    for (int k = 0; k < entry.parameter_count; ++k) {
        DecodedField f = field_of(values, entry.parameters[k].field);
        f.name = field_label(entry.parameters[k]);
        // Counted from 1, because 0 marks a field that is no parameter and that the script leaves
        // out.
        f.parameter = k + 1;
        fields.push_back(std::move(f));
    }
    return fields;
}

} // namespace

// The dump's names: a coordinate, an elevation and a frequency by their nouns, and the
// fields of a runway end, of LOC_AIRPORT's second NAV frequency and of SYNTH by the
// names the listing has always used; every other by its parameter's name.
const char* field_label(const ParameterEntry& parameter) {
    // Several fields may share a name only because they belong to different kinds of record: a
    // station, an ATIS and an NDB each have one "frequency". Within one record the names have to
    // differ, since they are the keys of a JSON object. The result is a literal or the table's own
    // text, so there is nothing to free.
    switch (parameter.field) {
    case RecordField::airport_latitude:
    case RecordField::runway_latitude:
    case RecordField::station_latitude:
    case RecordField::atis_latitude:
    case RecordField::ndb_latitude:
    case RecordField::marker_latitude:
        return "latitude";
    case RecordField::airport_longitude:
    case RecordField::runway_longitude:
    case RecordField::station_longitude:
    case RecordField::atis_longitude:
    case RecordField::ndb_longitude:
    case RecordField::marker_longitude:
        return "longitude";
    case RecordField::airport_altitude:
        return "altitude";
    case RecordField::runway_elevation:
    case RecordField::station_elevation:
    case RecordField::ndb_elevation:
    case RecordField::marker_elevation:
        return "elevation";
    case RecordField::station_variation:
        return "variation";
    case RecordField::station_channel:
    case RecordField::atis_frequency:
    case RecordField::ndb_frequency:
        return "frequency";
    case RecordField::airport_nav_1:
        return "nav_1";
    case RecordField::airport_course_1:
        return "course_1";
    case RecordField::airport_nav_2:
        return "nav_2";
    case RecordField::airport_course_2:
        return "course_2";
    case RecordField::runway_markings:
        return "markings";
    case RecordField::group_1_digits:
        return "lights_1";
    case RecordField::group_2_digits:
        return "lights_2";
    case RecordField::group_1_count:
        return "vasi_1";
    case RecordField::group_1_angle:
        return "vasi_angle_1";
    case RecordField::group_2_count:
        return "vasi_2";
    case RecordField::group_2_angle:
        return "vasi_angle_2";
    case RecordField::ils_glide_slope:
        return "glide_slope";
    case RecordField::atis_half:
        return "half";
    case RecordField::synth_level:
        // The level of a SYNTH line is shown under the name "section".
        return "section";
    case RecordField::synth_value:
        return "value";
    default:
        return parameter.name;
    }
}

// The directive must be set and must belong to the kind of values held: field_of gives some value
// even for a field that its kind lacks, so a mismatch would go unnoticed.
std::vector<DecodedField> shown_fields(const Record& record) {
    const DirectiveEntry& entry = *record.directive;
    // The visitor runs at once, so holding the entry by reference is enough.
    std::vector<DecodedField> fields = std::visit(
        [&entry](const auto& values) { return parameter_fields(entry, values); }, record.values);
    // Null for all other kinds of record, which get their parameters alone.
    if (const SynthValues* synth = std::get_if<SynthValues>(&record.values)) {
        // Named by hand, since no table entry describes it, and put last. Its parameter number is
        // not set, so the listing and the JSON show the field while the script passes over it.
        DecodedField blocks = value_field(FieldType::unsigned_integer, synth->blocks_at, 32);
        blocks.name = "blocks_at";
        fields.push_back(std::move(blocks));
    }
    return fields;
}

// The scenery header is not a record with a directive of its own, so its row is looked up.
// write_script takes the keyword from the same row, which keeps keyword and parameters in step.
std::vector<DecodedField> shown_fields(const SceneryHeaderValues& header) {
    return parameter_fields(first_row_of(Directive::scenery), header);
}

// Works like the header above, with the row of the range directive. Callers check has_lat_range
// first, as the values mean nothing without it.
std::vector<DecodedField> shown_fields(const RangePrefixValues& band) {
    return parameter_fields(first_row_of(Directive::lat_range), band);
}
