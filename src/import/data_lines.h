// The two data files as lines. A file is read through zlib, which reads a gzip file
// and a plain one alike; text in memory (the tests, the fuzzer) goes through the same
// splitting. Each line is handed on without its line end ("\n", or "\r\n").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Takes one line; context is the caller's reader.
using LineSink = void (*)(void* context, std::string_view line);

// How the reading of a file ended.
struct FileEnd {
    bool opened = false;
    bool complete = false;   // read to its end without a fault
    std::uint32_t lines = 0; // lines handed on
    std::string fault;       // why the file could not be opened or read to its end
};

FileEnd read_lines_of_file(const char* path, LineSink sink, void* context);

// The lines of text; a last line without a line end is handed on as well.
std::uint32_t read_lines_of_text(std::string_view text, LineSink sink, void* context);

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
