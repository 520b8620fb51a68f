#include "image/scenery_writer.h"

#include "driver/banner.h"
#include "driver/compiler.h"
#include "driver/console.h"
#include "driver/diagnostics.h"
#include "fields/real_text.h"
#include "image/record_bytes.h"
#include "image/section_store.h"

#include <cstdio>
#include <cstring>

SceneryHeader scenery_header;
RangePrefix range_prefix;

static constexpr std::uint8_t trailer[4] = {0x3B, 0x70, 0xBB, 0xEF};
static constexpr std::uint8_t zero_byte[1] = {0};

void clear_scenery_header() {
    std::memset(scenery_header.bytes, 0, sizeof scenery_header.bytes);
}
void clear_range_prefix() {
    std::memset(range_prefix.bytes, 0, sizeof range_prefix.bytes);
}

void record_section_offset(int section, std::uint32_t offset) {
    if (section == 0)
        put_u32(scenery_header.bytes + header_nav_index_offset, offset);
    else if (section >= 1 && section <= 15)
        put_u32(scenery_header.bytes + header_slots_1_to_15 + 4 * (section - 1), offset);
    else if (section >= 16 && section <= 21)
        put_u32(scenery_header.bytes + header_slots_16_to_21 + 4 * (section - 16), offset);
    else
        fatal_error("Illegal section number");
}

static int channel_section(int channel) {
    return nav_first_section + channel;
}
static bool channel_in_use(int channel) {
    return section_in_use(channel_section(channel));
}
static bool has_range_prefix(int section) {
    return section >= 7 && section != 11;
}
static std::uint32_t held(int section) {
    return section_table[section].length;
}

// Lowest and highest channel in use; highest is -1 when there is none.
struct ChannelSpan {
    int lowest;
    int highest;
};

// The index, its zero byte: the channel blocks begin this far behind the index start.
static std::uint32_t nav_blocks_start(const ChannelSpan& span) {
    return static_cast<std::uint32_t>(nav_index_entry_size * (span.highest - span.lowest) + 6);
}

static void print_frequency_range(const ChannelSpan& span) {
    char low[real_text_capacity];
    char high[real_text_capacity];
    format_fixed(low, 108.0 + span.lowest * 0.05, 2, 6);
    format_fixed(high, 108.0 + span.highest * 0.05, 2, 6);
    console_printf("Frequency range: %d - %d = %s - %s\n", span.lowest, span.highest, low, high);
}

// Appends the terminating zero bytes and records every offset; gives the NAV span.
// Nothing is written yet, so a fatal error here leaves the output file empty.
static ChannelSpan lay_out_file() {
    ChannelSpan span{nav_channel_count, -1};
    for (int c = 0; c < nav_channel_count; ++c) {
        if (!channel_in_use(c)) continue;
        section_append(channel_section(c), zero_byte, 1);
        if (c < span.lowest) span.lowest = c;
        if (c > span.highest) span.highest = c;
    }
    std::uint32_t pos = nav_index_file_offset;
    if (span.highest != -1) {
        print_frequency_range(span);
        put_u16(scenery_header.bytes + header_nav_low_channel,
                static_cast<std::uint32_t>(span.lowest));
        put_u16(scenery_header.bytes + header_nav_high_channel,
                static_cast<std::uint32_t>(span.highest));
        record_section_offset(0, nav_index_file_offset);
        pos = nav_index_file_offset + nav_blocks_start(span);
        for (int c = span.lowest; c <= span.highest; ++c) {
            if (!channel_in_use(c)) continue;
            section_append(channel_section(c), zero_byte, 1);
            pos += held(channel_section(c)) + prefix_size;
        }
    }
    for (int s = 1; s <= last_written_section; ++s) {
        if (!section_in_use(s)) continue;
        section_append(s, zero_byte, 1);
        record_section_offset(s, pos);
        pos += held(s);
        if (has_range_prefix(s)) pos += prefix_size;
    }
    return span;
}

static bool write_bytes(const void* bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, output_stream) == count;
}

static bool write_section(int section) {
    return write_bytes(section_table[section].data, held(section));
}

static bool write_prefix(std::uint32_t data_offset) {
    put_u32(range_prefix.bytes + prefix_data_offset, data_offset);
    return write_bytes(range_prefix.bytes, prefix_size);
}

static bool write_nav_part(const ChannelSpan& span) {
    std::uint32_t rel = nav_blocks_start(span);
    for (int c = span.lowest; c <= span.highest; ++c) {
        std::uint8_t entry[nav_index_entry_size] = {0x01};
        if (channel_in_use(c)) {
            put_u32(entry + 1, rel);
            rel += held(channel_section(c)) + prefix_size;
        }
        if (!write_bytes(entry, sizeof entry)) return false;
    }
    if (!write_bytes(zero_byte, 1)) return false;
    rel = nav_blocks_start(span);
    for (int c = span.lowest; c <= span.highest; ++c) {
        if (!channel_in_use(c)) continue;
        rel += prefix_size;
        if (!write_prefix(rel) || !write_section(channel_section(c))) return false;
        rel += held(channel_section(c));
    }
    return true;
}

static bool write_sections() {
    for (int s = 1; s <= last_written_section; ++s) {
        if (!section_in_use(s)) continue;
        if (has_range_prefix(s) && !write_prefix(prefix_size)) return false;
        if (!write_section(s)) return false;
    }
    return true;
}

bool write_scenery_file() {
    const ChannelSpan span = lay_out_file();
    if (!write_bytes(scenery_header.bytes, header_size)) return false;
    if (!write_bytes(BannerText, banner_size)) return false;
    if (span.highest >= 0 && !write_nav_part(span)) return false;
    if (!write_sections()) return false;
    return write_bytes(trailer, sizeof trailer) && std::fflush(output_stream) == 0;
}
