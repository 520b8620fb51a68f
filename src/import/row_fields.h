// Reading the numbered fields of a data row, each checked: the first field that is not
// what the row needs names the problem, and the row is skipped.
#pragma once

#include "import/data_lines.h"
#include "import/read_problems.h"

#include <string>

struct RowReading {
    const LineFields& fields;
    ReadProblems& problems;
    std::uint64_t line;
    int code;
    bool good = true;
};

// Field 1 as the row's code: false, with the problem noted, when it is not a whole
// number (or one beyond every code).
bool code_field(RowReading& row);

// Notes that the reader takes no row of this code.
void skip_unknown_code(RowReading& row);

// Field n, 1-based as the format counts them.
double decimal_field(RowReading& row, int n, const char* what);
long integer_field(RowReading& row, int n, const char* what);

// A decimal field that must lie from lowest to highest: a value beyond what any real
// row holds would not fit the script's fields.
double decimal_field_within(RowReading& row, int n, const char* what, double lowest,
                            double highest);

// A latitude or longitude field, also checked to lie on the globe.
double latitude_field(RowReading& row, int n);
double longitude_field(RowReading& row, int n);

// The row has at least count fields; otherwise the problem is noted.
bool has_fields(RowReading& row, int count);
