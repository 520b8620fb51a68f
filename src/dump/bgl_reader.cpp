/*
 * Turns the bytes of a BGL file into a BglImage and decodes its records on request. read_bgl
 * judges the size, trailer and header, splits the rest into the NAV part and the sections, then
 * walks each of them, noting where every record it accepts lies and of what kind it is. Layout
 * faults gather in the image's problems, and a walk stops where it can no longer tell where the
 * next record begins. Values are decoded later: record_at reads one noted record from the image's
 * own bytes, and scenery_of does so for all of them in file order. A record whose bytes differ
 * from what its values would give back still decodes, but carries a reason in not_reproducible.
 */
#include "dump/bgl_model.h"

#include "fields/coordinates.h"
#include "format/airport_records.h"
#include "format/atis_record.h"
#include "format/beacon_records.h"
#include "format/bgl_format.h"
#include "format/nav_records.h"
#include "format/record_bytes.h"
#include "format/record_decoding.h"
#include "format/runway_block.h"
#include "format/synth_records.h"

#include <algorithm>
#include <array>

namespace {

// Reading one file: every access is checked against the end of the part it reads.
struct Reader {
    // In read_bgl this refers to the vector inside the same image, so that vector must be neither
    // resized nor moved from while a Reader is in use.
    const std::vector<std::uint8_t>& bytes;
    BglImage& image;

    // The size is narrowed to 16 bits and the section to 8. An ATIS size comes from a 16-bit
    // field, so it keeps its value; a new kind of record must stay within these widths too.
    void record(std::uint32_t offset, std::uint32_t size, int section, RecordKind kind) {
        image.records.push_back(
            {offset, static_cast<std::uint16_t>(size), static_cast<std::uint8_t>(section), kind});
    }

    // The limit is exclusive. Subtracting instead of adding keeps a huge offset or count from
    // wrapping, and offset <= limit must come first because limit - offset is unsigned. With
    // offset 90 and limit 100, a count of 10 fits and a count of 11 does not.
    bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t limit) const {
        return offset <= limit && count <= limit - offset && limit <= bytes.size();
    }
    // Makes no check of its own: callers must know from fits, or from the file's least size, that
    // the bytes they go on to read exist.
    const std::uint8_t* at(std::uint32_t offset) const { return bytes.data() + offset; }
    void problem(std::uint32_t offset, std::string message) {
        image.problems.push_back({offset, std::move(message)});
    }
};

bool all_zero(const std::uint8_t* p, int count) {
    return std::all_of(p, p + count, [](std::uint8_t b) { return b == 0; });
}

template <std::size_t count>
bool spans_zero(const std::uint8_t* p, const ZeroSpan (&spans)[count]) {
    return std::all_of(std::begin(spans), std::end(spans),
                       [p](ZeroSpan span) { return all_zero(p + span.offset, span.count); });
}

// Keeps the first reason given and drops later ones, so the order of the checks in a record's
// function decides which reason is shown.
void note_not_reproducible(Record& record, const std::string& why) {
    if (record.not_reproducible.empty()) record.not_reproducible = why;
}

// ---- records of each kind; p points at the record, which fits in the file

Record station_record(const std::uint8_t* p, bool ils, int channel) {
    Record r;
    r.size = ils ? ils_size : vor_size;
    // An ILS record holds its position twice and the copies must agree byte for byte. A VOR record
    // is tested at the place of the ILS course instead, where it must hold zero.
    if (ils) {
        if (!std::equal(p + station_position_first,
                        p + station_position_first + station_position_bytes, p + ils_position_copy))
            note_not_reproducible(r, "its second position differs from the first");
    } else if (get_u16(p + ils_course) != 0) {
        note_not_reproducible(r, "bytes 13..14 are not zero");
    }
    // The values are decoded even when a difference was noted, so the caller gets both the values
    // and the reason.
    r.values = decode_station(p, ils, channel);
    return r;
}

Record area_record(const std::uint8_t* p) {
    Record r;
    r.size = area_size;
    r.values = decode_area(p);
    // The length word is compared with the fixed size and does not set it, so a wrong length is
    // noted but does not change how far the record reaches.
    if (get_u16(p + area_constant_28) != area_constant || get_u16(p + area_length) != area_size ||
        !spans_zero(p, area_zero_spans))
        note_not_reproducible(r, "its constant bytes differ");
    return r;
}

Record airport_record(const std::uint8_t* p) {
    Record r;
    r.size = airport_size;
    r.values = decode_airport(p);
    if (get_u16(p + airport_length) != airport_size || !spans_zero(p, airport_zero_spans))
        note_not_reproducible(r, "its constant bytes differ");
    return r;
}

