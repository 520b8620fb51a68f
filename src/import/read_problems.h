// What the readers find wrong in a data file: each problem is kept as a message that
// names the file and the line, in the form compilers use, and the line is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReadProblems {
    std::string file_name;             // as the messages name the file
    std::vector<std::string> messages; // the first kept_problems of them
    std::uint32_t count = 0;           // all of them
};

// Enough to show what is wrong without keeping a whole damaged file in memory.
constexpr std::size_t kept_problems = 1000;

// "FILE:LINE: warning: TEXT".
void note_problem(ReadProblems& problems, std::uint32_t line, const std::string& text);

// A problem of the file as a whole (it can't be read to its end): "FILE:LINE: error: TEXT".
void note_file_fault(ReadProblems& problems, std::uint32_t line, const std::string& text);
