/*
 * Builds the script's text in memory, appending to a string that the caller owns. Directive lines
 * are collected as cells by add_row, the cells laid out after the language table by
 * directive_cells and heading_cells, and put_table pads and writes them once all rows are known,
 * since a column's width depends on every row. Free text goes through put_wrapped instead, which
 * breaks it into comment lines. Positions are split up in whole hundredths of a second, while
 * other numbers are rounded and lose their trailing zeros.
 */
#include "import/script_lines.h"

#include "base/tokens.h"
#include "fields/geodesy.h"
#include "fields/real_text.h"
#include "format/nav_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Well below the line_capacity of the reader, with the lead of a comment line.
constexpr std::size_t longest_comment_word = 160;
constexpr long largest_range = (1L << station_range_field.bits) - 1;
constexpr std::int64_t centiseconds_per_minute = 6000;

const char* const rule = "! ---------------------------------------------------------------------";

} // namespace

const char* const double_rule =
    "! =====================================================================";

// The four vectors of the table grow together, so one index means the same row in each. Measured
// has to be filled before cells is moved away, as it may need a copy of it.
void add_row(Table& table, std::vector<std::string> cells, std::string note,
             std::string lines_after, std::vector<std::string> measured) {
    table.measured.push_back(measured.empty() ? cells : std::move(measured));
    table.rows.push_back(std::move(cells));
    table.notes.push_back(std::move(note));
    table.lines_after.push_back(std::move(lines_after));
}

void put_table(std::string& out, const Table& table) {
    std::vector<std::size_t> widths;
    for (const auto& row : table.measured)
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (widths.size() <= k) widths.push_back(0);
            widths[k] = std::max(widths[k], row[k].size());
        }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        std::string line;
        const auto& row = table.rows[r];
        std::size_t column = 0; // where the cell starts when the cells before it fit
        for (std::size_t k = 0; k < row.size(); ++k) {
            // At least one blank parts two cells. With a first column 3 wide the next starts at 4:
            // after "ab", max(4, 3) - 2 gives 2 blanks; after "abcde", max(4, 6) - 5 gives 1.
            // Because column advances by the widths and not by the line, later cells return to
            // their places as soon as there is room.
            if (k > 0) line.append(std::max(column, line.size() + 1) - line.size(), ' ');
            line += row[k];
            column += (k < widths.size() ? widths[k] : row[k].size()) + 1;
        }
        if (!table.notes[r].empty()) line += "  ! " + table.notes[r];
        // A longer line would be cut by the reader: only a comment can be long.
        if (line.size() > static_cast<std::size_t>(line_capacity)) line.resize(line_capacity);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line;
        out += '\n';
        out += table.lines_after[r];
    }
}

// The lead counts towards the width: on a line of 66 characters a word of 5 still fits (66 + 1 + 5
// = 72), one of 6 starts the next line. A text without words writes nothing, not even the lead.
void put_wrapped(std::string& out, const std::string& lead, const std::string& text,
                 const std::string& follow) {
    std::string line = lead;
    std::size_t words = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        const std::string word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty()) continue;
        // A word that no line of the reader could hold (a damaged version line) is cut:
        // the rest of a longer line would be read as a line of its own. A long one that
        // fits, such as an address, stands on a line of its own.
        if (word.size() > longest_comment_word) {
            if (words > 0) out += line + "\n";
            // A word of 350 characters becomes pieces of 160, 160 and 30. The first piece goes on
            // the line begun so far only if that line holds no words yet, so words must keep its
            // old count until the loop is done.
            for (std::size_t k = 0; k < word.size(); k += longest_comment_word)
                out += (k == 0 && words == 0 ? line : follow) +
                       word.substr(k, longest_comment_word) + "\n";
            line = follow;
            words = 0;
            continue;
        }
        if (words > 0 && line.size() + 1 + word.size() > static_cast<std::size_t>(comment_width)) {
            out += line + "\n";
            line = follow;
            words = 0;
        }
        if (words > 0) line += ' ';
        line += word;
        ++words;
    }
    if (words > 0) out += line + "\n";
}

