#include "import/data_head.h"

#include "import/data_lines.h"

namespace {

bool is_blank_line(std::string_view line) {
    for (const char c : line)
        if (c != ' ' && c != '\t') return false;
    return true;
}

void take_version_line(FileHead& head, std::string_view line, const char* version,
                       ReadProblems& problems) {
    LineFields fields;
    split_fields(line, &fields);
    head.version_line = words_from(line, fields, 0);
    if (fields.field[0] == version) {
        head.stage = FileStage::data;
        return;
    }
    head.stage = FileStage::refused;
    note_file_fault(problems, head.line,
                    "the version line begins with \"" + std::string(fields.field[0]) +
                        "\": this reader knows version " + version + " only, and reads no further");
}

} // namespace

bool is_data_row(FileHead& head, std::string_view line, const char* version,
                 ReadProblems& problems) {
    ++head.line;
    switch (head.stage) {
    case FileStage::origin:
        if (is_blank_line(line)) return false;
        if (line == "I" || line == "A") {
            head.stage = FileStage::version;
            return false;
        }
        take_version_line(head, line, version, problems); // a copy without its origin line
        return false;
    case FileStage::version:
        if (is_blank_line(line)) return false;
        take_version_line(head, line, version, problems);
        return false;
    case FileStage::data:
        if (is_blank_line(line)) return false;
        if (line == "99" || line.substr(0, 3) == "99 " || line.substr(0, 3) == "99\t") {
            head.stage = FileStage::ended;
            return false;
        }
        return true;
    case FileStage::ended:
    case FileStage::refused:
        return false;
    }
    return false;
}

void finish_file(FileHead& head, ReadProblems& problems) {
    if (head.stage == FileStage::origin || head.stage == FileStage::version) {
        note_file_fault(problems, head.line, "the file holds no version line: it is no data file");
        head.stage = FileStage::refused;
    } else if (head.stage == FileStage::data) {
        note_problem(problems, head.line,
                     "the file ends without its closing line \"99\": it may be cut short");
    }
}

void note_cut_short(const FileEnd& end, FileHead& head, ReadProblems& problems) {
    if (!end.opened || end.complete) return;
    note_file_fault(problems, head.line, end.fault);
    if (head.stage == FileStage::data) head.stage = FileStage::ended;
}
