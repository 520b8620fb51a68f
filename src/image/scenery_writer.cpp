#include "image/scenery_writer.h"

#include "driver/banner.h"
#include "driver/compiler.h"
#include "driver/console.h"
#include "driver/diagnostics.h"
#include "fields/real_text.h"
#include "image/record_bytes.h"
#include "image/section_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/uio.h>
#endif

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

// The file is gathered as a list of pieces and handed to the system in few calls:
// the sections where they lie, the small parts (index entries, prefixes) from a store
// of their own. A system call per piece, or a copy of everything through a stream
// buffer, costs the system more than the writing itself.
struct Piece {
    const void* bytes;
    std::size_t count;
};

constexpr int most_pieces = 4 + nav_channel_count + 2 * (nav_channel_count + section_count);
constexpr std::size_t small_part_room = nav_index_entry_size * nav_channel_count + 1 +
                                        prefix_size * (nav_channel_count + section_count);

struct FilePieces {
    Piece piece[most_pieces];
    int count = 0;
    std::uint8_t small_part[small_part_room];
    std::size_t small_used = 0;
};

static FilePieces pieces;

static void add_piece(const void* bytes, std::size_t count) {
    pieces.piece[pieces.count++] = Piece{bytes, count};
}

// Room for count bytes of a small part, added as a piece of its own.
static std::uint8_t* add_small_part(std::size_t count) {
    std::uint8_t* part = pieces.small_part + pieces.small_used;
    std::memset(part, 0, count);
    pieces.small_used += count;
    add_piece(part, count);
    return part;
}

static void add_section(int section) {
    add_piece(section_table[section].data, held(section));
}

static void add_prefix(std::uint32_t data_offset) {
    std::uint8_t* part = add_small_part(prefix_size);
    std::memcpy(part, range_prefix.bytes, prefix_size);
    put_u32(part + prefix_data_offset, data_offset);
}

static void add_nav_part(const ChannelSpan& span) {
    std::uint32_t rel = nav_blocks_start(span);
    for (int c = span.lowest; c <= span.highest; ++c) {
        std::uint8_t* entry = add_small_part(nav_index_entry_size);
        entry[0] = 0x01;
        if (channel_in_use(c)) {
            put_u32(entry + 1, rel);
            rel += held(channel_section(c)) + prefix_size;
        }
    }
    add_piece(zero_byte, 1);
    rel = nav_blocks_start(span);
    for (int c = span.lowest; c <= span.highest; ++c) {
        if (!channel_in_use(c)) continue;
        rel += prefix_size;
        add_prefix(rel);
        add_section(channel_section(c));
        rel += held(channel_section(c));
    }
}

static void add_sections() {
    for (int s = 1; s <= last_written_section; ++s) {
        if (!section_in_use(s)) continue;
        if (has_range_prefix(s)) add_prefix(prefix_size);
        add_section(s);
    }
}

#if defined(__unix__) || defined(__APPLE__)
// Gathered writes, repeated for whatever a call leaves unwritten.
static bool write_pieces() {
    if (std::fflush(output_stream) != 0) return false;
    const int descriptor = fileno(output_stream);
    constexpr int pieces_per_call = 256;
    iovec vector[pieces_per_call];
    int next = 0;
    std::size_t done_in_next = 0; // bytes of piece[next] already written
    while (next < pieces.count) {
        int used = 0;
        for (int k = next; k < pieces.count && used < pieces_per_call; ++k, ++used) {
            const std::size_t skip = k == next ? done_in_next : 0;
            vector[used].iov_base =
                const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(pieces.piece[k].bytes)) +
                skip;
            vector[used].iov_len = pieces.piece[k].count - skip;
        }
        ssize_t written = writev(descriptor, vector, used);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        auto left = static_cast<std::size_t>(written);
        while (next < pieces.count && left >= pieces.piece[next].count - done_in_next) {
            left -= pieces.piece[next].count - done_in_next;
            done_in_next = 0;
            ++next;
        }
        done_in_next += left;
    }
    return true;
}
#else
// Through a stream buffer large enough that the file takes few writes.
static bool write_pieces() {
    std::setvbuf(output_stream, nullptr, _IOFBF, 1 << 18);
    for (int k = 0; k < pieces.count; ++k)
        if (std::fwrite(pieces.piece[k].bytes, 1, pieces.piece[k].count, output_stream) !=
            pieces.piece[k].count)
            return false;
    return std::fflush(output_stream) == 0;
}
#endif

bool write_scenery_file() {
    const ChannelSpan span = lay_out_file();
    pieces.count = 0;
    pieces.small_used = 0;
    add_piece(scenery_header.bytes, header_size);
    add_piece(BannerText, banner_size);
    if (span.highest >= 0) add_nav_part(span);
    add_sections();
    add_piece(trailer, sizeof trailer);
    return write_pieces();
}
