#include "driver/script_reader.h"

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

// The next character as a text stream gives it, or -1 at the end of the script.
static int next_char(ScriptReader& reader) {
    int c = peek_byte(reader);
    if (c < 0) return -1;
    if (c == 0x1A) {
        reader.ended = true;
        return -1;
    }
    ++reader.next;
    if (c == '\r' && peek_byte(reader) == '\n') {
        ++reader.next;
        return '\n';
    }
    return c;
}

LineRead read_script_line(ScriptReader& reader, char* line) {
    int length = 0;
    while (length < line_capacity) {
        const int c = next_char(reader);
        if (c < 0) break;
        line[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    line[length] = '\0';
    if (reader.failed) return LineRead::failed;
    return length == 0 ? LineRead::end : LineRead::line;
}
