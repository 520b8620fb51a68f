// Reads the script as a binary file and applies the text-stream rules by hand, so
// that every platform reads a script alike: a 0x1A byte ends the script, a carriage
// return directly before a line feed is dropped, and only then are the characters
// of a line counted (at most 255 a line; a longer line is taken in pieces).
#pragma once

#include "base/tokens.h"
#include "driver/line_splitter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum class LineRead { line, end, failed };

enum class ScriptEncoding { utf8, utf16_little_endian, utf16_big_endian };

struct ScriptReader {
    std::FILE* file = nullptr;
    // A script held in memory (open_script_text) is read from here instead of a file.
    const char* text = nullptr;
    std::size_t text_size = 0;
    std::size_t text_next = 0;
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
    char raw[line_capacity + 1];                  // the last line as written, when asked for
    // A script that begins with a UTF-16 byte-order mark (Notepad's "Unicode", what
    // Windows PowerShell writes) is read through wide, a block at a time, and turned
    // into UTF-8 in buffer before anything else looks at it.
    ScriptEncoding encoding = ScriptEncoding::utf8;
    unsigned char wide[block_size]; // UTF-16 bytes read and not yet turned into UTF-8
    std::size_t wide_next = 0;
    std::size_t wide_filled = 0;
    unsigned high_surrogate = 0; // the first half of a pair, whose second is still to come
};

// A line as written, before it was split: for diagnostics, which echo it and place
// tokens in it.
struct RawLine {
    const char* split_start; // where the tokens of the line point into
    const char* text;        // a copy of the line as read
    std::size_t length;      // characters of text, the line feed left out
    bool ended_by_line_feed; // false for a piece of a longer line and a last line without one
};

// Opens the script and reads its first block, so that a path that can be opened but
// not read (a directory, say) is refused before the output file is touched. A UTF-8
// byte-order mark at the very start is dropped, as C and C++ compilers drop it: it
// belongs to no line. A UTF-16 mark (either byte order) sets the encoding, and the
// script is read as the same text in UTF-8.
bool open_script(ScriptReader& reader, const char* path);
void close_script(ScriptReader& reader);

// The same for a script held in memory, which must outlive the reading: read as a file
// of those bytes would be.
void open_script_text(ScriptReader& reader, const char* text, std::size_t size);

// Reads the characters up to and including the next line feed, at most line_capacity
// of them, and splits them into the table; the tokens stay valid until the next
// read. A read error is reported as failed, never as the end of the script.
LineRead read_script_line(ScriptReader& reader, TokenTable& tokens);

// The same, the line also copied as written before it is split.
LineRead read_script_line_as_written(ScriptReader& reader, TokenTable& tokens, RawLine* raw);

// Reads the rest of the script without splitting it and gives the number of its lines
// (a line longer than a read counts once).
std::uint64_t count_remaining_lines(ScriptReader& reader);

// Whether anything of the script follows the line read last, found without taking it
// from the reader. The next block may be read for it, so that the tokens of the line
// read last no longer hold.
bool more_script_follows(ScriptReader& reader);
