/*
 * Turns the rows of an apt.dat file into airports with their land runways and frequencies.
 * take_row gets the data rows one by one, drops the known but unneeded ones by their code and
 * hands the rest to the function for their kind. That function fills a local value and stores it
 * after row.good has held, so a bad row leaves nothing half read behind. Runways and frequencies
 * go to the last airport in the list while airport_open is set; the next good header, or the end
 * of the reading, closes that airport and lets keeps judge it.
 */
#include "import/apt_reader.h"

#include "import/row_fields.h"

namespace {

constexpr int header_fields = 5; // through the ICAO code
constexpr int runway_fields = 26;
constexpr int frequency_fields = 2;
constexpr int end_fields = 9; // the fields of one runway end
// Far beyond every real row, and within what the script's fields hold.
constexpr double highest_elevation_ft = 100000;
constexpr double widest_runway_m = 10000;

bool is_header(int code) {
    return code == apt_land_airport || code == apt_seaplane_base || code == apt_heliport;
}

// Rows of the format that nothing here needs: water runways, helipads, taxiways,
// pavement and lines, signs, lighting, beacons, windsocks, start points, traffic flow
// and the taxi network.
bool is_passed_over(int code) {
    // These ranges must stay clear of the codes that take_row handles: 16 and 17 fit between 15
    // and 18, and 100 stands just before 101. A code added here loses its rows without a notice.
    return code == 101 || code == 102 || code == 10 || code == 14 || code == 15 ||
           (code >= 18 && code <= 21) || (code >= 110 && code <= 116) || code == 120 ||
           code == 130 || (code >= 1000 && code <= 1004) || code == 1100 || code == 1101 ||
           (code >= 1200 && code <= 1204) || (code >= 1300 && code <= 1302);
}

// The airport read last has all its rows: kept or dropped.
void settle_last_airport(AptReader& reader) {
    // With no airport open the list may be empty, and back() needs an element. Clearing the flag
    // also keeps an airport from being judged twice.
    if (!reader.airport_open) return;
    reader.airport_open = false;
    if (reader.keeps != nullptr && !reader.keeps(reader.keep_context, reader.data.airports.back()))
        reader.data.airports.pop_back();
}

void take_header(AptReader& reader, RowReading& row, std::string_view line) {
    if (!has_fields(row, header_fields)) return;
    Airport airport;
    airport.code = row.code;
    airport.elevation_ft =
        decimal_field_within(row, 2, "elevation", -highest_elevation_ft, highest_elevation_ft);
    if (!row.good) return;
    // The field array counts from 0, the reading functions from 1 as the format does: field[4] is
    // the fifth field. words_from counts from 0 too, so the name starts at the sixth, and is empty
    // when the header has five.
    airport.icao = std::string(row.fields.field[4]);
    airport.name = words_from(line, row.fields, 5);
    airport.line = row.line;
    // A header that can't be read leaves the rows behind it to the airport before.
    settle_last_airport(reader);
    reader.data.airports.push_back(std::move(airport));
    reader.airport_open = true;
    ++reader.airports;
}

DataRunwayEnd read_end(RowReading& row, int first) {
    DataRunwayEnd end;
    end.number = std::string(row.fields.field[first - 1]);
    end.latitude = latitude_field(row, first + 1);
    end.longitude = longitude_field(row, first + 2);
    decimal_field(row, first + 3, "displaced threshold");
    decimal_field(row, first + 4, "blast pad");
    end.markings = static_cast<int>(integer_field(row, first + 5, "markings"));
    end.approach_lights = static_cast<int>(integer_field(row, first + 6, "approach lights"));
    return end;
}

bool has_airport(AptReader& reader, RowReading& row) {
    // Once a header has been read well, the flag stays set until the reading ends, since
    // take_header opens the new airport right after closing the old. So rows are turned away here
    // only before the first good header.
    if (reader.airport_open) return true;
    note_problem(reader.problems, row.line,
                 "a row of code " + std::to_string(row.code) +
                     " before any airport header; the line is skipped");
    return false;
}

// Rows of one kind beyond most_rows_of_an_airport are skipped.
bool has_room(AptReader& reader, RowReading& row, std::size_t held, const char* what) {
    // held is the count before this row: with 999 held the row is still taken, with 1000 it is
    // skipped.
    if (held < most_rows_of_an_airport) return true;
    note_problem(reader.problems, row.line,
                 "the airport has " + std::to_string(most_rows_of_an_airport) + " " + what +
                     " already, more than any airport has; the line is skipped");
    return false;
}

void take_runway(AptReader& reader, RowReading& row) {
    if (!has_fields(row, runway_fields) || !has_airport(reader, row)) return;
    LandRunway runway;
    runway.width_m = decimal_field_within(row, 2, "width", 0, widest_runway_m);
    runway.surface = static_cast<int>(integer_field(row, 3, "surface"));
    runway.centre_lights = static_cast<int>(integer_field(row, 6, "centre-line lights"));
    runway.edge_lights = static_cast<int>(integer_field(row, 7, "edge lights"));
    runway.ends[0] = read_end(row, 9);
    runway.ends[1] = read_end(row, 9 + end_fields);
    if (!row.good) return;
    std::vector<LandRunway>& runways = reader.data.airports.back().runways;
    if (!has_room(reader, row, runways.size(), "land runways")) return;
    runway.line = row.line;
    runways.push_back(std::move(runway));
    // Rows beyond the limit are not counted, but the runways of an airport that keeps turns down
    // later stay in the count.
    ++reader.land_runways;
}

void take_frequency(AptReader& reader, RowReading& row, std::string_view line) {
    if (!has_fields(row, frequency_fields) || !has_airport(reader, row)) return;
    AirportFrequency frequency;
    frequency.code = row.code;
    frequency.ten_khz = integer_field(row, 2, "frequency");
    if (!row.good) return;
    std::vector<AirportFrequency>& frequencies = reader.data.airports.back().frequencies;
    if (!has_room(reader, row, frequencies.size(), "frequencies")) return;
    frequency.name = words_from(line, row.fields, 2);
    frequencies.push_back(std::move(frequency));
}

void take_row(AptReader& reader, std::string_view line) {
    // Most rows are taxiway and pavement rows: their code alone is read.
    int code = 0;
    if (read_row_code(line, &code) && is_passed_over(code)) return;
    // The fields point into line, so whatever outlives the row is copied into a std::string.
    LineFields fields;
    split_fields(line, &fields);
    RowReading row{fields, reader.problems, reader.head.line, 0};
    if (!code_field(row)) return;
    if (is_header(row.code))
        take_header(reader, row, line);
    else if (row.code == apt_land_runway)
        take_runway(reader, row);
    else if (row.code >= apt_first_frequency && row.code <= apt_last_frequency)
        take_frequency(reader, row, line);
    else
        skip_unknown_code(row);
}

} // namespace

FileEnd read_apt_file(DataFile& file, AptReader& reader) {
    const FileEnd end = read_data_file<AptReader, apt_version, take_row>(file, reader);
    // No header follows the last airport. In a file cut short it is judged with the rows that were
    // read.
    settle_last_airport(reader);
    return end;
}

void read_apt_text(std::string_view text, AptReader& reader) {
    read_data_text<AptReader, apt_version, take_row>(text, reader);
    settle_last_airport(reader);
}
