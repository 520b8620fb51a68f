// The output file, written in one forward pass once the script has been read:
//
//   offset 0    SceneryHeader, 128 bytes: bounds, NAV channel range, section offsets
//   offset 128  signature, 80 bytes: the banner text, zero-filled
//   offset 208  NAV part, only when a channel is in use: one 5-byte index entry per
//               channel from the lowest to the highest in use, one zero byte, then
//               for each channel in use a RangePrefix and its records and two zeros
//   then        sections 1..21 in use, ascending, each ended by one zero byte;
//               7..21 except 11 behind a RangePrefix
//   last        the trailer 3B 70 BB EF
//
// Every offset is known before the first byte is written.
#pragma once

#include <cstdint>

// SceneryHeader fields (byte offsets).
constexpr int header_size = 128;
constexpr int header_scenery_word = 0;      // 16-bit
constexpr int header_latitude_1 = 2;        // 32-bit, metre form
constexpr int header_latitude_2 = 6;        // 32-bit, metre form
constexpr int header_longitude_1 = 10;      // 32-bit, full form
constexpr int header_longitude_2 = 14;      // 32-bit, full form
constexpr int header_nav_index_offset = 18; // 32-bit: 208 when a channel is in use
constexpr int header_nav_low_channel = 22;  // 16-bit
constexpr int header_nav_high_channel = 24; // 16-bit
constexpr int header_slots_1_to_15 = 26;    // 15 x 32-bit section offsets
constexpr int header_slots_16_to_21 = 102;  // 6 x 32-bit, behind 16 zero bytes

// RangePrefix fields (byte offsets).
constexpr int prefix_size = 10;
constexpr int prefix_record_type = 0;     // 0x15 once LAT_RANGE has been given
constexpr int prefix_latitude_high_1 = 1; // 16-bit
constexpr int prefix_latitude_high_2 = 3; // 16-bit
constexpr int prefix_data_offset = 5;     // 32-bit: first byte behind the prefix
constexpr std::uint8_t range_record_type = 0x15;

constexpr int signature_offset = header_size;
constexpr int nav_index_file_offset = 208; // header and signature
constexpr int nav_index_entry_size = 5;
constexpr int nav_channel_count = 200;
constexpr int nav_first_section = 25; // channel c lives in section 25 + c
constexpr int last_written_section = 21;

struct SceneryHeader {
    std::uint8_t bytes[header_size];
};
struct RangePrefix {
    std::uint8_t bytes[prefix_size];
};

extern SceneryHeader scenery_header;
extern RangePrefix range_prefix;

void clear_scenery_header();
void clear_range_prefix();

// Stores a file offset in the header: section 0 is the NAV index, 1..21 the slots of
// those sections; any other number is fatal.
void record_section_offset(int section, std::uint32_t offset);

// Terminates the sections, lays out the file and writes it to output_stream. Gives
// false when a write failed.
bool write_scenery_file();
