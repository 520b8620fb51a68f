// The BGL scenery file, as the compiler writes it and the dump reads it back. All
// values are little-endian; records are packed.
//
//   offset 0    SceneryHeader, 128 bytes: bounds, NAV channel range, section offsets
//   offset 128  signature, 80 bytes: the banner text, zero-filled
//   offset 208  NAV part, only when a channel is in use: one 5-byte index entry per
//               channel from the lowest to the highest in use, one zero byte, then
//               for each channel in use a RangePrefix and its records and two zeros
//   then        sections 1..21 in use, ascending, each ended by one zero byte;
//               7..21 except 11 behind a RangePrefix
//   last        the trailer 3B 70 BB EF
#pragma once

#include <cstddef>
#include <cstdint>

// How the simulator reads the values of an integer field of a record.
enum class FieldSign : std::uint8_t {
    unsigned_value, // 0 to 2^bits - 1
    signed_value,   // -2^(bits - 1) to 2^(bits - 1) - 1
    either,         // both readings in use, or the reading not documented
};

// An integer field of 8 or 16 bits that a script parameter is stored in: the handler
// keeps the low bits of the value, and the checks of -W tell when those do not hold
// the value as the field is read.
struct IntegerField {
    int bits;
    FieldSign sign;
};

// Bytes of a record that no field uses: zero in every record that the compiler writes.
struct ZeroSpan {
    int offset;
    int count;
};

// Packed decimal: one digit to each four bits, the first digit highest. A frequency's
// digits behind its leading 1 are four of them (118.50 MHz as 0x1850).
inline constexpr int packed_frequency_digits = 4;

// Digit k of the packed value, counted from the lowest.
inline constexpr unsigned packed_digit(std::int64_t packed, int k) {
    return static_cast<unsigned>((packed >> (4 * k)) & 0xF);
}

// Whether the low count digits of the packed value are all decimal digits, so that the
// number it holds is a decimal one.
inline constexpr bool packed_digits_are_decimal(std::int64_t packed, int count) {
    for (int k = 0; k < count; ++k)
        if (packed_digit(packed, k) > 9) return false;
    return true;
}

// SceneryHeader fields (byte offsets).
inline constexpr int header_size = 128;
inline constexpr int header_scenery_word = 0; // 16-bit
inline constexpr IntegerField header_scenery_word_field{16, FieldSign::either};
inline constexpr int header_latitude_1 = 2;        // 32-bit, metre form
inline constexpr int header_latitude_2 = 6;        // 32-bit, metre form
inline constexpr int header_longitude_1 = 10;      // 32-bit, full form
inline constexpr int header_longitude_2 = 14;      // 32-bit, full form
inline constexpr int header_nav_index_offset = 18; // 32-bit: 208 when a channel is in use
inline constexpr int header_nav_low_channel = 22;  // 16-bit
inline constexpr int header_nav_high_channel = 24; // 16-bit
inline constexpr int header_slots_1_to_15 = 26;    // 15 x 32-bit section offsets
inline constexpr int header_slots_16_to_21 = 102;  // 6 x 32-bit, behind 16 zero bytes

// RangePrefix fields (byte offsets).
inline constexpr int prefix_size = 10;
inline constexpr int prefix_record_type = 0;     // 0x15 once LAT_RANGE has been given
inline constexpr int prefix_latitude_high_1 = 1; // 16-bit
inline constexpr int prefix_latitude_high_2 = 3; // 16-bit
inline constexpr int prefix_data_offset = 5;     // 32-bit: first byte behind the prefix
inline constexpr std::uint8_t range_record_type = 0x15;

inline constexpr int signature_offset = header_size;
inline constexpr int signature_size = 80;
inline constexpr int nav_index_file_offset = signature_offset + signature_size; // 208
inline constexpr int nav_index_entry_size = 5; // 0x01, then the block's 32-bit offset
inline constexpr std::uint8_t nav_index_entry_type = 0x01;

inline constexpr std::uint8_t trailer_bytes[4] = {0x3B, 0x70, 0xBB, 0xEF};
inline constexpr int trailer_size = 4;
// Header, signature and trailer: the file of a script that fills no section.
inline constexpr int smallest_file_size = header_size + signature_size + trailer_size;

