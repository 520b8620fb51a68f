/*
 * Follows a data file through its stages, line by line, and picks out the lines that are rows for
 * a reader. FileHead carries the stage and the line number from call to call: is_data_row moves it
 * from the origin line over the version line to the data and the closing "99". After the last line
 * finish_file settles a file that stopped before its end. note_read_fault has to run before
 * finish_file: it sets the stage to faulty, so that a file already reported as damaged gets no
 * second notice for its missing "99".
 */
#include "import/data_head.h"

#include "import/data_lines.h"

namespace {

bool is_blank_line(std::string_view line) {
    for (const char c : line)
        if (c != ' ' && c != '\t') return false;
    return true;
}

std::string too_long_text(DataLine line) {
    return "the line has more than " + std::to_string(longest_line) + " bytes (\"" +
           data_excerpt(line.text) + "\")";
}

void refuse(FileHead& head, ReadProblems& problems, const std::string& text) {
    // This stage makes take_line_of give false, which stops the reading.
    head.stage = FileStage::refused;
    note_file_fault(problems, head.line, text);
}

void take_version_line(FileHead& head, std::string_view line, const char* version,
                       ReadProblems& problems) {
    LineFields fields;
    split_fields(line, &fields);
    // Stored before the check, so that a refused file has its version line in the data too.
    head.version_line = words_from(line, fields, 0);
    if (fields.field[0] == version) {
        head.stage = FileStage::data;
        return;
    }
    refuse(head, problems,
           "the version line begins with \"" + data_excerpt(fields.field[0]) +
               "\": this reader knows version " + version + " only, and reads no further");
}

} // namespace

bool is_data_row(FileHead& head, DataLine line, const char* version, ReadProblems& problems) {
    // Blank and overlong lines count as well, or the notices would name the wrong lines.
    ++head.line;
    if (line.too_long) {
        if (head.stage == FileStage::origin || head.stage == FileStage::version)
            refuse(head, problems,
                   too_long_text(line) + ": it is no data file, and it is read no further");
        else if (head.stage == FileStage::data)
            note_problem(problems, head.line, too_long_text(line) + "; the line is skipped");
        return false;
    }
    const std::string_view text = line.text;
    switch (head.stage) {
    case FileStage::origin:
        if (is_blank_line(text)) return false;
        if (text == "I" || text == "A") {
            head.stage = FileStage::version;
            return false;
        }
        take_version_line(head, text, version, problems); // a copy without its origin line
        return false;
    case FileStage::version:
        if (is_blank_line(text)) return false;
        take_version_line(head, text, version, problems);
        return false;
    case FileStage::data:
        if (is_blank_line(text)) return false;
        // The 99 must stand as a word of its own: "99 end" closes the data, while "990 1" is a
        // row.
        if (text == "99" || text.substr(0, 3) == "99 " || text.substr(0, 3) == "99\t") {
            head.stage = FileStage::ended;
            return false;
        }
        return true;
    case FileStage::ended:
    case FileStage::faulty:
    case FileStage::refused:
        return false;
    }
    return false;
}

void finish_file(FileHead& head, ReadProblems& problems) {
    if (head.stage == FileStage::origin || head.stage == FileStage::version) {
        refuse(head, problems, "the file holds no version line: it is no data file");
    } else if (head.stage == FileStage::data) {
        head.stage = FileStage::faulty;
        note_file_fault(problems, head.line,
                        cut_short_fault("the data ends without its closing line \"99\""));
    }
}

void note_read_fault(const FileEnd& end, FileHead& head, ReadProblems& problems) {
    if (end.complete) return;
    note_file_fault(problems, head.line, end.fault);
    // Before the version line the file is refused when its reading is finished; a file
    // of which no line could be read is refused here, with this one reason.
    if (head.line == 0) head.stage = FileStage::refused;
    // A fault behind the "99", such as stray bytes after the compressed data, turns ended into
    // faulty, and is_read_whole then gives false. A refused file stays refused.
    if (head.stage == FileStage::data || head.stage == FileStage::ended)
        head.stage = FileStage::faulty;
}
