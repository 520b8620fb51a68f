/*
 * Turns rows of navaid data into records: the shared reading templates hand lines to take_row,
 * which checks a row, counts it and stores it if the caller's filter wants it.
 */
#include "import/nav_reader.h"

#include "import/row_fields.h"

namespace {

constexpr int nav_row_fields = 9; // through the first word of the name
// Far beyond every real row, and within what the script's fields hold.
constexpr double highest_elevation_ft = 100000;
constexpr double highest_range_nm = 100000;
constexpr double largest_extra = 10000000;

bool is_nav_code(int code) {
    return (code >= nav_ndb && code <= nav_inner_marker) || code == nav_dme ||
           code == nav_dme_alone;
}

void take_row(NavReader& reader, std::string_view line) {
    LineFields fields;
    split_fields(line, &fields);
    RowReading row{fields, reader.problems, reader.head.line, 0};
    if (!code_field(row)) return;
    if (!is_nav_code(row.code)) {
        skip_unknown_code(row);
        return;
    }
    if (!has_fields(row, nav_row_fields)) return;
    NavRecord record;
    record.code = row.code;
    // The field readers count from 1 but fields.field from 0: latitude, 2 here, is field[1], and
    // extra, 7, is field[6], just before the ident in field[7].
    record.latitude = latitude_field(row, 2);
    record.longitude = longitude_field(row, 3);
    record.elevation_ft =
        decimal_field_within(row, 4, "elevation", -highest_elevation_ft, highest_elevation_ft);
    record.frequency = integer_field(row, 5, "frequency");
    record.range_nm = decimal_field_within(row, 6, "range", 0, highest_range_nm);
    record.extra = decimal_field_within(row, 7, "extra", -largest_extra, largest_extra);
    if (!row.good) return;
    // Counted before the filter, so a file whose navaids all lie outside the region still counts
    // as having data.
    ++reader.navaids;
    record.line = row.line;
    // The filter must not use ident or name, still empty here; they are built for kept records
    // only.
    if (reader.keeps != nullptr && !reader.keeps(reader.keep_context, record)) return;
    record.ident = std::string(fields.field[7]);
    record.name = words_from(line, fields, 8);
    reader.data.records.push_back(std::move(record));
}

} // namespace

FileEnd read_nav_file(DataFile& file, NavReader& reader) {
    return read_data_file<NavReader, nav_version, take_row>(file, reader);
}

void read_nav_text(std::string_view text, NavReader& reader) {
    read_data_text<NavReader, nav_version, take_row>(text, reader);
}
