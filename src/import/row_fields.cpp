#include "import/row_fields.h"

#include <cmath>

namespace {

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

void skip_row(RowReading& row, const std::string& text) {
    if (!row.good) return;
    row.good = false;
    note_problem(row.problems, row.line, text + "; the line is skipped");
}

double bounded_field(RowReading& row, int n, const char* what, double limit) {
    const double value = decimal_field(row, n, what);
    if (row.good && !(std::fabs(value) <= limit))
        skip_row(row, std::string(what) + " " + std::string(row.fields.field[n - 1]) +
                          " is beyond " + std::to_string(static_cast<int>(limit)) + " degrees");
    return value;
}

} // namespace

double decimal_field(RowReading& row, int n, const char* what) {
    double value = 0.0;
    if (row.good && !read_decimal(row.fields.field[n - 1], &value))
        skip_row(row, "field " + std::to_string(n) + " (" + what + ") " +
                          quoted(row.fields.field[n - 1]) + " is not a number");
    return value;
}

long integer_field(RowReading& row, int n, const char* what) {
    long value = 0;
    if (row.good && !read_integer(row.fields.field[n - 1], &value))
        skip_row(row, "field " + std::to_string(n) + " (" + what + ") " +
                          quoted(row.fields.field[n - 1]) + " is not a whole number");
    return value;
}

double decimal_field_within(RowReading& row, int n, const char* what, double lowest,
                            double highest) {
    const double value = decimal_field(row, n, what);
    if (row.good && !(value >= lowest && value <= highest))
        skip_row(row, "field " + std::to_string(n) + " (" + what + ") " +
                          std::string(row.fields.field[n - 1]) + " is outside " +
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
