// VOR and ILS: the station records, filed by NAV channel.
#pragma once

#include "base/always_inline.h"
#include "fields/numeric_fields.h"
#include "fields/sine.h"
#include "format/bgl_format.h"

#include <cstdint>

// VorRecord and IlsRecord (byte offsets).
// VorRecord, 44 bytes; IlsRecord, 54 bytes, extends it.
inline constexpr int vor_size = 44;
inline constexpr int ils_size = 54;
inline constexpr int station_type = 0;       // vor_record_type or ils_record_type
inline constexpr int station_range = 1;      // parameter 1, low 8 bits
inline constexpr int station_variation = 2;  // 16-bit angle
inline constexpr int station_flags = 4;      // parameter 7, low 8 bits
inline constexpr int station_latitude = 5;   // Coord24
inline constexpr int station_longitude = 8;  // Coord24
inline constexpr int station_elevation = 11; // 16-bit
inline constexpr int ils_course = 13;        // 16-bit angle; zero in a VorRecord
inline constexpr int station_ident = 15;     // 5-character ident field
inline constexpr int station_name = 20;      // 24-character name field
inline constexpr int ils_position_copy = 44; // bytes 5..12 again
inline constexpr int ils_glide_slope = 52;   // 16-bit
inline constexpr int station_position_first = 5;
inline constexpr int station_position_bytes = 8;
inline constexpr int station_ident_width = 5;
inline constexpr int station_name_width = 24;
inline constexpr IntegerField station_range_field{8, FieldSign::unsigned_value};
inline constexpr IntegerField station_flags_field{8, FieldSign::unsigned_value};
inline constexpr IntegerField station_elevation_field{16, FieldSign::signed_value};

// The bits of the flags byte, lowest first, with the names the dump shows them by.
inline constexpr std::uint8_t station_flag_dme = 1;
inline constexpr std::uint8_t station_flag_tacan = 2;
inline constexpr std::uint8_t station_flag_glide_slope = 64;
inline constexpr std::uint8_t station_flag_localizer = 128;

struct StationFlag {
    std::uint8_t bit;
    const char* name;
};

inline constexpr StationFlag station_flags_named[] = {
    {station_flag_dme, "DME"},
    {station_flag_tacan, "TACAN"},
    {4, "voice"},
    {8, "no NAV signal"},
    {16, "DME at glide slope"},
    {32, "no back course"},
    {station_flag_glide_slope, "glide slope"},
    {station_flag_localizer, "localizer"},
};

// The range field counts steps of this many metres.
inline constexpr double station_range_unit_m = 2048.0;

// An airport's localizers share a frequency by design and send one at a time, with the
// runway in use: the two ends of a runway (their courses about opposite, or some degrees
// off for an offset approach), parallel runways, one localizer with a front and a back
// course. Two localizers on one channel this close together are taken as one airport's:
// the longest runways, with the antennas beyond their ends.
inline constexpr double one_airport_localizers_m = 8000.0;

// The double nearest to 3.1415926535 / 180, not to pi / 180.
inline constexpr double glide_slope_degree = 0.017453292519444445;
inline constexpr double glide_slope_scale = 131072.0;
// 0.001 MHz below the first channel: a frequency on the 0.05 MHz grid lies 0.02 of a
// channel above its own.
inline constexpr double channel_base_mhz = 107.999;

// A frequency in MHz as a count of channels from channel 0, whose whole part is its
// channel when on_nav_channel says it has one. The test is made on the product
// itself, so that no far-off frequency can wrap round onto a channel.
inline double nav_channel_product(double mhz) {
    return (mhz - channel_base_mhz) * 20.0;
}

inline bool on_nav_channel(double product) {
    return product > -1.0 && product < nav_channel_count;
}

// Channel n's frequency in hundredths of a MHz: 10800 + 5 n.
inline constexpr int first_channel_hundredths = 10800;
inline constexpr int channel_step_hundredths = 5;

inline constexpr long long channel_hundredths(long long channel) {
    return first_channel_hundredths + channel_step_hundredths * channel;
}

// Below 112.00 MHz the channels alternate by tenths: even tenths for VORs, odd ones
// for localizers; from 112.00 MHz on they are all VORs'.
inline constexpr int shared_channels = 80;

inline constexpr bool is_localizer_channel(int channel) {
    return channel < shared_channels && (channel / 2) % 10 % 2 == 1;
}

// The localizers' channels and the first channel that only VORs have, as the messages
// name them.
inline constexpr const char* localizer_band_text = "108.10 to 111.95 MHz";
inline constexpr const char* vor_band_text = "112.00 MHz";
static_assert(channel_hundredths(shared_channels) == 11200);
static_assert(is_localizer_channel(2) && channel_hundredths(2) == 10810);
static_assert(is_localizer_channel(shared_channels - 1) &&
              channel_hundredths(shared_channels - 1) == 11195);

// The glide slope is stored as 131072 times the sine of its angle, in 16 bits of
// either sign (up to about 30 degrees, down to about -14).
inline constexpr IntegerField ils_glide_slope_field{16, FieldSign::either};

// 131072 times the sine of the angle in degrees, before it is truncated and cut to its
// field.
VESKAR_ALWAYS_INLINE double glide_slope_product(double degrees) {
    return sine(degrees * glide_slope_degree) * glide_slope_scale;
}

// The glide-slope field's bits for an angle in degrees.
inline std::uint16_t glide_slope_value(double degrees) {
    return static_cast<std::uint16_t>(truncate_real(glide_slope_product(degrees)));
}
