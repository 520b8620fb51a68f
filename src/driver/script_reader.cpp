#include "driver/script_reader.h"

#include "base/always_inline.h"

#include <algorithm>
#include <cstring>

// One line as read: its characters up to and including its line feed, if it has
// one, followed by a zero byte where it was put together from pieces.
struct ScriptLine {
    char* text;
    std::size_t length;
};

static std::size_t offset_of_next(const ScriptReader& reader, int byte);

// Up to count bytes of the script, from its file or from the text it is held in.
static std::size_t read_source(ScriptReader& reader, void* to, std::size_t count) {
    if (reader.file != nullptr) return std::fread(to, 1, count, reader.file);
    const std::size_t taken = std::min(count, reader.text_size - reader.text_next);
    if (taken > 0) std::memcpy(to, reader.text + reader.text_next, taken);
    reader.text_next += taken;
    return taken;
}

// Appends the UTF-8 form of a character to buffer at filled; a lone half of a
// surrogate pair stands for the replacement character U+FFFD.
static void put_utf8(ScriptReader& reader, unsigned code) {
    char* at = reader.buffer + reader.filled;
    if (code < 0x80) {
        at[0] = static_cast<char>(code);
        reader.filled += 1;
    } else if (code < 0x800) {
        at[0] = static_cast<char>(0xC0 | code >> 6);
        at[1] = static_cast<char>(0x80 | (code & 0x3F));
        reader.filled += 2;
    } else if (code < 0x10000) {
        at[0] = static_cast<char>(0xE0 | code >> 12);
        at[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        at[2] = static_cast<char>(0x80 | (code & 0x3F));
        reader.filled += 3;
    } else {
        at[0] = static_cast<char>(0xF0 | code >> 18);
        at[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        at[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        at[3] = static_cast<char>(0x80 | (code & 0x3F));
        reader.filled += 4;
    }
}

constexpr unsigned replacement_character = 0xFFFD;

// Turns the UTF-16 code units held in wide into UTF-8 in buffer, as far as buffer
// has room for the longest character.
static void convert_wide(ScriptReader& reader) {
    const bool little = reader.encoding == ScriptEncoding::utf16_little_endian;
    while (reader.wide_filled - reader.wide_next >= 2 &&
           reader.filled + 4 <= ScriptReader::block_size) {
        const unsigned char* pair = reader.wide + reader.wide_next;
        const unsigned unit = little ? pair[0] | pair[1] << 8 : pair[0] << 8 | pair[1];
        reader.wide_next += 2;
        if (reader.high_surrogate != 0) {
            const unsigned high = reader.high_surrogate;
            reader.high_surrogate = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                put_utf8(reader, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            put_utf8(reader, replacement_character);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            reader.high_surrogate = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            put_utf8(reader, replacement_character);
        else
            put_utf8(reader, unit);
    }
}

// Fills buffer with the UTF-8 form of the next UTF-16 bytes of the file; gives the
// bytes it holds (0 at the end of the file, or on a read error).
static std::size_t read_wide(ScriptReader& reader) {
    reader.filled = 0;
    for (;;) {
        convert_wide(reader);
        if (reader.filled + 4 > ScriptReader::block_size) return reader.filled;
        // Keep the odd byte of a unit cut by the block, and read on behind it.
        const std::size_t kept = reader.wide_filled - reader.wide_next;
        std::memmove(reader.wide, reader.wide + reader.wide_next, kept);
        reader.wide_next = 0;
        reader.wide_filled =
            kept + read_source(reader, reader.wide + kept, sizeof reader.wide - kept);
        if (reader.wide_filled > kept) continue;
        // The end: what is left of a character stands for U+FFFD.
        if (kept > 0 || reader.high_surrogate != 0) {
            reader.wide_filled = 0;
            reader.high_surrogate = 0;
            put_utf8(reader, replacement_character);
        }
        return reader.filled;
    }
}

static bool refill(ScriptReader& reader) {
    if (reader.ended || reader.failed) return false;
    reader.next = 0;
    reader.filled = reader.encoding == ScriptEncoding::utf8
                        ? read_source(reader, reader.buffer, ScriptReader::block_size)
                        : read_wide(reader);
    reader.carriage_at = offset_of_next(reader, '\r');
    reader.end_mark_at = offset_of_next(reader, 0x1A);
    if (reader.filled > 0) return true;
    if (reader.file != nullptr && std::ferror(reader.file))
        reader.failed = true;
    else
        reader.ended = true;
    return false;
}

static int peek_byte(ScriptReader& reader) {
    if (reader.next == reader.filled && !refill(reader)) return -1;
    return reader.buffer[reader.next];
}

// Reads the first block, and takes the byte-order mark at its start.
static bool begin_script(ScriptReader& reader) {
    reader.next = reader.filled = 0;
    reader.ended = reader.failed = false;
    reader.encoding = ScriptEncoding::utf8;
    reader.wide_next = reader.wide_filled = 0;
    reader.high_surrogate = 0;
    if (!refill(reader) && reader.failed) {
        close_script(reader);
        return false;
    }
    // fread fills the block unless the file ends, so a mark is seen whole here.
    if (reader.filled >= 3 && std::memcmp(reader.buffer, "\xEF\xBB\xBF", 3) == 0) {
        reader.next = 3;
    } else if (reader.filled >= 2 && (std::memcmp(reader.buffer, "\xFF\xFE", 2) == 0 ||
                                      std::memcmp(reader.buffer, "\xFE\xFF", 2) == 0)) {
        reader.encoding = reader.buffer[0] == '\xFF' ? ScriptEncoding::utf16_little_endian
                                                     : ScriptEncoding::utf16_big_endian;
        // The block read so far is UTF-16: it is turned into UTF-8 behind its mark.
        reader.wide_filled = reader.filled - 2;
        std::memcpy(reader.wide, reader.buffer + 2, reader.wide_filled);
        reader.filled = 0;
        refill(reader);
    }
    return true;
}

bool open_script(ScriptReader& reader, const char* path) {
    reader.text = nullptr;
    reader.file = std::fopen(path, "rb");
    if (reader.file == nullptr) return false;
    return begin_script(reader);
}

void open_script_text(ScriptReader& reader, const char* text, std::size_t size) {
    reader.file = nullptr;
    reader.text = text;
    reader.text_size = size;
    reader.text_next = 0;
    begin_script(reader);
}

void close_script(ScriptReader& reader) {
    if (reader.file != nullptr) std::fclose(reader.file);
    reader.file = nullptr;
}

static std::size_t offset_of_next(const ScriptReader& reader, int byte) {
    const void* found = std::memchr(reader.buffer + reader.next, byte, reader.filled - reader.next);
    return found != nullptr
               ? static_cast<std::size_t>(static_cast<const char*>(found) - reader.buffer)
               : reader.filled;
}

// A line put together in reader.line, piece by piece, as the text-stream rules say.
static LineRead read_pieces(ScriptReader& reader, ScriptLine* read) {
    char* const line = reader.line;
    std::size_t length = 0;
    while (length < line_capacity) {
        if (reader.next == reader.filled && !refill(reader)) break;
        if (reader.carriage_at < reader.next) reader.carriage_at = offset_of_next(reader, '\r');
        if (reader.end_mark_at < reader.next) reader.end_mark_at = offset_of_next(reader, 0x1A);
        // Plain characters are copied in one go, up to the next special byte.
        const std::size_t limit = reader.next + std::min<std::size_t>(line_capacity - length,
                                                                      reader.filled - reader.next);
        const std::size_t stop = std::min({limit, reader.carriage_at, reader.end_mark_at});
        const char* from = reader.buffer + reader.next;
        const void* line_feed = std::memchr(from, '\n', stop - reader.next);
        const std::size_t plain =
            line_feed != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(line_feed) - from)
                : stop - reader.next;
        std::memcpy(line + length, from, plain);
        length += plain;
        reader.next += plain;
        if (line_feed != nullptr) {
            ++reader.next;
            line[length++] = '\n';
            break;
        }
        if (stop == limit) continue; // a special byte just there counts only in the next round
        if (stop == reader.end_mark_at) {
            reader.ended = true;
            break;
        }
        ++reader.next;
        // A carriage return is dropped when a line feed follows, which may lie in the
        // next block.
        if (peek_byte(reader) != '\n') {
            line[length++] = '\r';
            continue;
        }
        ++reader.next;
        line[length++] = '\n';
        break;
    }
    line[length] = '\0';
    *read = ScriptLine{line, length};
    if (reader.failed) return LineRead::failed;
    return length == 0 ? LineRead::end : LineRead::line;
}

// The line that begins at next: taken where it lies when it lies whole in the buffer
// with no carriage return or 0x1A byte before its line feed, else put together.
VESKAR_ALWAYS_INLINE static LineRead read_lying_line(ScriptReader& reader, ScriptLine* line) {
    const std::size_t next = reader.next;
    const std::size_t room = std::min<std::size_t>(line_capacity, reader.filled - next);
    char* const from = reader.buffer + next;
    const void* found = std::memchr(from, '\n', room);
    if (found != nullptr) {
        const std::size_t line_feed =
            static_cast<std::size_t>(static_cast<const char*>(found) - reader.buffer);
        if (reader.carriage_at < next) reader.carriage_at = offset_of_next(reader, '\r');
        if (reader.end_mark_at < next) reader.end_mark_at = offset_of_next(reader, 0x1A);
        if (reader.carriage_at > line_feed && reader.end_mark_at > line_feed) {
            reader.next = line_feed + 1;
            *line = ScriptLine{from, line_feed + 1 - next};
            return LineRead::line;
        }
    }
    return read_pieces(reader, line);
}

static void copy_raw_line(ScriptReader& reader, const ScriptLine& line, RawLine* raw) {
    std::size_t length = line.length;
    const bool ended = length > 0 && line.text[length - 1] == '\n';
    if (ended) --length;
    std::memcpy(reader.raw, line.text, length);
    reader.raw[length] = '\0';
    *raw = RawLine{line.text, reader.raw, length, ended};
}

LineRead read_script_line(ScriptReader& reader, TokenTable& tokens) {
    ScriptLine line;
    const LineRead read = read_lying_line(reader, &line);
    if (read == LineRead::line) split_line(line.text, line.length, tokens);
    return read;
}

LineRead read_script_line_as_written(ScriptReader& reader, TokenTable& tokens, RawLine* raw) {
    ScriptLine line;
    const LineRead read = read_lying_line(reader, &line);
    if (read == LineRead::line) {
        copy_raw_line(reader, line, raw);
        split_line(line.text, line.length, tokens);
    }
    return read;
}

std::uint64_t count_remaining_lines(ScriptReader& reader) {
    TokenTable tokens;
    RawLine raw{};
    std::uint64_t lines = 0;
    bool in_line = false;
    while (read_script_line_as_written(reader, tokens, &raw) == LineRead::line) {
        in_line = !raw.ended_by_line_feed;
        if (!in_line) ++lines;
    }
    return lines + (in_line ? 1 : 0);
}

bool more_script_follows(ScriptReader& reader) {
    if (reader.next == reader.filled && !refill(reader)) return false;
    return reader.buffer[reader.next] != 0x1A;
}