// A runway is a run of several small records kept as one: position, header and length records,
// then the runway record, then a closing record directly behind it.
Record runway_block(const std::uint8_t* p) {
    Record r;
    r.size = runway_block_size;
    // Offsets named runway_ count from rw, those named position_ from p; mixing the two reads the
    // wrong record of the block.
    const std::uint8_t* rw = p + runway_record_offset;
    const std::uint8_t* g1 = rw + runway_groups[0];
    const std::uint8_t* g2 = rw + runway_groups[1];
    // Kept as a typed local as well as in r.values, because the checks below work out expected
    // bytes from the decoded elevation, length and width.
    const RunwayValues v = decode_runway_block(p);
    r.values = v;
    // What VESKAR would write for these parameters must be what the file holds.
    const bool constants =
        p[position_type] == runway_position_record_type &&
        get_u16(p + position_block) == runway_block_size &&
        std::equal(std::begin(runway_header_record), std::end(runway_header_record),
                   p + position_size) &&
        std::equal(std::begin(runway_length_record), std::end(runway_length_record),
                   p + position_size + sizeof runway_header_record) &&
        rw[runway_type] == runway_record_type && spans_zero(rw, runway_zero_spans) &&
        std::equal(std::begin(runway_closing_record), std::end(runway_closing_record),
                   rw + runway_size);
    if (!constants) note_not_reproducible(r, "its constant bytes differ");
    // The position stands in both the position record and the runway record, and one set of values
    // can give back both only when they are equal.
    if (get_u32(rw + runway_latitude) != get_u32(p + position_latitude) ||
        get_u32(rw + runway_longitude) != get_u32(p + position_longitude))
        note_not_reproducible(r, "its two positions differ");
    // The upper word is worked out again from the decoded elevation, so a stored word that
    // disagrees with it is noted.
    if (get_u16(rw + runway_elevation_sign) != runway_elevation_sign_word(v.elevation))
        note_not_reproducible(r, "its elevation's upper word differs");
    // The first three bytes of each light group hold one decimal digit each, so a value of 10 or
    // more has no reading as a digit.
    for (int d = 0; d < 3; ++d)
        if (g1[d] > 9 || g2[d] > 9) note_not_reproducible(r, "a light digit is above 9");
    const std::int32_t length = v.length, width = v.width;
    const std::uint8_t* groups[2] = {g1, g2};
    // Both groups go through the same tests; the sign for the runway's end is what tells their
    // expected offsets apart.
    for (int k = 0; k < 2; ++k) {
        const std::uint8_t* g = groups[k];
        const int sign = group_end_sign[k];
        if (stores_vasi(g[group_count])) {
            // The offsets are worked out anew from the runway's width and length. The cast brings
            // a negative one into the unsigned form that get_u16 gives: -100 becomes 65436, which
            // is how its two bytes read back.
            if (get_u16(g + group_side) !=
                    static_cast<std::uint16_t>(vasi_side_offset(width, sign)) ||
                get_u16(g + group_along) !=
                    static_cast<std::uint16_t>(vasi_along_offset(length, sign)) ||
                get_u16(g + group_constant_30) != group_constant)
                note_not_reproducible(r, "a VASI position differs from the one its runway gives");
        } else if (!all_zero(g + group_angle, group_size - group_angle)) {
            // With no count that stores a VASI, everything from the angle to the group's end must
            // be zero, since values left there would not be written again.
            note_not_reproducible(r, "a VASI group without a count holds values");
        }
    }
    return r;
}

Record ndb_record(const std::uint8_t* p) {
    Record r;
    r.size = ndb_size;
    const NdbValues v = decode_ndb(p);
    r.values = v;
    if (v.tenths > 9) note_not_reproducible(r, "its tenths of a kHz are above 9");
    return r;
}

Record marker_record(const std::uint8_t* p, RecordKind kind) {
    Record r;
    r.size = marker_size;
    // Any kind other than inner or middle counts as outer, so callers must pass one of the three
    // marker kinds, as record_at does.
    r.values = decode_marker(p, kind == RecordKind::inner_marker    ? MarkerKind::inner
                                : kind == RecordKind::middle_marker ? MarkerKind::middle
                                                                    : MarkerKind::outer);
    // The length here is a single byte, unlike the 16-bit length of the area and airport records.
    if (p[marker_length] != marker_size || !spans_zero(p, marker_zero_spans))
        note_not_reproducible(r, "its constant bytes differ");
    return r;
}

Record atis_record(const std::uint8_t* p, int size) {
    Record r;
    // The one record of varying size: the caller passes the length that read_records has already
    // held against its bounds and the section's end.
    r.size = static_cast<std::uint32_t>(size);
    r.values = decode_atis(p, size);
    if (!packed_digits_are_decimal(get_u16(p + atis_frequency), packed_frequency_digits))
        note_not_reproducible(r, "its frequency holds a digit above 9");
    return r;
}

