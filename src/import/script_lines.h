// The pieces of a script's text: tables of directive lines with their columns lined
// up, comments wrapped to a width, and the texts of positions and numbers.
#pragma once

#include "format/directive_table.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The lines of a group, the columns padded to line up.
struct Table {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<std::string>> measured; // the cells that the widths are taken from
    std::vector<std::string> notes;                 // a comment at the end of each row, or empty
    std::vector<std::string> lines_after;           // whole comment lines below each row
};

// A row; the columns are as wide as the widest cell of measured (the row's own cells when
// it is empty), and a longer cell of the row moves only the rest of that row.
void add_row(Table& table, std::vector<std::string> cells, std::string note = "",
             std::string lines_after = "", std::vector<std::string> measured = {});

// The rows, each ended by its note; no line longer than the reader takes.
void put_table(std::string& out, const Table& table);

// Comment lines of at most comment_width characters: lead, then the words of text,
// each further line begun with follow.
void put_wrapped(std::string& out, const std::string& lead, const std::string& text,
                 const std::string& follow);

// Two empty lines, then the lines between two rules.
void put_group_head(std::string& out, std::initializer_list<std::string> lines);

// A parameter's text on a directive line, by the field it goes into.
struct ParameterText {
    RecordField field;
    std::string text;
};

// A directive line's cells: the keyword as the language table spells it, then each
// parameter's text in the table's order; every parameter of the line has its text.
std::vector<std::string> directive_cells(const DirectiveEntry& entry,
                                         std::initializer_list<ParameterText> texts);

// The row above a table of the directive's lines: "!" and the names of its parameters.
std::vector<std::string> heading_cells(const DirectiveEntry& entry);

// The directive's synopsis, "NDB  range lat lon elev freq ident name"; with first and
// count, those parameters alone behind lead, for a synopsis written on two lines.
std::string synopsis(const DirectiveEntry& entry);
std::string synopsis_part(const std::string& lead, const DirectiveEntry& entry, int first,
                          int count);

inline constexpr int comment_width = 72;

// Positions are written in whole hundredths of an arc second.
inline constexpr std::int64_t centiseconds_per_degree = 360000;
extern const char* const double_rule;

// A position as the script writes it: D:M:S with hundredths of a second.
std::string coordinate_text(std::int64_t centiseconds);

// Fixed-point text with at most max_decimals decimals (6 at most), at least one ("17.0",
// "269.67").
std::string real_text(double value, int max_decimals);

// A runway's or an airport's true heading as the script writes it: "269.67".
std::string heading_text(double degrees);

// The data's range in units of 2048 m, as a station's range field holds it (0..255).
long range_units(double range_nm);
