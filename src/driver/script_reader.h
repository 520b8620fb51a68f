// Reads the script as a binary file and applies the text-stream rules by hand, so
// that every platform reads a script alike: a 0x1A byte ends the script, a carriage
// return directly before a line feed is dropped, and only then are the characters
// of a line counted.
#pragma once

#include "driver/tokens.h"

#include <cstddef>
#include <cstdio>

enum class LineRead { line, end, failed };

struct ScriptReader {
    std::FILE* file = nullptr;
    unsigned char buffer[1 << 16];
    std::size_t next = 0;   // first unread byte in buffer
    std::size_t filled = 0; // bytes held in buffer
    bool ended = false;     // end of file, or a 0x1A byte, has been met
    bool failed = false;    // a read error has been met
};

// Opens the script and reads its first block, so that a path that can be opened but
// not read (a directory, say) is refused before the output file is touched.
bool open_script(ScriptReader& reader, const char* path);
void close_script(ScriptReader& reader);

// Reads the characters up to and including the next line feed, at most line_capacity
// of them, into line (zero-terminated). A read error is reported as failed, never as
// the end of the script.
LineRead read_script_line(ScriptReader& reader, char* line);
