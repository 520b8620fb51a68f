// The head and the end that both data files share: a line "I" or "A" (the origin;
// some copies leave it blank), a version line that begins with the format's version
// number, the data rows, and a line "99" that ends the file. Blank lines may stand
// anywhere. A file without its "99" is cut short.
#pragma once

#include "import/data_lines.h"
#include "import/read_problems.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class FileStage : std::uint8_t {
    origin,  // before the origin line
    version, // before the version line
    data,
    ended,   // after the line "99"
    faulty,  // cut short or damaged: what was read is kept, and the run fails
    refused, // no data file, or of a version this reader does not know: nothing more is read
};

struct FileHead {
    FileStage stage = FileStage::origin;
    std::string version_line; // as written
    std::uint64_t line = 0;   // the line being read, from 1
};

// Counts the line and takes it when it belongs to the head or the end; gives true when
// it is a data row for the reader. version is the number the version line must begin
// with. A line too long for any data line is noted and skipped; before the version line
// it makes the file no data file.
bool is_data_row(FileHead& head, DataLine line, const char* version, ReadProblems& problems);

// After the last line: a file that never came to its "99" (or to any data) is noted.
void finish_file(FileHead& head, ReadProblems& problems);

// A file that could not be read to its end: its fault is noted at the last line read,
// which stands for the missing "99" too.
void note_read_fault(const FileEnd& end, FileHead& head, ReadProblems& problems);

// True when the file is of a version this reader does not know, or holds none.
inline bool is_refused(const FileHead& head) {
    return head.stage == FileStage::refused;
}

// True when the file was read to its "99" without a fault.
inline bool is_read_whole(const FileHead& head) {
    return head.stage == FileStage::ended;
}

// A whole file or text through a reader (a struct with data, head and problems): the
// head and the end are taken here, each data row of the version goes to take_row, and
// the version line goes to the data after the last line. A refused file is read no
// further.
template <typename Reader, const char* version, void (*take_row)(Reader&, std::string_view)>
bool take_line_of(void* context, DataLine line) {
    Reader& reader = *static_cast<Reader*>(context);
    if (is_data_row(reader.head, line, version, reader.problems)) take_row(reader, line.text);
    return !is_refused(reader.head);
}

template <typename Reader>
void finish_reading(Reader& reader) {
    finish_file(reader.head, reader.problems);
    reader.data.version_line = reader.head.version_line;
}

template <typename Reader, const char* version, void (*take_row)(Reader&, std::string_view)>
FileEnd read_data_file(DataFile& file, Reader& reader) {
    const FileEnd end = read_lines_of_file(file, take_line_of<Reader, version, take_row>, &reader);
    note_read_fault(end, reader.head, reader.problems);
    finish_reading(reader);
    return end;
}

template <typename Reader, const char* version, void (*take_row)(Reader&, std::string_view)>
void read_data_text(std::string_view text, Reader& reader) {
    read_lines_of_text(text, take_line_of<Reader, version, take_row>, &reader);
    finish_reading(reader);
}
