/*
 * Turns the little-endian bytes of scenery records into value structs, and a decoded record's
 * coordinates into one common unit and then degrees. Each decoder takes a pointer to the first
 * byte of its record and reads at fixed offsets, so the whole record must already be in memory.
 * What the bytes are not asked for, such as a station's channel or a block's section, the caller
 * passes in. Coordinates stay in their stored form in the structs; position_of brings them to full
 * units, and degrees_of takes its result.
 */
#include "format/record_decoding.h"

#include "fields/coordinates.h"
#include "format/airport_records.h"
#include "format/atis_record.h"
#include "format/beacon_records.h"
#include "format/bgl_format.h"
#include "format/nav_records.h"
#include "format/record_bytes.h"
#include "format/runway_block.h"
#include "format/synth_records.h"

#include <algorithm>
#include <array>

namespace {

std::int32_t s32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(get_u32(p));
}
// Sign comes from the cast of the assembled 16 bits: bytes FE FF give 0xFFFE, which is -2.
std::int16_t s16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(get_u16(p));
}

// Copies exactly width bytes, padding included, and adds no terminator, so the result must not be
// used as a C string.
template <std::size_t width>
std::array<char, width> text_of(const std::uint8_t* p) {
    std::array<char, width> text{};
    std::copy(p, p + width, text.begin());
    return text;
}

// g points at one of the two groups inside the runway record, not at the record itself.
RunwayEndValues runway_end(const std::uint8_t* g) {
    RunwayEndValues end;
    std::copy(g + group_digits, g + group_digits + 3, end.digits.begin());
    end.vasi_count = static_cast<std::int8_t>(g[group_count]);
    end.vasi_angle = get_u16(g + group_angle);
    return end;
}

// Each stored step covers 256 units, and its middle is taken: 0 gives 128, and -1 gives -128.
RecordPosition coord24_position(std::int32_t latitude, std::int32_t longitude) {
    return {units_of_coord24(latitude), units_of_coord24(longitude)};
}

} // namespace

SceneryHeaderValues decode_scenery_header(const std::uint8_t* h) {
    SceneryHeaderValues v;
    v.world = get_u16(h + header_scenery_word);
    v.north = s32(h + header_latitude_1);
    v.south = s32(h + header_latitude_2);
    v.east = s32(h + header_longitude_1);
    v.west = s32(h + header_longitude_2);
    return v;
}

// False only when every byte from the header's start to the end of its fourth bound is zero. The
// scan starts at byte 0, so a non-zero byte ahead of the bounds also counts.
bool header_has_scenery_bounds(const std::uint8_t* h) {
    const std::uint8_t* end = h + header_longitude_2 + 4;
    return !std::all_of(h, end, [](std::uint8_t b) { return b == 0; });
}

// The limits remain signed high words, in steps of 65536 units; units_of_high_word turns them into
// units.
RangePrefixValues decode_range_prefix(const std::uint8_t* prefix) {
    RangePrefixValues band;
    band.south = s16(prefix + prefix_latitude_high_1);
    band.north = s16(prefix + prefix_latitude_high_2);
    return band;
}

AreaValues decode_area(const std::uint8_t* p) {
    AreaValues v;
    v.name = text_of<area_name_width>(p + area_name);
    return v;
}

AirportValues decode_airport(const std::uint8_t* p) {
    AirportValues v;
    v.latitude = s32(p + airport_latitude);
    v.longitude = s32(p + airport_longitude);
    v.altitude = s32(p + airport_altitude);
    v.heading = get_u16(p + airport_heading);
    v.com = get_u16(p + airport_com);
    v.nav_1 = get_u16(p + airport_nav_1);
    v.course_1 = s16(p + airport_course_1);
    v.nav_2 = get_u16(p + airport_nav_2);
    v.course_2 = s16(p + airport_course_2);
    v.name = text_of<airport_name_width>(p + airport_name);
    return v;
}

RunwayValues decode_runway_block(const std::uint8_t* p) {
    // The position fields are read from p, but the runway's own offsets count from rw, further
    // into the block.
    const std::uint8_t* rw = p + runway_record_offset;
    RunwayValues v;
    v.power = p[position_power];
    v.latitude = s32(p + position_latitude);
    v.longitude = s32(p + position_longitude);
    v.elevation = s16(rw + runway_elevation);
    v.heading = get_u16(rw + runway_heading);
    v.length = s16(rw + runway_length);
    v.width = s16(rw + runway_width);
    v.markings = rw[runway_markings];
    v.ident = rw[runway_ident];
    v.surface = get_u16(rw + runway_surface);
    v.lights = get_u16(rw + runway_lights);
    v.ends = {runway_end(rw + runway_groups[0]), runway_end(rw + runway_groups[1])};
    return v;
}