// ---- sections

// The kind of a record of one of the fixed sizes that the section holds, by its type
// byte; false when the section holds no record of that type.
bool fixed_record_kind(int section, std::uint8_t type, RecordKind* kind, std::uint32_t* size) {
    // Fills both outputs and returns true, so that each case below is a single return. When no
    // case matches, kind and size stay as the caller set them.
    const auto is = [&](RecordKind k, int record_size) {
        *kind = k;
        *size = static_cast<std::uint32_t>(record_size);
        return true;
    };
    // The type byte counts only together with its section: a runway type inside the airport
    // section matches nothing and is reported by read_records as unknown.
    if (section == runway_section && type == runway_position_record_type)
        return is(RecordKind::runway, runway_block_size);
    if (section == airport_section && type == area_record_type)
        return is(RecordKind::area, area_size);
    if (section == airport_section && type == airport_record_type)
        return is(RecordKind::airport, airport_size);
    if (section == ndb_section && type == ndb_record_type) return is(RecordKind::ndb, ndb_size);
    // The three markers share one size and are told apart by their type byte alone.
    if (section == marker_section && type == inner_marker_record_type)
        return is(RecordKind::inner_marker, marker_size);
    if (section == marker_section && type == middle_marker_record_type)
        return is(RecordKind::middle_marker, marker_size);
    if (section == marker_section && type == outer_marker_record_type)
        return is(RecordKind::outer_marker, marker_size);
    return false;
}

// Finds the records of a section that holds records of one or a few kinds; data is the
// first byte behind any prefix, end the section's last byte (its zero).
void read_records(Reader& reader, int section, std::uint32_t data, std::uint32_t end) {
    // pos stays at or below end, because a record is stepped over only after fits has shown that
    // it ends there or earlier. The closing zero byte at end is therefore never taken for a record
    // type.
    std::uint32_t pos = data;
    while (pos < end) {
        const std::uint8_t* p = reader.at(pos);
        const std::uint8_t type = *p;
        std::uint32_t size = 0;
        RecordKind kind{};
        // The length word may be read only once the head is known to fit. An ATIS head cut short
        // by the section's end fails this test, matches no fixed kind either, and is reported as
        // an unknown type.
        if (section == atis_section && type == atis_record_type &&
            reader.fits(pos, atis_head_size, end)) {
            kind = RecordKind::atis;
            size = get_u16(p + atis_length);
            // The lower bound also keeps the walk moving: a length of 0 would leave pos where it
            // is and the loop would never end.
            if (size < atis_size_beside_message ||
                size > atis_size_beside_message + atis_message_limit) {
                reader.problem(pos, "ATIS record with a length of " + std::to_string(size));
                return;
            }
            // The last byte is looked at only if the whole record fits. A message without its zero
            // byte is reported but still recorded, since the length alone says where the next
            // record begins.
            if (reader.fits(pos, size, end) && p[size - 1] != 0)
                reader.problem(pos + size - 1, "ATIS message without its zero byte");
        } else if (!fixed_record_kind(section, type, &kind, &size)) {
            // Without a known type there is no size to step over, so the walk ends here; the
            // records found before it stay in the image.
            reader.problem(pos, "unknown record type " + std::to_string(type) + " in section " +
                                    std::to_string(section));
            return;
        }
        if (!reader.fits(pos, size, end)) {
            reader.problem(pos, "record runs past the end of section " + std::to_string(section));
            return;
        }
        reader.record(pos, size, section, kind);
        pos += size;
    }
}

Record synth_record(const std::uint8_t* p, int section) {
    Record r;
    r.size = synth_header_size;
    r.values = decode_synth(p, section);
    return r;
}

Record block_record(const std::uint8_t* p, int section) {
    Record b;
    b.size = block_size;
    const BlockValues v = decode_block(p, section);
    b.values = v;
    // The byte is decoded as the altitude's fraction, and any value but zero there keeps the block
    // from being written back the same.
    if (v.altitude_fraction != 0) note_not_reproducible(b, "its byte 7 is not zero");
    return b;
}

