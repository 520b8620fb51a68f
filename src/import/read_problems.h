// What the readers find wrong in a data file: each problem is kept as a message that
// names the file and the line, in the form compilers use, and the line is skipped.
// Whatever a message quotes of the data is an excerpt: short, and with every byte that
// is not printable ASCII escaped, so that no line of a damaged file reaches a terminal
// whole or raw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A warning is a line skipped; an error is a fault of the file as a whole, which fails
// the run.
enum class ProblemKind : std::uint8_t { warning, error };

struct ReadProblems {
    std::string file_name;             // as the messages name the file, escaped for a terminal
    std::vector<std::string> messages; // the first kept_problems warnings, and every error
    std::vector<ProblemKind> kinds;    // of each message
    std::uint64_t count = 0;           // all of them
    std::uint64_t errors = 0;          // of them
};

// Enough to show what is wrong without keeping a whole damaged file in memory. A file
// has at most two errors (its head refused, or its reading cut short), always kept.
constexpr std::size_t kept_problems = 1000;

// The most characters of the data that a message quotes; a longer text is cut there and
// "..." follows.
constexpr std::size_t excerpt_width = 60;

// The data's text as a message quotes it: printable ASCII as it is, a backslash doubled,
// every other byte (a control byte, a byte from 0x80) as \xNN; cut before the character
// that would pass excerpt_width, then "...".
std::string data_excerpt(std::string_view text);

// "FILE:LINE: warning: TEXT"; at line 0, before any line is read, "FILE: warning: TEXT".
void note_problem(ReadProblems& problems, std::uint64_t line, const std::string& text);

// A problem of the file as a whole (it can't be read to its end): "FILE:LINE: error: TEXT".
void note_file_fault(ReadProblems& problems, std::uint64_t line, const std::string& text);
