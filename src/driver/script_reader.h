// Reads the script as a binary file and applies the text-stream rules by hand, so
// that every platform reads a script alike: a 0x1A byte ends the script, a carriage
// return directly before a line feed is dropped, and only then are the characters
// of a line counted (at most 255 a line; a longer line is taken in pieces).
#pragma once

#include "base/tokens.h"

#include <cstddef>
#include <cstdio>

enum class LineRead { line, end, failed };

// One line as read: its characters up to and including its line feed, if it has
// one, followed by a zero byte. The bytes are the reader's and may be changed in
// place; they stay valid until the next read.
struct ScriptLine {
    char* text;
    std::size_t length; // characters before the zero byte
    // One past the line's last byte, that is its line feed or its zero byte.
    char* end() const { return text + length + (length > 0 && text[length - 1] == '\n' ? 0 : 1); }
};

struct ScriptReader {
    std::FILE* file = nullptr;
    char buffer[1 << 16];
    std::size_t next = 0;   // first unread byte in buffer
    std::size_t filled = 0; // bytes held in buffer
    bool ended = false;     // end of file, or a 0x1A byte, has been met
    bool failed = false;    // a read error has been met
    // The first carriage return and the first 0x1A byte in buffer at or behind an
    // earlier value of next (filled when there is none), looked for again only once
    // next has passed them: most scripts have neither, or one of each to a line.
    std::size_t carriage_at = 0;
    std::size_t end_mark_at = 0;
    char line[line_capacity + 1]; // a line put together from several pieces
};

// Opens the script and reads its first block, so that a path that can be opened but
// not read (a directory, say) is refused before the output file is touched.
bool open_script(ScriptReader& reader, const char* path);
void close_script(ScriptReader& reader);

// Reads the characters up to and including the next line feed, at most line_capacity
// of them. A read error is reported as failed, never as the end of the script.
LineRead read_script_line(ScriptReader& reader, ScriptLine* line);