// A synth section: headers up to a zero byte, then one block list per header, each
// ended by a zero byte. The records are kept in the listing's order: each entry with
// its blocks.
void read_synth_section(Reader& reader, int section, std::uint32_t start, std::uint32_t end) {
    // The first pass only finds where the headers end, because the block lists begin behind the
    // last of them. Here end is one past the section's last byte, not the place of its zero byte
    // as in read_records.
    std::uint32_t headers_end = start;
    while (headers_end < end && reader.bytes[headers_end] != 0) {
        if (reader.bytes[headers_end] != synth_record_type ||
            !reader.fits(headers_end, synth_header_size, end)) {
            reader.problem(headers_end, "bad synth header in section " + std::to_string(section));
            return;
        }
        headers_end += synth_header_size;
    }
    // Counted from start, as the headers' own list offsets are. With two headers the first list is
    // expected at 2 * synth_header_size + 1.
    std::uint32_t expected = headers_end + 1 - start; // behind the zero byte that ends them
    for (std::uint32_t header = start; header < headers_end; header += synth_header_size) {
        const std::uint32_t list = get_u32(reader.at(header) + synth_data_offset);
        // Lists must follow one another without gap or overlap, in the order of their headers.
        // Since list has to equal a place already worked out, start + list cannot jump to some
        // arbitrary address in the file.
        if (list != expected) {
            reader.problem(header, "synth entry's blocks at " + std::to_string(list) + ", not at " +
                                       std::to_string(expected));
            return;
        }
        // The header goes in before its blocks, so the blocks of an entry are those that follow it
        // up to the next synth record.
        reader.record(header, synth_header_size, section, RecordKind::synth);
        std::uint32_t at = start + list;
        // A zero byte right at the start is an empty list: the entry gets no blocks and the next
        // list is expected one byte further on.
        while (at < end && reader.bytes[at] != 0) {
            if (reader.bytes[at] != block_record_type || !reader.fits(at, block_size, end)) {
                reader.problem(at, "bad block record in section " + std::to_string(section));
                return;
            }
            reader.record(at, block_size, section, RecordKind::block);
            at += block_size;
        }
        // The loop also stops at the section's end, and then no zero byte has closed the list.
        if (at >= end) {
            reader.problem(at, "synth block list runs into the end of section " +
                                   std::to_string(section));
            return;
        }
        // One behind the zero byte, again counted from start: with start at 1000 and the zero byte
        // at 1060, the next list must begin at 61.
        expected = at + 1 - start;
    }
    // After the last list, start + expected is one past its zero byte and must meet the end
    // exactly. With no headers expected is 1, so such a section may hold a single zero byte and
    // nothing else.
    if (start + expected != end)
        reader.problem(start + expected, "section " + std::to_string(section) +
                                             " holds bytes behind its last block list");
}

// Every prefix in a file is the same but for its data offset.
void check_prefix(Reader& reader, std::uint32_t at, std::uint32_t data_offset) {
    // Works on a copy, since the data offset is blanked below and the file's bytes must stay as
    // they are. The caller has to make sure that prefix_size bytes exist at this place.
    std::vector<std::uint8_t> prefix(reader.at(at), reader.at(at) + prefix_size);
    if (get_u32(prefix.data() + prefix_data_offset) != data_offset)
        reader.problem(at, "range prefix's data offset is " +
                               std::to_string(get_u32(prefix.data() + prefix_data_offset)) +
                               ", not " + std::to_string(data_offset));
    // Type 0 is accepted as well: it stands for a prefix that gives no latitude range.
    if (prefix[prefix_record_type] != 0 && prefix[prefix_record_type] != range_record_type)
        reader.problem(at, "range prefix of type " + std::to_string(prefix[prefix_record_type]));
    // The offset differs from prefix to prefix, so it is set to zero before comparing; otherwise
    // two sound prefixes would count as different.
    put_u32(prefix.data() + prefix_data_offset, 0);
    BglImage& image = reader.image;
    // The first prefix met becomes the measure for all later ones, even if it was itself reported
    // above. NAV blocks are read before the sections, so it comes from a channel block if one is
    // reached.
    if (!image.has_range_prefix) {
        image.has_range_prefix = true;
        image.range_prefix = prefix;
        if (prefix[prefix_record_type] == range_record_type) {
            image.has_lat_range = true;
            image.lat_range = decode_range_prefix(prefix.data());
        }
    } else if (prefix != image.range_prefix) {
        reader.problem(at, "range prefix differs from the first one");
    }
}

bool always_zero_bytes_are_zero(const std::uint8_t* header) {
    return all_zero(header + header_zero_gap, header_zero_gap_size) &&
           all_zero(header + header_zero_tail, header_zero_tail_size);
}

// The signature's length up to its zero byte; signature_size when it has none.
std::size_t signature_length(const std::uint8_t* file) {
    const std::uint8_t* text = file + signature_offset;
    return static_cast<std::size_t>(std::find(text, text + signature_size, 0) - text);
}

// The faults of the header bytes that are always zero and of the signature, in offset
// order.
void add_fixed_part_faults(const std::uint8_t* file, std::vector<Problem>& faults) {
    // The faults go to a list the caller chooses: header_format_faults gathers them to judge the
    // file, read_header puts them straight among the image's problems.
    if (!always_zero_bytes_are_zero(file))
        faults.push_back({header_zero_gap, "header bytes that are always zero are not"});
    if (signature_length(file) == signature_size)
        faults.push_back({signature_offset, "signature without its zero byte"});
}

