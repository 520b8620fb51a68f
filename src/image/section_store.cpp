#include "image/section_store.h"

#include "base/diagnostics.h"
#include "format/airport_records.h"
#include "format/atis_record.h"
#include "format/beacon_records.h"
#include "format/nav_records.h"
#include "format/runway_block.h"
#include "format/synth_records.h"

#include <cstdio>
#include <cstdlib>

// What the console has always said of a full section.
static constexpr const char* section_full = "Section too long";

SectionStore::~SectionStore() {
    for (SectionBuffer& buffer : table)
        std::free(buffer.data);
}

// Memory that can't be had ends the run as a section past its limit does.
static void report_allocation_failure(Diagnostics& diagnostics, const char* message) {
    if (diagnostics.settings.sink.take == nullptr) fatal_error(diagnostics, "%s", message);
    run_ending_error_detailed(diagnostics, nullptr, message, "%s", message);
}

bool section_start(SectionStore& store, Diagnostics& diagnostics, int section) {
    SectionBuffer& buffer = store.table[section];
    buffer.data = static_cast<std::uint8_t*>(std::malloc(section_step));
    if (buffer.data == nullptr) {
        report_allocation_failure(diagnostics, "Malloc failure");
        return false;
    }
    buffer.capacity = section_step;
    return true;
}

namespace {

// A section as its report names it: by what it holds, and its number.
struct SectionName {
    char text[96];
};

SectionName name_of(int section) {
    SectionName name{};
    if (section >= nav_first_section) {
        const long long hundredths = channel_hundredths(section - nav_first_section);
        std::snprintf(name.text, sizeof name.text,
                      "the VOR and ILS section of %lld.%02lld MHz (section %d)", hundredths / 100,
                      hundredths % 100, section);
    } else if (section >= first_synth_section && section <= last_synth_section) {
        std::snprintf(name.text, sizeof name.text, "the synthetic scenery section of level %d",
                      section);
    } else if (section == 0) {
        std::snprintf(name.text, sizeof name.text,
                      "the section of the BLOCK lines before any SYNTH (section 0, never written)");
    } else {
        const char* holds = section == runway_section    ? "the runway section"
                            : section == airport_section ? "the airport section"
                            : section == atis_section    ? "the ATIS section"
                            : section == ndb_section     ? "the NDB section"
                            : section == marker_section  ? "the marker beacon section"
                                                         : "the section";
        std::snprintf(name.text, sizeof name.text, "%s (section %d)", holds, section);
    }
    return name;
}

// The bytes that the section may hold, its closing bytes included, and what they
// come to in records: "31744 bytes with its closing zero byte, room for 360 runways".
struct SectionRoom {
    char text[160];
};

SectionRoom room_of(int section) {
    // The section of BLOCK lines before any SYNTH is never closed.
    const int closing = section == 0 ? 0 : closing_bytes_of(section);
    const int room = section_limit - closing;
    SectionRoom text{};
    const char* with = closing == 0   ? ""
                       : closing == 1 ? " with its closing zero byte"
                                      : " with its two closing zero bytes";
    const int written =
        std::snprintf(text.text, sizeof text.text, "%d bytes%s, room for ", section_limit, with);
    char* const rest = text.text + written;
    const std::size_t left = sizeof text.text - static_cast<std::size_t>(written);
    if (section >= nav_first_section)
        std::snprintf(rest, left, "%d VORs or %d ILSs", room / vor_size, room / ils_size);
    else if (section == 0)
        std::snprintf(rest, left, "%d blocks", room / block_size);
    else if (section <= last_synth_section)
        // An entry's header and the zero byte that ends its block list.
        std::snprintf(rest, left, "%d bytes of SYNTH lines (%d each) and BLOCK lines (%d each)",
                      room, synth_header_size + 1, block_size);
    else if (section == runway_section)
        std::snprintf(rest, left, "%d runways", room / runway_block_size);
    else if (section == airport_section)
        std::snprintf(rest, left, "one area and %d airports", (room - area_size) / airport_size);
    else if (section == atis_section)
        std::snprintf(rest, left, "%d bytes of ATIS lines (%d and the message each)", room,
                      atis_size_beside_message);
    else if (section == ndb_section)
        std::snprintf(rest, left, "%d NDBs", room / ndb_size);
    else if (section == marker_section)
        std::snprintf(rest, left, "%d marker beacons", room / marker_size);
    else
        std::snprintf(rest, left, "%d bytes", room);
    return text;
}

// The line being read takes the section past its limit. Its records may be partly in
// the section already, so the bytes held are not told.
void report_line_past_limit(Diagnostics& diagnostics, int section) {
    const char* keyword = diagnostics.line.keyword != nullptr ? diagnostics.line.keyword : "line";
    run_ending_error_detailed(diagnostics, diagnostics.line.keyword, section_full,
                              "%s would take %s past its limit: it holds at most %s", keyword,
                              name_of(section).text, room_of(section).text);
}

// The records of a section, read to the script's end, leave no room for its closing
// bytes: said at the line that appended last, which filled it.
struct UnclosableText {
    char text[400];
};

UnclosableText unclosable_text(int section, int held) {
    UnclosableText message{};
    std::snprintf(message.text, sizeof message.text,
                  "this line fills %s past the room for its closing bytes: it holds at most %s, "
                  "and its records take %d bytes",
                  name_of(section).text, room_of(section).text, held);
    return message;
}

} // namespace

// One step of 1024 bytes at a time, the limit tested before each reallocation.
bool section_reserve(SectionStore& store, Diagnostics& diagnostics, int section, int count) {
    SectionBuffer& buffer = store.table[section];
    while (buffer.length + count > buffer.capacity) {
        // A run that has ended takes no more: its error was told once.
        if (diagnostics.run_ended) return false;
        const int capacity = buffer.capacity + section_step;
        // The console says only "Section too long", as it always has.
        if (capacity > section_limit) {
            if (diagnostics.line.raw != nullptr)
                report_line_past_limit(diagnostics, section);
            else
                run_ending_error_at_place(diagnostics, buffer.last_line, section_full, "%s",
                                          unclosable_text(section, buffer.length).text);
            return false;
        }
        void* grown = std::realloc(buffer.data, static_cast<std::size_t>(capacity));
        if (grown == nullptr) {
            report_allocation_failure(diagnostics, "Realloc failure");
            return false;
        }
        buffer.data = static_cast<std::uint8_t*>(grown);
        buffer.capacity = static_cast<std::uint16_t>(capacity);
    }
    return true;
}

void report_unclosable_sections(const SectionStore& store, Diagnostics& diagnostics) {
    for (int section = 1; section < section_count; ++section) {
        const SectionBuffer& buffer = store.table[section];
        if (!section_in_use(store, section) ||
            buffer.length + closing_bytes_of(section) <= section_limit)
            continue;
        script_error_at_place(diagnostics, buffer.last_line, "%s",
                              unclosable_text(section, buffer.length).text);
    }
}