void put_group_head(std::string& out, std::initializer_list<std::string> lines) {
    out += "\n\n";
    out += rule;
    out += '\n';
    for (const std::string& line : lines) {
        out += line.empty() ? "!" : "!  " + line;
        out += '\n';
    }
    out += rule;
    out += '\n';
}

std::vector<std::string> directive_cells(const DirectiveEntry& entry,
                                         std::initializer_list<ParameterText> texts) {
    std::vector<std::string> cells;
    cells.reserve(static_cast<std::size_t>(entry.parameter_count) + 1);
    cells.emplace_back(entry.keyword);
    for (int k = 0; k < entry.parameter_count; ++k) {
        // Texts are matched by field, so the caller may give them in any order; a parameter
        // without a text leaves an empty cell.
        const auto text = std::find_if(texts.begin(), texts.end(), [&](const ParameterText& t) {
            return t.field == entry.parameters[k].field;
        });
        cells.push_back(text != texts.end() ? text->text : std::string());
    }
    return cells;
}

std::vector<std::string> heading_cells(const DirectiveEntry& entry) {
    std::vector<std::string> cells = {"!"};
    for (int k = 0; k < entry.parameter_count; ++k)
        cells.emplace_back(entry.parameters[k].name);
    return cells;
}

std::string synopsis_part(const std::string& lead, const DirectiveEntry& entry, int first,
                          int count) {
    std::string text = lead;
    // The end of the table's parameters also ends the loop, so count may be larger than what is
    // left after first.
    for (int k = first; k < first + count && k < entry.parameter_count; ++k)
        text += std::string(k == first ? "" : " ") + entry.parameters[k].name;
    return text;
}

std::string synopsis(const DirectiveEntry& entry) {
    return synopsis_part(std::string(entry.keyword) + "  ", entry, 0, entry.parameter_count);
}

std::string coordinate_text(std::int64_t centiseconds) {
    // The sign is written apart from the degrees, as a position less than a degree south or west
    // would lose it with degrees of 0. For example, -1234567 gives 3 degrees, 205 % 60 = 25
    // minutes, 12345 % 60 = 45 seconds and 67 hundredths: "-3:25:45.67".
    const std::int64_t magnitude = centiseconds < 0 ? -centiseconds : centiseconds;
    const std::int64_t degrees = magnitude / centiseconds_per_degree;
    const std::int64_t minutes = magnitude / centiseconds_per_minute % 60;
    const std::int64_t seconds = magnitude / 100 % 60;
    const std::int64_t hundredths = magnitude % 100;
    char text[40];
    char* p = text;
    if (centiseconds < 0) *p++ = '-';
    p = std::to_chars(p, text + sizeof text, degrees).ptr;
    const std::int64_t parts[3] = {minutes, seconds, hundredths};
    const char separators[3] = {':', ':', '.'};
    for (int k = 0; k < 3; ++k) {
        *p++ = separators[k];
        *p++ = static_cast<char>('0' + parts[k] / 10);
        *p++ = static_cast<char>('0' + parts[k] % 10);
    }
    return std::string(text, p);
}

std::string heading_text(double degrees) {
    return real_text(degrees, 2);
}

std::string real_text(double value, int max_decimals) {
    char text[real_text_capacity];
    const double scale = std::pow(10.0, max_decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0) rounded = 0.0; // no "-0.0"
    std::string out(text, static_cast<std::size_t>(format_fixed(text, rounded, max_decimals, 0)));
    // One decimal stays: "17.00" becomes "17.0", while "269.67" keeps both.
    while (out.size() > 2 && out.back() == '0' && out[out.size() - 2] != '.')
        out.pop_back();
    return out;
}

long range_units(double range_nm) {
    // 130 NM are 240760 m, or 117.56 units, written as 118; a range too long for the field becomes
    // the field's largest value.
    const long units = std::lround(range_nm * metres_per_nautical_mile / station_range_unit_m);
    return std::clamp(units, 0L, largest_range);
}
