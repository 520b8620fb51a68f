#include "driver/script_reader.h"

#include <algorithm>
#include <cstring>

static bool refill(ScriptReader& reader) {
    if (reader.ended || reader.failed) return false;
    reader.next = 0;
    reader.filled = std::fread(reader.buffer, 1, sizeof reader.buffer, reader.file);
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
    if (!refill(reader) && reader.failed) {
        close_script(reader);
        return false;
    }
    return true;
}

void close_script(ScriptReader& reader) {
    if (reader.file != nullptr) std::fclose(reader.file);
    reader.file = nullptr;
}

// The first byte of [from, from + count) that the text rules treat specially: a line
// feed, a carriage return or 0x1A; nullptr when there is none.
static const unsigned char* next_special(const unsigned char* from, std::size_t count) {
    const void* line_feed = std::memchr(from, '\n', count);
    const std::size_t plain =
        line_feed != nullptr
            ? static_cast<std::size_t>(static_cast<const unsigned char*>(line_feed) - from)
            : count;
    const void* carriage = std::memchr(from, '\r', plain);
    const std::size_t before_cr =
        carriage != nullptr
            ? static_cast<std::size_t>(static_cast<const unsigned char*>(carriage) - from)
            : plain;
    const void* end_of_file = std::memchr(from, 0x1A, before_cr);
    if (end_of_file != nullptr) return static_cast<const unsigned char*>(end_of_file);
    if (carriage != nullptr) return static_cast<const unsigned char*>(carriage);
    return static_cast<const unsigned char*>(line_feed);
}

LineRead read_script_line(ScriptReader& reader, char* line) {
    std::size_t length = 0;
    while (length < line_capacity) {
        if (reader.next == reader.filled && !refill(reader)) break;
        // Plain characters are copied in one go, up to the next special byte.
        const unsigned char* from = reader.buffer + reader.next;
        const std::size_t room =
            std::min<std::size_t>(line_capacity - length, reader.filled - reader.next);
        const unsigned char* special = next_special(from, room);
        const std::size_t plain =
            special != nullptr ? static_cast<std::size_t>(special - from) : room;
        std::memcpy(line + length, from, plain);
        length += plain;
        reader.next += plain;
        if (special == nullptr) continue;
        if (*special == 0x1A) {
            reader.ended = true;
            break;
        }
        ++reader.next;
        if (*special == '\r') {
            // Dropped when a line feed follows, which may lie in the next block.
            if (peek_byte(reader) != '\n') {
                line[length++] = '\r';
                continue;
            }
            ++reader.next;
        }
        line[length++] = '\n';
        break;
    }
    line[length] = '\0';
    if (reader.failed) return LineRead::failed;
    return length == 0 ? LineRead::end : LineRead::line;
}