// The header's NAV fields: the index at its place, or none with no channel given, and
// a channel range within the channels. Gives false and the fault when they are not so.
bool nav_fields_sound(std::uint32_t index_offset, int low, int high, Problem* fault) {
    // An offset of 0 means that the file has no NAV index, and then both channel fields must be 0
    // as well.
    if (index_offset == 0) {
        if (low == 0 && high == 0) return true;
        *fault = {header_nav_low_channel, "NAV channels given without a NAV index"};
        return false;
    }
    if (index_offset != nav_index_file_offset) {
        *fault = {header_nav_index_offset, "NAV index at " + std::to_string(index_offset) +
                                               ", not at " + std::to_string(nav_index_file_offset)};
        return false;
    }
    // Channels count from 0, so a high channel equal to nav_channel_count is already one too many.
    // Refusing low > high also promises read_nav_part at least one index entry.
    if (low > high || high >= nav_channel_count) {
        *fault = {header_nav_low_channel,
                  "NAV channel range " + std::to_string(low) + " - " + std::to_string(high)};
        return false;
    }
    return true;
}

// The faults of the header's fields that hold one value, or a bounded one, in every
// file of this format, in offset order; the file holds the header and the signature.
std::vector<Problem> header_format_faults(const std::uint8_t* file) {
    std::vector<Problem> faults;
    // Filled only when nav_fields_sound returns false, so it must not be used otherwise.
    Problem nav_fault;
    if (!nav_fields_sound(get_u32(file + header_nav_index_offset),
                          get_u16(file + header_nav_low_channel),
                          get_u16(file + header_nav_high_channel), &nav_fault))
        faults.push_back(nav_fault);
    add_fixed_part_faults(file, faults);
    return faults;
}

void read_header(Reader& reader) {
    BglImage& image = reader.image;
    const std::uint8_t* h = reader.at(0);
    // The image keeps its own copy of the header, from which read_bgl later takes the section
    // slots.
    image.header.assign(h, h + header_size);
    image.scenery = decode_scenery_header(h);
    image.has_scenery_bounds = header_has_scenery_bounds(h);
    image.nav_index_offset = get_u32(h + header_nav_index_offset);
    image.nav_low = get_u16(h + header_nav_low_channel);
    image.nav_high = get_u16(h + header_nav_high_channel);
    image.signature.assign(reinterpret_cast<const char*>(h + signature_offset),
                           signature_length(h));
    // Faults of the NAV fields are not added here, since read_nav_part tests the same fields and
    // would report them a second time.
    add_fixed_part_faults(h, image.problems);
}

std::uint32_t section_slot(const std::uint8_t* header, int section) {
    return get_u32(header + header_slot_of(section));
}

