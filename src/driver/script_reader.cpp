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

static std::size_t position_of(const ScriptReader& reader, int byte);

static bool refill(ScriptReader& reader) {
    if (reader.ended || reader.failed) return false;
    reader.next = 0;
    reader.filled = std::fread(reader.buffer, 1, ScriptReader::block_size, reader.file);
    reader.carriage_at = position_of(reader, '\r');
    reader.end_mark_at = position_of(reader, 0x1A);
    if (reader.filled > 0) return true;
    if (std::ferror(reader.file))
        reader.failed = true;
    else
        reader.ended = true;
    return false;
}

static int peek_byte(ScriptReader& reader) {
    if (reader.next == reader.filled && !refill(reader)) return -1;
    return reader.buffer[reader.next];
}

bool open_script(ScriptReader& reader, const char* path) {
    reader.file = std::fopen(path, "rb");
    if (reader.file == nullptr) return false;
    reader.next = reader.filled = 0;
    reader.ended = reader.failed = false;
    reader.had_byte_order_mark = false;
    if (!refill(reader) && reader.failed) {
        close_script(reader);
        return false;
    }
    // fread fills the block unless the file ends, so a mark is seen whole here.
    if (reader.filled >= 3 && std::memcmp(reader.buffer, "\xEF\xBB\xBF", 3) == 0) {
        reader.next = 3;
        reader.had_byte_order_mark = true;
    }
    return true;
}

void close_script(ScriptReader& reader) {
    if (reader.file != nullptr) std::fclose(reader.file);
    reader.file = nullptr;
}

static std::size_t position_of(const ScriptReader& reader, int byte) {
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
        if (reader.carriage_at < reader.next) reader.carriage_at = position_of(reader, '\r');
        if (reader.end_mark_at < reader.next) reader.end_mark_at = position_of(reader, 0x1A);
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
        if (reader.carriage_at < next) reader.carriage_at = position_of(reader, '\r');
        if (reader.end_mark_at < next) reader.end_mark_at = position_of(reader, 0x1A);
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
