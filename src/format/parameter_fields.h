// The field each parameter of the script goes into, as its record defines it: the bits
// and sign of an integer field, the characters of a text field. The checks of -W read
// a parameter's value against these, as the handler stores it.
#pragma once

#include "format/airport_records.h"
#include "format/atis_record.h"
#include "format/beacon_records.h"
#include "format/bgl_format.h"
#include "format/directive_table.h"
#include "format/nav_records.h"
#include "format/runway_block.h"
#include "format/synth_records.h"

// The integer field that takes the parameter; 0 bits for one that is not stored in an
// integer field of 8 or 16 bits (a coordinate, a real, a frequency that picks a channel,
// a text).
constexpr IntegerField integer_field_of(RecordField field) {
    switch (field) {
    case RecordField::header_world:
        return header_scenery_word_field;
    case RecordField::airport_com:
    case RecordField::airport_nav_1:
    case RecordField::airport_nav_2:
        return airport_frequency_field;
    case RecordField::airport_course_1:
    case RecordField::airport_course_2:
        return airport_course_field;
    case RecordField::position_power:
        return position_power_field;
    case RecordField::runway_elevation:
        return runway_elevation_field;
    case RecordField::runway_length:
        return runway_length_field;
    case RecordField::runway_width:
        return runway_width_field;
    case RecordField::runway_markings:
        return runway_markings_field;
    case RecordField::runway_ident:
        return runway_ident_field;
    case RecordField::runway_surface:
        return runway_surface_field;
    case RecordField::runway_lights:
        return runway_lights_field;
    case RecordField::group_1_count:
    case RecordField::group_2_count:
        return group_count_field;
    case RecordField::station_range:
        return station_range_field;
    case RecordField::station_elevation:
        return station_elevation_field;
    case RecordField::station_flags:
        return station_flags_field;
    case RecordField::ils_glide_slope:
        return ils_glide_slope_field;
    case RecordField::atis_half:
        return atis_half_field;
    case RecordField::atis_parameter_5:
    case RecordField::atis_parameter_6:
    case RecordField::atis_parameter_7:
    case RecordField::atis_parameter_8:
        return atis_small_field;
    case RecordField::ndb_range:
        return ndb_range_field;
    case RecordField::ndb_elevation:
        return ndb_elevation_field;
    case RecordField::marker_elevation:
        return marker_elevation_field;
    case RecordField::synth_level:
        return synth_level_field;
    case RecordField::synth_value:
        return synth_value_field;
    case RecordField::block_column:
        return block_column_field;
    case RecordField::block_seed_low:
    case RecordField::block_seed_high:
        return block_seed_field;
    case RecordField::block_class:
        return block_class_field;
    case RecordField::block_altitude:
        return block_altitude_field;
    case RecordField::header_north:
    case RecordField::header_south:
    case RecordField::header_east:
    case RecordField::header_west:
    case RecordField::range_south:
    case RecordField::range_north:
    case RecordField::area_name:
    case RecordField::airport_latitude:
    case RecordField::airport_longitude:
    case RecordField::airport_altitude:
    case RecordField::airport_heading:
    case RecordField::airport_name:
    case RecordField::runway_latitude:
    case RecordField::runway_longitude:
    case RecordField::runway_heading:
    case RecordField::group_1_digits:
    case RecordField::group_2_digits:
    case RecordField::group_1_angle:
    case RecordField::group_2_angle:
    case RecordField::station_latitude:
    case RecordField::station_longitude:
    case RecordField::station_variation:
    case RecordField::station_channel:
    case RecordField::station_ident:
    case RecordField::station_name:
    case RecordField::ils_course:
    case RecordField::atis_latitude:
    case RecordField::atis_longitude:
    case RecordField::atis_frequency:
    case RecordField::atis_message:
    case RecordField::ndb_latitude:
    case RecordField::ndb_longitude:
    case RecordField::ndb_frequency:
    case RecordField::ndb_ident:
    case RecordField::ndb_name:
    case RecordField::marker_latitude:
    case RecordField::marker_longitude:
        break;
    }
    return IntegerField{0, FieldSign::either};
}

// The characters of the text field that takes the parameter; 0 for one that is no
// text of a fixed width.
constexpr int text_width_of(RecordField field) {
    switch (field) {
    case RecordField::area_name:
        return area_name_width;
    case RecordField::airport_name:
        return airport_name_width;
    case RecordField::station_ident:
        return station_ident_width;
    case RecordField::station_name:
        return station_name_width;
    case RecordField::ndb_ident:
        return ndb_ident_width;
    case RecordField::ndb_name:
        return ndb_name_width;
    case RecordField::group_1_digits:
    case RecordField::group_2_digits:
        return group_digit_count;
    default:
        return 0;
    }
}

// Every parameter whose kind is stored in an integer field, or copied into a text field,
// has that field here.
constexpr bool takes_integer_field(ParameterKind kind) {
    return kind == ParameterKind::integer || kind == ParameterKind::hex ||
           kind == ParameterKind::runway_number || kind == ParameterKind::section_number ||
           kind == ParameterKind::halved || kind == ParameterKind::packed_frequency ||
           kind == ParameterKind::glide_slope;
}

constexpr bool takes_text_field(ParameterKind kind) {
    return kind == ParameterKind::ident || kind == ParameterKind::name ||
           kind == ParameterKind::digits;
}

constexpr bool every_parameter_has_its_field() {
    for (const DirectiveEntry& directive : directive_table)
        for (int k = 0; k < directive.parameter_count; ++k) {
            const ParameterEntry& parameter = directive.parameters[k];
            if (takes_integer_field(parameter.kind) !=
                (integer_field_of(parameter.field).bits != 0))
                return false;
            if (takes_text_field(parameter.kind) != (text_width_of(parameter.field) != 0))
                return false;
        }
    return true;
}
static_assert(every_parameter_has_its_field());
