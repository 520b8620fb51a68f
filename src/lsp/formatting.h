// Formatting of a script: the tokens of consecutive lines of one directive (a run of VOR
// lines, of RUNWAY lines, ...) aligned in columns, each column as wide as its widest
// token and one blank between columns. No token, no token's order and no comment's text
// is changed, and no line is joined or split, so the compiler reads the same tokens from
// every line before and after.
//
// Each line of a run takes the indentation of the run's first line, byte for byte: the
// columns then line up whatever width the editor gives a tab, and an indentation the
// designer chose (lines indented under their airport, say) is kept. The comments behind
// the lines of a run start in one column, one blank behind the longest line that has one.
//
// Left as they are: blank lines and lines of a comment only (each ends a run), lines of
// an unknown keyword, lines the compiler would read in pieces (line_capacity characters
// and more, as they are or once aligned), lines with a carriage return that does not end
// them, and everything from a 0x1A byte on, where the compiler stops reading.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// One line's new text: the range is in the protocol's positions (a line, UTF-16 units),
// within the line and before its line break.
struct FormatEdit {
    std::int64_t line;
    std::int64_t begin;
    std::int64_t end;
    std::string text;
};

// The lines that may be changed, as the protocol counts lines, first and last included.
struct FormatLines {
    std::int64_t first = 0;
    std::int64_t last = std::numeric_limits<std::int64_t>::max();
};

// Where the edits go, one at a time, so that a long script's edits need not be held.
struct FormatEditSink {
    void (*take)(void* context, const FormatEdit& edit) = nullptr;
    void* context = nullptr;
};

// Gives the edits, in the order of their lines, that align the runs of lines within the
// span; none for a text that is aligned already.
void format_lines(std::string_view text, FormatLines lines, const FormatEditSink& sink);

// The same edits, collected.
std::vector<FormatEdit> formatting_edits(std::string_view text, FormatLines lines = {});