// The NAV index and the channel blocks; gives the end of the NAV part.
std::uint32_t read_nav_part(Reader& reader, std::uint32_t limit) {
    // Each early return gives the place up to which the part was understood; the problem added
    // beforehand tells read_bgl that this is not a normal end.
    BglImage& image = reader.image;
    Problem fault;
    if (!nav_fields_sound(image.nav_index_offset, image.nav_low, image.nav_high, &fault)) {
        image.problems.push_back(fault);
        return nav_index_file_offset;
    }
    if (image.nav_index_offset == 0) return nav_index_file_offset;
    // Both ends of the range are included: channels 10 to 12 give 3 entries. The index then takes
    // one more byte for the zero that closes it.
    const int count = image.nav_high - image.nav_low + 1;
    const std::uint32_t blocks = nav_index_entry_size * static_cast<std::uint32_t>(count) + 1;
    if (!reader.fits(nav_index_file_offset, blocks, limit)) {
        reader.problem(nav_index_file_offset, "NAV index runs past its part of the file");
        return nav_index_file_offset;
    }
    for (int i = 0; i < count; ++i) {
        const std::uint32_t entry_at =
            nav_index_file_offset + nav_index_entry_size * static_cast<std::uint32_t>(i);
        const std::uint8_t* e = reader.at(entry_at);
        // An entry does not name its channel; its place in the index does. An entry of a strange
        // kind is reported but kept, so that later entries still match their channels.
        image.nav_index.push_back({image.nav_low + i, e[0], get_u32(e + 1)});
        if (e[0] != nav_index_entry_type)
            reader.problem(entry_at, "NAV index entry of kind " + std::to_string(e[0]));
    }
    if (reader.bytes[nav_index_file_offset + blocks - 1] != 0)
        reader.problem(nav_index_file_offset + blocks - 1, "no zero byte behind the NAV index");
    // The range must be as narrow as the channels in use allow, so both its ends need a block.
    // Unused channels in between are fine.
    if (image.nav_index.front().block_offset == 0 || image.nav_index.back().block_offset == 0)
        reader.problem(nav_index_file_offset,
                       "the NAV index's first or last channel is not in use");

    std::uint32_t pos = nav_index_file_offset + blocks; // where the next block must begin
    for (const NavIndexEntry& entry : image.nav_index) {
        // A block offset of 0 marks a channel not in use, which takes no room in the file.
        if (entry.block_offset == 0) continue;
        const std::uint32_t at = nav_index_file_offset + entry.block_offset;
        // Blocks must stand in channel order without gaps. Comparing with pos before reading
        // anything also stops an offset that points elsewhere in the file.
        if (at != pos) {
            reader.problem(nav_index_file_offset +
                               nav_index_entry_size *
                                   static_cast<std::uint32_t>(entry.channel - image.nav_low),
                           "channel " + std::to_string(entry.channel) + "'s block at " +
                               std::to_string(at) + ", not at " + std::to_string(pos));
            return pos;
        }
        // The smallest block is a prefix and the two zero bytes that close it, with no record
        // between them.
        if (!reader.fits(at, prefix_size + 2, limit)) {
            reader.problem(at, "channel " + std::to_string(entry.channel) +
                                   "'s block runs past the NAV part");
            return pos;
        }
        // The prefix's data offset counts from the start of the NAV index, as block offsets do: a
        // block at 500 must give 500 + prefix_size.
        check_prefix(reader, at, entry.block_offset + prefix_size);
        std::uint32_t record = at + prefix_size;
        while (record < limit && reader.bytes[record] != 0) {
            const bool ils = reader.bytes[record] == ils_record_type;
            if (reader.bytes[record] != vor_record_type && !ils) {
                reader.problem(record, "unknown record type " +
                                           std::to_string(reader.bytes[record]) + " in channel " +
                                           std::to_string(entry.channel));
                return pos;
            }
            const std::uint32_t size = ils ? ils_size : vor_size;
            if (!reader.fits(record, size, limit)) {
                reader.problem(record, "record runs past the NAV part, which ends at " +
                                           std::to_string(limit));
                return pos;
            }
            // The channel is stored as a section number; record_at subtracts nav_first_section to
            // get it back for decoding.
            reader.record(record, size, channel_section(entry.channel),
                          ils ? RecordKind::ils : RecordKind::vor);
            record += size;
        }
        // The loop stopped either at a zero byte or at the limit. fits rules out the limit, so the
        // first of the two bytes is known to be zero and only the second needs a test.
        if (!reader.fits(record, 2, limit) || reader.bytes[record + 1] != 0) {
            reader.problem(record, "channel " + std::to_string(entry.channel) +
                                       "'s block does not end in two zero bytes");
            return pos;
        }
        pos = record + 2;
    }
    return pos;
}

const char* const missing_trailer_text = "the trailer 3B 70 BB EF is missing";

// Offsets are kept in 32 bits: in a file of this format an offset and a size added to
// it never wrap.
static_assert(largest_file_size < 0x7FFFFFFF);

std::string bytes_text(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The first problem, at offset 0, says why the file is not a BGL scenery file.
void not_a_scenery_file(BglImage& image, const std::string& why) {
    // The new problem goes in front of any already found, because the first one is meant to give
    // the reason.
    image.not_a_scenery_file = true;
    image.problems.insert(image.problems.begin(), Problem{0, "not a BGL scenery file: " + why});
}

} // namespace

// Needs only the size, so a file can be refused without its bytes being read; the image then holds
// none. size_at_least says that the size is a lower bound and words the message to match.
BglImage too_large_bgl(std::uint64_t size, bool size_at_least) {
    BglImage image;
    image.file_size = size;
    image.file_size_at_least = size_at_least;
    not_a_scenery_file(image, (size_at_least ? "at least " : "") + bytes_text(size) +
                                  ", more than a scenery file holds (" +
                                  std::to_string(largest_file_size) + " bytes at most)");
    return image;
}

