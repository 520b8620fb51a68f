// The two data files as lines. A file that begins as gzip does is inflated through zlib,
// member after member as gzip reads them; any other file is read as it is. Text in
// memory (the tests, the fuzzer) goes through the same splitting. Each line is handed on
// without its line end ("\n", or "\r\n"), and no line is held whole beyond longest_line:
// the memory of reading is the same for a file of any size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Far above the longest line of either format (a version line of some 300 bytes, a
// runway row of some 200): a longer line is no data line, and only its first bytes are
// handed on.
inline constexpr std::size_t longest_line = 4096;

struct DataLine {
    std::string_view text; // without its line end; the first longest_line bytes when too_long
    bool too_long;         // the line has more than longest_line bytes
};

// Takes one line; context is the caller's reader. Gives false when no more is to be read.
using LineSink = bool (*)(void* context, DataLine line);

// A data file opened for reading; when file is nullptr, fault is the system's reason why
// it could not be ("No such file or directory"; "Is a directory" for a folder).
struct DataFile {
    std::FILE* file = nullptr;
    std::string fault;
};

DataFile open_data_file(const char* path);

// A file opened but not to be read.
void close_data_file(DataFile& file);

// How the reading of a file ended.
struct FileEnd {
    bool complete = false; // read to its end (or as far as the sink wanted) without a fault
    std::string fault;     // why it could not be read to its end
};

// A file whose data stop before their end, reported alike for both kinds of file: "HOW:
// the file is cut short".
std::string cut_short_fault(const char* how);

// Reads the file to its end, or until the sink asks for no more, and closes it.
FileEnd read_lines_of_file(DataFile& file, LineSink sink, void* context);

// The lines of text; a last line without a line end is handed on as well.
void read_lines_of_text(std::string_view text, LineSink sink, void* context);

// The fields of a data line: runs of blanks and tabs separate them. Only the first
// field_capacity are taken apart; a line with more keeps count at the capacity.
constexpr int field_capacity = 32;

struct LineFields {
    int count = 0;
    std::string_view field[field_capacity];
};

void split_fields(std::string_view line, LineFields* fields);

// The line from its field k (0-based) to its end, each run of blanks and tabs made one
// blank: the name at the end of a row. Empty when there is no such field.
std::string words_from(std::string_view line, const LineFields& fields, int k);

// A decimal number as the data writes it: an optional sign, digits with at most one
// point, at least one digit. The whole text must be the number.
bool read_decimal(std::string_view text, double* value);

// An optional sign and digits, the whole text.
bool read_integer(std::string_view text, long* value);

// The leading field of a line as a row code, without splitting the rest: gives false
// when the line does not begin with digits followed by a blank, a tab or its end.
bool read_row_code(std::string_view line, int* code);
