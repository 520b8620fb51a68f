// The output file: laid out once the script has been read, then written in one
// forward pass (the layout is in format/bgl_format.h).
#pragma once

#include "format/bgl_format.h"

#include <cstdint>
#include <cstdio>

struct Diagnostics;
struct SectionStore;

struct SceneryHeader {
    std::uint8_t bytes[header_size];
};
struct RangePrefix {
    std::uint8_t bytes[prefix_size];
};

// The file's header and the range prefix of one run, all zero when it is made: set by
// SCENERY and LAT_RANGE; the writer fills in the rest.
struct FileHeader {
    SceneryHeader scenery;
    RangePrefix range_prefix;
};

// Stores a file offset in the header: section 0 is the NAV index, 1..21 the slots of
// those sections; any other number is fatal.
void record_section_offset(FileHeader& header, Diagnostics& diagnostics, int section,
                           std::uint32_t offset);

// The NAV channels in use: what the console's "Frequency range" line shows.
struct ChannelSpan {
    int lowest;
    int highest; // -1 when no channel is in use
};

// Ends every channel section in use with the first of its two zero bytes and gives
// the channels in use. A fatal error here, as in lay_out_file, comes before anything
// is written, so the output file stays empty.
ChannelSpan close_channel_sections(SectionStore& sections, Diagnostics& diagnostics);

// Where each block of the NAV part begins, counted from the start of the NAV index.
struct FileLayout {
    ChannelSpan span;
    std::uint32_t channel_block[nav_channel_count]; // 0 for a channel not in use
};

// Ends the channel and other sections with their last zero bytes and computes every
// offset: the header's are stored there, the NAV part's in the layout.
FileLayout lay_out_file(SectionStore& sections, FileHeader& header, Diagnostics& diagnostics,
                        const ChannelSpan& span);

// Writes the laid-out file front to back: header, signature, NAV part, sections and
// trailer. Gives false when a write failed.
bool write_scenery_file(std::FILE* stream, const SectionStore& sections, const FileHeader& header,
                        const FileLayout& layout, const std::uint8_t* signature);