BglImage read_bgl(std::vector<std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(largest_file_size))
        return too_large_bgl(bytes.size(), false);
    BglImage image;
    // The bytes must be in their final place before the Reader below is bound to them.
    image.bytes = std::move(bytes);
    image.file_size = image.bytes.size();
    Reader reader{image.bytes, image};
    constexpr std::uint32_t smallest = smallest_file_size;
    // Must come before trailer_at is worked out: in a file shorter than the trailer that
    // subtraction would wrap around.
    if (image.bytes.size() < smallest) {
        not_a_scenery_file(image, bytes_text(image.bytes.size()) +
                                      ", too short to hold the header, signature and trailer (" +
                                      std::to_string(smallest) + " bytes)");
        return image;
    }
    const auto trailer_at = static_cast<std::uint32_t>(image.bytes.size() - trailer_size);
    const bool has_trailer =
        std::equal(std::begin(trailer_bytes), std::end(trailer_bytes), reader.at(trailer_at));
    // A file cut short has lost its trailer but keeps a header of this format; with
    // neither, the file is some other kind, and its sections are not looked for.
    if (!has_trailer) {
        const std::vector<Problem> faults = header_format_faults(reader.at(0));
        if (!faults.empty()) {
            not_a_scenery_file(
                image, "its header's fields are not those of this format, and it has no trailer");
            image.problems.insert(image.problems.end(), faults.begin(), faults.end());
            reader.problem(trailer_at, missing_trailer_text);
            return image;
        }
    }
    read_header(reader);
    // Reached without a trailer only if the header's fields were sound, so the file is read as one
    // cut short and this is noted.
    if (!has_trailer) reader.problem(trailer_at, missing_trailer_text);

    // The sections in use, in their order; each runs up to the next or the trailer.
    std::vector<SectionSpan> spans;
    for (int s = 1; s <= last_written_section; ++s) {
        const std::uint32_t offset = section_slot(image.header.data(), s);
        if (offset == 0) continue;
        // A section may begin no earlier than the NAV index and no later than the last byte before
        // the trailer. A bad slot is skipped and the other sections are still read.
        if (offset < nav_index_file_offset || offset >= trailer_at) {
            reader.problem(header_slot_of(s), "section " + std::to_string(s) + " at " +
                                                  std::to_string(offset) +
                                                  ", outside the file's data");
            continue;
        }
        // Offsets must rise strictly with the section number, so that each size below is at least
        // 1. The comparison is with the last accepted section, not with one that was skipped.
        if (!spans.empty() && offset <= spans.back().offset) {
            reader.problem(header_slot_of(s), "section " + std::to_string(s) + " at " +
                                                  std::to_string(offset) + ", not behind section " +
                                                  std::to_string(spans.back().section));
            continue;
        }
        spans.push_back({s, offset, 0});
    }
    // Sizes can be set only when all sections are known. With sections at 1000 and 1400 and the
    // trailer at 2000, they are 400 and 600.
    for (std::size_t i = 0; i < spans.size(); ++i)
        spans[i].size = (i + 1 < spans.size() ? spans[i + 1].offset : trailer_at) - spans[i].offset;
    image.sections = spans;

    // The NAV part may reach as far as the first section, or the trailer if there are no sections.
    const std::uint32_t data_start = spans.empty() ? trailer_at : spans.front().offset;
    const std::uint32_t nav_end = read_nav_part(reader, data_start);
    // Tested only while no problem is known: after an early stop nav_end lies short of the data,
    // and the remaining bytes would be reported as a second, misleading fault.
    if (nav_end != data_start && image.problems.empty())
        reader.problem(nav_end, std::to_string(data_start - nav_end) +
                                    " bytes that belong to no part of the file");

    for (const SectionSpan& span : spans) {
        const bool prefixed = has_range_prefix(span.section);
        const std::uint32_t end = span.offset + span.size - 1; // the section's zero byte
        // A section with a prefix needs the prefix and a closing zero byte. Without this test
        // check_prefix could read past the section.
        if (span.size < (prefixed ? prefix_size + 1u : 1u)) {
            reader.problem(span.offset,
                           "section " + std::to_string(span.section) + " is too short");
            continue;
        }
        // Reported without skipping the section, since the walks below are held by its end and not
        // by this byte.
        if (reader.bytes[end] != 0)
            reader.problem(end, "section " + std::to_string(span.section) +
                                    " does not end in a zero byte");
        std::uint32_t data = span.offset;
        if (prefixed) {
            // Here the data offset counts from the section's own start, so it is prefix_size for
            // each prefixed section.
            check_prefix(reader, span.offset, prefix_size);
            data += prefix_size;
        }
        // Synth sections get end + 1 because their last byte is the zero that closes the last
        // block list, or the headers if there are none, and the walk has to see it. read_records
        // gets end and stops in front of that byte.
        if (span.section <= last_synth_section)
            read_synth_section(reader, span.section, data, end + 1);
        else if (span.section == runway_section || span.section == airport_section ||
                 span.section == atis_section || span.section == ndb_section ||
                 span.section == marker_section)
            read_records(reader, span.section, data, end);
        else
            reader.problem(span.offset, "section " + std::to_string(span.section) +
                                            " holds no records that VESKAR writes");
    }
    return image;
}