// Sections. Channel c (0..199), 108.00 + 0.05 c MHz, lives in section 25 + c.
inline constexpr int section_count = 225;
inline constexpr int first_synth_section = 1;
inline constexpr int last_synth_section = 6;
inline constexpr int runway_section = 9;
inline constexpr int airport_section = 11; // areas and airports
inline constexpr int atis_section = 13;
inline constexpr int ndb_section = 14;
inline constexpr int marker_section = 16;
inline constexpr int last_written_section = 21;
inline constexpr int nav_first_section = 25;
inline constexpr int nav_channel_count = 200;

inline constexpr int channel_section(int channel) {
    return nav_first_section + channel;
}

// The most bytes that a section, or a NAV channel's block, holds behind its RangePrefix,
// its closing zero bytes included: the compiler's section store grows no further.
inline constexpr int section_limit = 31744;

// The zero bytes that close a written section behind its records: two behind a NAV
// channel's block, one behind any other section.
inline constexpr int closing_bytes_of(int section) {
    return section >= nav_first_section ? 2 : 1;
}

// No file of this format is larger: the header, the signature, a NAV index of every
// channel and its zero byte, every channel's block and every section 1..21 full, each
// counted with a RangePrefix (sections 1..6 and 11 have none, so a few bytes to spare),
// and the trailer.
inline constexpr int largest_file_size =
    nav_index_file_offset + nav_index_entry_size * nav_channel_count + 1 +
    (nav_channel_count + last_written_section) * (prefix_size + section_limit) + trailer_size;

// Sections 7..21 but 11 are written behind a RangePrefix.
inline constexpr bool has_range_prefix(int section) {
    return section >= 7 && section != airport_section;
}

// The section's 32-bit offset slot in the header; sections 1..21 only.
inline constexpr int header_slot_of(int section) {
    return section <= 15 ? header_slots_1_to_15 + 4 * (section - 1)
                         : header_slots_16_to_21 + 4 * (section - 16);
}

// Record types: the first byte of every record.
inline constexpr std::uint8_t vor_record_type = 4;
inline constexpr std::uint8_t ils_record_type = 5;
inline constexpr std::uint8_t runway_position_record_type = 0x0B;
inline constexpr std::uint8_t runway_record_type = 0x44;
inline constexpr std::uint8_t area_record_type = 1;
inline constexpr std::uint8_t airport_record_type = 3;
inline constexpr std::uint8_t atis_record_type = 4;
inline constexpr std::uint8_t ndb_record_type = 4;
inline constexpr std::uint8_t inner_marker_record_type = 4;
inline constexpr std::uint8_t middle_marker_record_type = 5;
inline constexpr std::uint8_t outer_marker_record_type = 6;
inline constexpr std::uint8_t synth_record_type = 0x16; // never 0: a zero ends the header list
inline constexpr std::uint8_t block_record_type = 4;

// The header bytes that no field uses, zero in every file: 16 behind the slot of
// section 15 and 2 behind the slot of section 21.
inline constexpr int header_zero_gap = header_slot_of(15) + 4;
inline constexpr int header_zero_gap_size = header_slots_16_to_21 - header_zero_gap;
inline constexpr int header_zero_tail = header_slot_of(last_written_section) + 4;
inline constexpr int header_zero_tail_size = header_size - header_zero_tail;

// True when the first count bytes of a file begin as a scenery file of this format: the
// header and signature are there, the header's unused bytes are zero, and its NAV index
// is either absent or at its place. Text, such as a script, never does.
inline bool begins_as_scenery_file(const std::uint8_t* bytes, std::size_t count) {
    if (count < static_cast<std::size_t>(smallest_file_size)) return false;
    for (int i = 0; i < header_zero_gap_size; ++i)
        if (bytes[header_zero_gap + i] != 0) return false;
    for (int i = 0; i < header_zero_tail_size; ++i)
        if (bytes[header_zero_tail + i] != 0) return false;
    const std::uint8_t* index = bytes + header_nav_index_offset;
    const bool absent = (index[0] | index[1] | index[2] | index[3]) == 0;
    const bool at_its_place =
        index[0] == nav_index_file_offset && (index[1] | index[2] | index[3]) == 0;
    return absent || at_its_place;
}
