// Reads the script as a binary file and applies the text-stream rules by hand, so
// that every platform reads a script alike: a 0x1A byte ends the script, a carriage
// return directly before a line feed is dropped, and only then are the characters
// of a line counted (at most 255 a line; a longer line is taken in pieces).
#pragma once

#include "base/tokens.h"
#include "driver/line_splitter.h"

#include <cstddef>
#include <cstdio>

enum class LineRead { line, end, failed };

struct ScriptReader {
    std::FILE* file = nullptr;
    static constexpr std::size_t block_size = 1 << 16;
    char buffer[block_size + split_padding]; // read a block at a time
    std::size_t next = 0;                    // first unread byte in buffer
    std::size_t filled = 0;                  // bytes held in buffer
    bool ended = false;                      // end of file, or a 0x1A byte, has been met
    bool failed = false;                     // a read error has been met
    // The first carriage return and the first 0x1A byte in buffer at or behind an
    // earlier value of next (filled when there is none), looked for again only once
    // next has passed them: most scripts have neither, or one of each to a line.
    std::size_t carriage_at = 0;
    std::size_t end_mark_at = 0;
    char line[line_capacity + 1 + split_padding]; // a line put together from several pieces
};

// Opens the script and reads its first block, so that a path that can be opened but
// not read (a directory, say) is refused before the output file is touched.
bool open_script(ScriptReader& reader, const char* path);
void close_script(ScriptReader& reader);

// Reads the characters up to and including the next line feed, at most line_capacity
// of them, and splits them into the table; the tokens stay valid until the next
// read. A read error is reported as failed, never as the end of the script.
LineRead read_script_line(ScriptReader& reader, TokenTable& tokens);