// Checks no bounds: the spot must come from this same image, where it was noted only after its
// bytes were found to fit.
Record record_at(const BglImage& image, const RecordSpot& spot) {
    const std::uint8_t* p = image.bytes.data() + spot.offset;
    // Means something for VOR and ILS records only; the other kinds are decoded without it.
    const int channel = spot.section - nav_first_section;
    Record r;
    switch (spot.kind) {
    case RecordKind::vor:
        r = station_record(p, false, channel);
        break;
    case RecordKind::ils:
        r = station_record(p, true, channel);
        break;
    case RecordKind::runway:
        r = runway_block(p);
        break;
    case RecordKind::area:
        r = area_record(p);
        break;
    case RecordKind::airport:
        r = airport_record(p);
        break;
    case RecordKind::atis:
        r = atis_record(p, spot.size);
        break;
    case RecordKind::ndb:
        r = ndb_record(p);
        break;
    case RecordKind::inner_marker:
    case RecordKind::middle_marker:
    case RecordKind::outer_marker:
        r = marker_record(p, spot.kind);
        break;
    case RecordKind::synth:
        r = synth_record(p, spot.section);
        break;
    case RecordKind::block:
        r = block_record(p, spot.section);
        break;
    }
    // Set behind the switch because each case assigns the whole record and would wipe out anything
    // set before it.
    r.directive = &directive_of(spot.kind);
    r.offset = spot.offset;
    r.section = spot.section;
    return r;
}

Scenery scenery_of(const BglImage& image) {
    Scenery scenery;
    scenery.has_bounds = image.has_scenery_bounds;
    scenery.header = image.scenery;
    scenery.has_lat_range = image.has_lat_range;
    scenery.lat_range = image.lat_range;
    scenery.records.reserve(image.records.size());
    // Keeps the order of the image's records, so blocks still follow their synth entry. Only the
    // values are taken; a reason in not_reproducible does not reach the scenery.
    for (const RecordSpot& spot : image.records)
        scenery.records.push_back(record_at(image, spot).values);
    return scenery;
}

const DirectiveEntry& directive_of(RecordKind kind) {
    switch (kind) {
    case RecordKind::vor:
        return first_row_of(Directive::vor);
    case RecordKind::ils:
        return first_row_of(Directive::ils);
    case RecordKind::runway:
        return first_row_of(Directive::runway);
    case RecordKind::area:
        return first_row_of(Directive::area);
    case RecordKind::airport:
        return first_row_of(Directive::airport);
    case RecordKind::atis:
        return first_row_of(Directive::atis);
    case RecordKind::ndb:
        return first_row_of(Directive::ndb);
    // The distance from inner_marker picks the row, so the three kinds must follow one another in
    // the enumeration in the same order as their rows: inner gives 0, middle 1, outer 2.
    case RecordKind::inner_marker:
    case RecordKind::middle_marker:
    case RecordKind::outer_marker:
        // The markers' rows stand in the table as IM, MM, OM.
        return (&first_row_of(Directive::marker))[static_cast<int>(kind) -
                                                  static_cast<int>(RecordKind::inner_marker)];
    case RecordKind::synth:
        return first_row_of(Directive::synth);
    case RecordKind::block:
        return first_row_of(Directive::block);
    }
    // Reached only by a value outside the enumeration, so that the function still returns a valid
    // reference.
    return first_row_of(Directive::block);
}

double field_degrees(const DecodedField& field) {
    // field_units first brings the stored form to common units; the type is then needed only to
    // choose between the two scales.
    const double units = static_cast<double>(field_units(field));
    switch (field.type) {
    case FieldType::latitude_full:
    case FieldType::latitude_metre:
    case FieldType::latitude_coord24:
    case FieldType::latitude_high:
        return units / latitude_units_per_degree;
    // Everything not listed counts as a longitude, so a new latitude type must be added above or
    // it is divided by the wrong scale.
    default:
        return units / longitude_units_per_degree;
    }
}

// Brings a field's stored form to the units that the degree scales count in. A full value is in
// them already and falls to the default, as does any type without a case here.
std::int64_t field_units(const DecodedField& field) {
    switch (field.type) {
    case FieldType::latitude_metre:
        return units_of_metre_form(field.value);
    case FieldType::latitude_coord24:
    case FieldType::longitude_coord24:
        return units_of_coord24(field.value);
    case FieldType::latitude_high:
        return units_of_high_word(field.value);
    default:
        return field.value;
    }
}

// For a bare value with no field type to consult: the caller says which scale applies, and a wrong
// flag gives wrong degrees without any error.
double coord24_degrees(std::int32_t value, bool latitude) {
    return static_cast<double>(units_of_coord24(value)) /
           (latitude ? latitude_units_per_degree : longitude_units_per_degree);
}

double full_degrees(std::int32_t value, bool latitude) {
    return static_cast<double>(value) /
           (latitude ? latitude_units_per_degree : longitude_units_per_degree);
}

// Takes no latitude flag, because the metre form is used for latitudes only.
double metre_form_degrees(std::int32_t metres) {
    return static_cast<double>(units_of_metre_form(metres)) / latitude_units_per_degree;
}
