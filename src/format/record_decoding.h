// A record's bytes as the typed values of the scenery model: what veskar-dump shows of
// a file and what the compiler's checks judge of the records it has just written. Each
// decoder reads a whole record of its kind at p, which the caller has found to fit.
#pragma once

#include "fields/geodesy.h"
#include "format/scenery_model.h"

#include <cstdint>

// The header's world-set word and bounds, from the file's first bytes.
SceneryHeaderValues decode_scenery_header(const std::uint8_t* header);
// True when the header holds any bound or world-set word (a SCENERY line was given).
bool header_has_scenery_bounds(const std::uint8_t* header);
// The band of a range prefix.
RangePrefixValues decode_range_prefix(const std::uint8_t* prefix);

AreaValues decode_area(const std::uint8_t* p);
AirportValues decode_airport(const std::uint8_t* p);
RunwayValues decode_runway_block(const std::uint8_t* p);
// A VOR or ILS record of the given NAV channel.
StationValues decode_station(const std::uint8_t* p, bool ils, int channel);
NdbValues decode_ndb(const std::uint8_t* p);
MarkerValues decode_marker(const std::uint8_t* p, MarkerKind kind);
// An ATIS record of size bytes, its zero byte the last of them.
AtisValues decode_atis(const std::uint8_t* p, int size);
SynthValues decode_synth(const std::uint8_t* p, int section);
BlockValues decode_block(const std::uint8_t* p, int section);

// A record's position in full-form units (2^30 to 90 degrees of longitude, 1280224000
// to 90 of latitude), as the middle of the units its stored form stands for.
struct RecordPosition {
    std::int64_t latitude;
    std::int64_t longitude;
};

// The position of a record that has one (all but areas, SYNTH entries and blocks);
// false for the others.
bool position_of(const SceneryRecord& record, RecordPosition* position);

// A position in degrees, north and east positive.
GeoPoint degrees_of(const RecordPosition& position);
