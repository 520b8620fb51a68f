#include "import/read_problems.h"

namespace {

void note(ReadProblems& problems, std::uint32_t line, const char* kind, const std::string& text) {
    ++problems.count;
    if (problems.messages.size() >= kept_problems) return;
    problems.messages.push_back(problems.file_name + ":" + std::to_string(line) + ": " + kind +
                                ": " + text);
}

} // namespace

void note_problem(ReadProblems& problems, std::uint32_t line, const std::string& text) {
    note(problems, line, "warning", text);
}

void note_file_fault(ReadProblems& problems, std::uint32_t line, const std::string& text) {
    note(problems, line, "error", text);
}
