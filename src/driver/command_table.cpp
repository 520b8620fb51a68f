#include "driver/command_table.h"

#include "directives/handlers.h"

const CommandEntry command_table[command_count] = {
    {"SCENERY", 5, handle_scenery},
    {"LAT_RANGE", 2, handle_lat_range},
    {"LOC_AREA", 1, handle_loc_area},
    {"LOC_AIRPORT", 10, handle_loc_airport},
    {"RUNWAY", 17, handle_runway},
    {"VOR", 9, handle_vor},
    {"ILS", 11, handle_ils},
    {"ATIS", 9, handle_atis},
    {"NDB", 7, handle_ndb},
    {"IM", 3, handle_marker},
    {"MM", 3, handle_marker},
    {"OM", 3, handle_marker},
    {"SYNTH", 2, handle_synth},
    {"BLOCK", 5, handle_block},
};

// Only A..Z and a..z are folded; every other byte, also above 0x7F, equals only itself.
static char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

static bool same_keyword(const char* keyword, const char* text) {
    while (*keyword != '\0' && ascii_upper(*text) == *keyword) {
        ++keyword;
        ++text;
    }
    return *keyword == '\0' && *text == '\0';
}

const CommandEntry* find_command(const char* keyword) {
    // Only rows whose keyword begins with the same letter are compared.
    const char first = ascii_upper(keyword[0]);
    for (const CommandEntry& row : command_table)
        if (row.keyword[0] == first && same_keyword(row.keyword, keyword)) return &row;
    return nullptr;
}
