/*
 * Reads the text fields of a data row as numbers and, at the first one that fails a check, notes
 * one problem and gives up the row. The state the functions share is RowReading's good flag:
 * skip_row clears it, and from then on the decimal and integer readers parse nothing, report
 * nothing and return 0. A caller can therefore read several fields one after another and test good
 * once at the end. Fields are fetched by number without a look at the count, so has_fields belongs
 * before them.
 */
#include "import/row_fields.h"

#include <cmath>

namespace {

std::string data_quoted(std::string_view text) {
    return "\"" + data_excerpt(text) + "\"";
}

std::string_view field_text(const RowReading& row, int n) {
    return row.fields.field[n - 1];
}

void skip_row(RowReading& row, const std::string& text) {
    // Only the first problem of a row is noted; later calls for the same row do nothing.
    if (!row.good) return;
    row.good = false;
    note_problem(row.problems, row.line, text + "; the line is skipped");
}

// "field N (what) " and then what is wrong with it.
void skip_field(RowReading& row, int n, const char* what, const std::string& problem) {
    skip_row(row, "field " + std::to_string(n) + " (" + what + ") " + problem);
}

double bounded_field(RowReading& row, int n, const char* what, double limit) {
    const double value = decimal_field(row, n, what);
    // Written as a negated <= so that a NaN, for which the comparison is false, is turned down
    // too.
    if (row.good && !(std::fabs(value) <= limit))
        skip_row(row, std::string(what) + " " + data_excerpt(field_text(row, n)) + " is beyond " +
                          std::to_string(static_cast<int>(limit)) + " degrees");
    return value;
}

} // namespace

bool code_field(RowReading& row) {
    long code = 0;
    if (!read_integer(field_text(row, 1), &code)) {
        skip_row(row, "row code " + data_quoted(field_text(row, 1)) + " is not a number");
        return false;
    }
    row.code = static_cast<int>(code);
    // Where long is wider than int, a value such as 4294967297 narrows to 1; comparing with the
    // unnarrowed code catches it, so it is reported as unknown and not taken for row code 1.
    if (row.code == code) return true;
    skip_unknown_code(row);
    return false;
}

void skip_unknown_code(RowReading& row) {
    skip_row(row, "unknown row code " + data_excerpt(field_text(row, 1)));
}

double decimal_field(RowReading& row, int n, const char* what) {
    double value = 0.0;
    if (row.good && !read_decimal(field_text(row, n), &value))
        skip_field(row, n, what, data_quoted(field_text(row, n)) + " is not a number");
    return value;
}

long integer_field(RowReading& row, int n, const char* what) {
    long value = 0;
    if (row.good && !read_integer(field_text(row, n), &value))
        skip_field(row, n, what, data_quoted(field_text(row, n)) + " is not a whole number");
    return value;
}

double decimal_field_within(RowReading& row, int n, const char* what, double lowest,
                            double highest) {
    const double value = decimal_field(row, n, what);
    // Both limits are allowed themselves, and the negated form turns down a NaN.
    if (row.good && !(value >= lowest && value <= highest))
        skip_field(row, n, what,
                   data_excerpt(field_text(row, n)) + " is outside " +
                       std::to_string(static_cast<long>(lowest)) + " to " +
                       std::to_string(static_cast<long>(highest)));
    return value;
}

double latitude_field(RowReading& row, int n) {
    return bounded_field(row, n, "latitude", 90.0);
}

double longitude_field(RowReading& row, int n) {
    return bounded_field(row, n, "longitude", 180.0);
}

bool has_fields(RowReading& row, int count) {
    if (row.fields.count >= count) return true;
    skip_row(row, "a row of code " + std::to_string(row.code) + " has " + std::to_string(count) +
                      " fields or more, this one " + std::to_string(row.fields.count));
    return false;
}