// The record holds no channel, and its type byte is not read here, so both facts must come from
// the caller.
StationValues decode_station(const std::uint8_t* p, bool ils, int channel) {
    StationValues v;
    v.ils = ils;
    v.range = p[station_range];
    v.latitude = get_coord24(p + station_latitude);
    v.longitude = get_coord24(p + station_longitude);
    v.elevation = s16(p + station_elevation);
    v.variation = get_u16(p + station_variation);
    v.channel = channel;
    v.flags = p[station_flags];
    v.ident = text_of<station_ident_width>(p + station_ident);
    v.name = text_of<station_name_width>(p + station_name);
    // The glide slope lies at bytes 52 and 53, past the end of a 44-byte VorRecord, so ils may be
    // true only for a 54-byte record.
    if (ils) {
        v.course = get_u16(p + ils_course);
        v.glide_slope = get_u16(p + ils_glide_slope);
    }
    return v;
}

NdbValues decode_ndb(const std::uint8_t* p) {
    NdbValues v;
    v.range = p[ndb_range];
    v.latitude = get_coord24(p + ndb_latitude);
    v.longitude = get_coord24(p + ndb_longitude);
    v.elevation = s16(p + ndb_elevation);
    v.khz = get_u16(p + ndb_khz);
    v.tenths = p[ndb_tenths];
    v.ident = text_of<ndb_ident_width>(p + ndb_ident);
    v.name = text_of<ndb_name_width>(p + ndb_name);
    return v;
}

// The kind is taken from the caller as it is, not read from the bytes.
MarkerValues decode_marker(const std::uint8_t* p, MarkerKind kind) {
    MarkerValues v;
    v.kind = kind;
    v.latitude = get_coord24(p + marker_latitude);
    v.longitude = get_coord24(p + marker_longitude);
    v.elevation = s16(p + marker_elevation);
    return v;
}

// size is the byte count of the whole record, and must be at least atis_size_beside_message.
AtisValues decode_atis(const std::uint8_t* p, int size) {
    AtisValues v;
    v.half = static_cast<std::int8_t>(p[atis_half]);
    v.latitude = get_coord24(p + atis_latitude);
    v.longitude = get_coord24(p + atis_longitude);
    v.frequency = get_u16(p + atis_frequency);
    std::copy(p + atis_small_1, p + atis_small_1 + 4, v.small.begin());
    // The message has no length of its own here: it is what remains of size. A negative remainder
    // would convert to a huge length.
    v.message.assign(reinterpret_cast<const char*>(p + atis_message),
                     static_cast<std::size_t>(size - atis_size_beside_message));
    return v;
}

// blocks_at is returned as the stored offset; the blocks it leads to are not read here.
SynthValues decode_synth(const std::uint8_t* p, int section) {
    SynthValues v;
    v.level = section;
    v.row = s16(p + synth_value);
    v.blocks_at = get_u32(p + synth_data_offset);
    return v;
}

BlockValues decode_block(const std::uint8_t* p, int section) {
    BlockValues v;
    v.level = section;
    v.column = s16(p + block_column);
    v.seed_low = p[block_seed_low];
    v.seed_high = p[block_seed_high];
    v.class_and_status = get_u16(p + block_class);
    v.altitude_fraction = p[block_altitude_fraction];
    v.altitude = s16(p + block_altitude);
    return v;
}

// Three stored forms meet here. Airports already hold full units, and runways hold a latitude in
// metres beside a longitude in units: -55565 metres gives -55565 * 128 - 64 = -7112384. The others
// use Coord24 for both. For a record of another type the result is false and *position is left
// untouched.
bool position_of(const SceneryRecord& record, RecordPosition* position) {
    if (const auto* v = std::get_if<AirportValues>(&record))
        *position = {v->latitude, v->longitude};
    else if (const auto* v = std::get_if<RunwayValues>(&record))
        *position = {units_of_metre_form(v->latitude), v->longitude};
    else if (const auto* v = std::get_if<StationValues>(&record))
        *position = coord24_position(v->latitude, v->longitude);
    else if (const auto* v = std::get_if<AtisValues>(&record))
        *position = coord24_position(v->latitude, v->longitude);
    else if (const auto* v = std::get_if<NdbValues>(&record))
        *position = coord24_position(v->latitude, v->longitude);
    else if (const auto* v = std::get_if<MarkerValues>(&record))
        *position = coord24_position(v->latitude, v->longitude);
    else
        return false;
    return true;
}

// Converting to double before dividing keeps the fraction of a degree.
GeoPoint degrees_of(const RecordPosition& position) {
    return {static_cast<double>(position.latitude) / latitude_units_per_degree,
            static_cast<double>(position.longitude) / longitude_units_per_degree};
}
