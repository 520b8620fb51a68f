/*
 * Collects problems for later display and escapes quoted data. Both public note functions go
 * through note, which counts every problem but limits the warnings stored.
 */
#include "import/read_problems.h"

namespace {

void note(ReadProblems& problems, std::uint64_t line, ProblemKind kind, const std::string& text) {
    ++problems.count;
    const bool error = kind == ProblemKind::error;
    if (error) ++problems.errors;
    // Errors are always stored, so the difference is the number of warnings kept: with 1001
    // messages and 1 error it is 1000, and a further warning is only counted.
    if (!error && problems.messages.size() - problems.errors >= kept_problems) return;
    const std::string place =
        line == 0 ? problems.file_name : problems.file_name + ":" + std::to_string(line);
    problems.messages.push_back(place + ": " + (error ? "error" : "warning") + ": " + text);
    problems.kinds.push_back(kind);
}

bool is_printable(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7f;
}

} // namespace

std::string data_excerpt(std::string_view text) {
    constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string excerpt;
    for (const char c : text) {
        // Unsigned, so that for bytes from 0x80 the shift below gives an index of 0 to 15.
        const auto byte = static_cast<unsigned char>(c);
        char spelt[4] = {c};
        std::size_t length = 1;
        if (byte == '\\') {
            spelt[1] = '\\';
            length = 2;
        } else if (!is_printable(byte)) {
            spelt[0] = '\\';
            spelt[1] = 'x';
            spelt[2] = hex_digits[byte >> 4];
            spelt[3] = hex_digits[byte & 0xF];
            length = 4;
        }
        // An escape is never split: after 58 characters a four-character \x07 would make 62, so
        // "..." follows the 58.
        if (excerpt.size() + length > excerpt_width) return excerpt + "...";
        excerpt.append(spelt, length);
    }
    return excerpt;
}

void note_problem(ReadProblems& problems, std::uint64_t line, const std::string& text) {
    note(problems, line, ProblemKind::warning, text);
}

void note_file_fault(ReadProblems& problems, std::uint64_t line, const std::string& text) {
    note(problems, line, ProblemKind::error, text);
}
