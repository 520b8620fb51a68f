/*
 * Turns the filled sections into the output file in three steps that must run in this order.
 * close_channel_sections appends the first closing zero to the channel sections in use and finds
 * their span; lay_out_file appends the last zeros, then fixes the offsets from the final lengths;
 * write_scenery_file emits the bytes without seeking. The layout and the writer walk the sections
 * in the same order and skip the same unused ones, so a change to one needs the same change in the
 * other, or the stored offsets point at the wrong bytes.
 */
#include "image/scenery_writer.h"

#include "base/diagnostics.h"
#include "format/record_bytes.h"
#include "image/section_store.h"

#include <cstring>

static constexpr std::uint8_t zero_byte[1] = {0};

void record_section_offset(FileHeader& header, Diagnostics& diagnostics, int section,
                           std::uint32_t offset) {
    if (section == 0)
        put_u32(header.scenery.bytes + header_nav_index_offset, offset);
    else if (section >= 1 && section <= last_written_section)
        put_u32(header.scenery.bytes + header_slot_of(section), offset);
    else
        fatal_error(diagnostics, "Illegal section number");
}

static bool channel_in_use(const SectionStore& sections, int channel) {
    return section_in_use(sections, channel_section(channel));
}
static std::uint32_t held(const SectionStore& sections, int section) {
    return sections.table[section].length;
}

// The index and its zero byte: the channel blocks begin this far behind the index start.
static std::uint32_t nav_blocks_start(const ChannelSpan& span) {
    return static_cast<std::uint32_t>(nav_index_entry_size * (span.highest - span.lowest + 1) + 1);
}

ChannelSpan close_channel_sections(SectionStore& sections, Diagnostics& diagnostics) {
    // An empty span: the first channel in use becomes both lowest and highest, and with none in
    // use a loop from lowest to highest runs no times.
    ChannelSpan span{nav_channel_count, -1};
    for (int c = 0; c < nav_channel_count; ++c) {
        if (!channel_in_use(sections, c)) continue;
        section_append(sections, diagnostics, channel_section(c), zero_byte, 1);
        if (c < span.lowest) span.lowest = c;
        if (c > span.highest) span.highest = c;
    }
    return span;
}

FileLayout lay_out_file(SectionStore& sections, FileHeader& header, Diagnostics& diagnostics,
                        const ChannelSpan& span) {
    // The blocks start as zero, and a channel inside the span that is not in use keeps that zero.
    FileLayout layout{span, {}};
    std::uint32_t pos = nav_index_file_offset;
    if (span.highest != -1) {
        put_u16(header.scenery.bytes + header_nav_low_channel,
                static_cast<std::uint32_t>(span.lowest));
        put_u16(header.scenery.bytes + header_nav_high_channel,
                static_cast<std::uint32_t>(span.highest));
        record_section_offset(header, diagnostics, 0, nav_index_file_offset);
        std::uint32_t block = nav_blocks_start(span);
        for (int c = span.lowest; c <= span.highest; ++c) {
            if (!channel_in_use(sections, c)) continue;
            // The second zero goes in before the length is read below, since the length must count
            // both.
            section_append(sections, diagnostics, channel_section(c), zero_byte, 1);
            layout.channel_block[c] = block;
            // With channels 10 and 12 in use, the index has three entries; block 10 starts right
            // behind the index's zero byte, block 12 a prefix and section 10's length later, and
            // 11 stays 0.
            block += prefix_size + held(sections, channel_section(c));
        }
        // Block offsets count from the index start, while the header's count from the start of the
        // file.
        pos = nav_index_file_offset + block;
    }
    for (int s = 1; s <= last_written_section; ++s) {
        if (!section_in_use(sections, s)) continue;
        section_append(sections, diagnostics, s, zero_byte, 1);
        record_section_offset(header, diagnostics, s, pos);
        pos += held(sections, s);
        // Added after the offset is recorded, so the header points at the prefix and not at the
        // records behind it.
        if (has_range_prefix(s)) pos += prefix_size;
    }
    return layout;
}

static bool write_bytes(std::FILE* stream, const void* bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, stream) == count;
}

static bool write_section(std::FILE* stream, const SectionStore& sections, int section) {
    return write_bytes(stream, sections.table[section].data, held(sections, section));
}

static bool write_prefix(std::FILE* stream, const FileHeader& header, std::uint32_t data_offset) {
    std::uint8_t prefix[prefix_size];
    // The band is shared by the prefixes of the file and only the data offset differs, so a copy
    // is patched and the header stays unchanged.
    std::memcpy(prefix, header.range_prefix.bytes, prefix_size);
    put_u32(prefix + prefix_data_offset, data_offset);
    return write_bytes(stream, prefix, prefix_size);
}

static bool write_nav_part(std::FILE* stream, const SectionStore& sections,
                           const FileHeader& header, const FileLayout& layout) {
    const ChannelSpan& span = layout.span;
    std::uint8_t index[nav_index_entry_size * nav_channel_count + 1] = {};
    std::uint8_t* entry = index;
    for (int c = span.lowest; c <= span.highest; ++c, entry += nav_index_entry_size) {
        // A gap in the span still gets an entry, with offset 0, so an entry's place gives its
        // channel: lowest plus its index.
        entry[0] = nav_index_entry_type;
        put_u32(entry + 1, layout.channel_block[c]);
    }
    // The zero byte behind the index is already there.
    if (!write_bytes(stream, index, nav_blocks_start(span))) return false;
    for (int c = span.lowest; c <= span.highest; ++c) {
        if (!channel_in_use(sections, c)) continue;
        // The data offset counts from the index start here, as the block offsets do.
        if (!write_prefix(stream, header, layout.channel_block[c] + prefix_size)) return false;
        if (!write_section(stream, sections, channel_section(c))) return false;
    }
    return true;
}

bool write_scenery_file(std::FILE* stream, const SectionStore& sections, const FileHeader& header,
                        const FileLayout& layout, const std::uint8_t* signature) {
    if (!write_bytes(stream, header.scenery.bytes, header_size)) return false;
    if (!write_bytes(stream, signature, signature_size)) return false;
    if (layout.span.highest >= 0 && !write_nav_part(stream, sections, header, layout)) return false;
    for (int s = 1; s <= last_written_section; ++s) {
        if (!section_in_use(sections, s)) continue;
        // Outside the NAV part the data offset counts from the prefix itself, so it is simply the
        // prefix's size.
        if (has_range_prefix(s) && !write_prefix(stream, header, prefix_size)) return false;
        if (!write_section(stream, sections, s)) return false;
    }
    return write_bytes(stream, trailer_bytes, trailer_size);
}
