#include "driver/command_table.h"

#include "directives/handlers.h"

constexpr CommandEntry command_table[command_count] = {
    {"SCENERY", 5, handle_scenery},   {"LAT_RANGE", 2, handle_lat_range},
    {"LOC_AREA", 1, handle_loc_area}, {"LOC_AIRPORT", 10, handle_loc_airport},
    {"RUNWAY", 17, handle_runway},    {"VOR", 9, handle_vor},
    {"ILS", 11, handle_ils},          {"ATIS", 9, handle_atis},
    {"NDB", 7, handle_ndb},           {"IM", 3, handle_marker},
    {"MM", 3, handle_marker},         {"OM", 3, handle_marker},
    {"SYNTH", 2, handle_synth},       {"BLOCK", 5, handle_block},
};

namespace {

// Only A..Z and a..z are folded; every other byte, also above 0x7F, equals only itself.
char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool same_keyword(const char* keyword, const char* text) {
    while (*keyword != '\0' && ascii_upper(*text) == *keyword) {
        ++keyword;
        ++text;
    }
    return *keyword == '\0' && *text == '\0';
}

// The rows whose keyword begins with each letter, so that a lookup compares with
// those alone; at most three rows share a first letter.
struct RowsOfLetter {
    std::int8_t count = 0;
    std::int8_t row[3] = {};
};

constexpr auto rows_of_letter = [] {
    struct Table {
        RowsOfLetter of[26];
    } table;
    for (int row = 0; row < command_count; ++row) {
        RowsOfLetter& rows = table.of[command_table[row].keyword[0] - 'A'];
        rows.row[rows.count++] = static_cast<std::int8_t>(row);
    }
    return table;
}();

} // namespace

const CommandEntry* find_command(const char* keyword) {
    const char first = ascii_upper(keyword[0]);
    if (first < 'A' || first > 'Z') return nullptr;
    const RowsOfLetter& rows = rows_of_letter.of[first - 'A'];
    for (int k = 0; k < rows.count; ++k) {
        const CommandEntry& row = command_table[rows.row[k]];
        if (same_keyword(row.keyword + 1, keyword + 1)) return &row;
    }
    return nullptr;
}
