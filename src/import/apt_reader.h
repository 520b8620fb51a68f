// apt.dat, version 1000: an airport is a header row and the rows behind it, up to the
// next header. Read here: the headers (1 land airport, 16 seaplane base, 17 heliport:
// code elev_ft tower deprecated ICAO name...), the land runways (100, both ends on one
// row) and the frequencies (50..56, in units of 10 kHz, then a name). The other rows
// of the format are known and passed over.
//
// Runway row, 26 fields: 2 width in metres, 3 surface, 4 shoulder, 5 smoothness,
// 6 centre-line lights, 7 edge lights, 8 distance signs; 9..17 the first end: number,
// lat, lon (the end, decimal degrees), displaced threshold and blast pad in metres,
// markings, approach lights, touchdown-zone lights, end identifier lights; 18..26 the
// second end, the same nine.
#pragma once

#include "import/data_head.h"
#include "import/data_lines.h"
#include "import/read_problems.h"

#include <cstdint>
#include <string>
#include <vector>

enum AptCode : int {
    apt_land_airport = 1,
    apt_seaplane_base = 16,
    apt_heliport = 17,
    apt_land_runway = 100,
    apt_first_frequency = 50, // 50 ATIS .. 56 departure
    apt_unicom = 51,
    apt_tower = 54,
    apt_last_frequency = 56,
};

struct DataRunwayEnd {
    std::string number; // "09L", as written
    double latitude;
    double longitude;
    int markings;
    int approach_lights;
};

struct LandRunway {
    double width_m;
    int surface;
    int centre_lights;
    int edge_lights;
    DataRunwayEnd ends[2];
    std::uint64_t line;
};

struct AirportFrequency {
    int code;     // 50..56
    long ten_khz; // 12447 is 124.47 MHz
    std::string name;
};

struct Airport {
    int code; // 1, 16 or 17
    double elevation_ft;
    std::string icao;
    std::string name; // its words, one blank between them, the bytes as in the file
    std::vector<LandRunway> runways;
    std::vector<AirportFrequency> frequencies;
    std::uint64_t line;
};

struct AptData {
    std::string version_line;
    std::vector<Airport> airports; // in the order of the file
};

// An airport's rows are held until its last one is read; each of its runways and of
// its frequencies is kept up to this many, far more than any airport has.
inline constexpr std::size_t most_rows_of_an_airport = 1000;

struct AptReader {
    AptData data;
    ReadProblems problems;
    FileHead head;
    // Which airports are kept, each judged when its last row is read, so that a region
    // holds only the airports it can write: every one when keeps is nullptr.
    bool (*keeps)(void* context, const Airport& airport) = nullptr;
    void* keep_context = nullptr;
    bool airport_open = false;      // the last airport of data.airports takes the rows read
    std::uint64_t airports = 0;     // the headers read, kept or not
    std::uint64_t land_runways = 0; // the land runways read, kept or not
};

inline constexpr char apt_version[] = "1000";

// The whole file (gzip or plain; it is closed) or the whole text; problems go to
// reader.problems.
FileEnd read_apt_file(DataFile& file, AptReader& reader);
void read_apt_text(std::string_view text, AptReader& reader);
