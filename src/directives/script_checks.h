// The checks of -W: likely mistakes that compile without an error, each reported as a
// warning of its kind (script_warning). A check only reads: it never changes a token
// or what is compiled.
#pragma once

#include "base/diagnostics.h"
#include "base/tokens.h"
#include "format/directive_table.h"
#include "format/nav_records.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The bounds of the latest SCENERY line, with their text as written, for the messages.
struct SceneryBounds {
    bool known = false; // a SCENERY line with bounds came before
    double north = 0, south = 0, east = 0, west = 0;
    std::string north_text, south_text, east_text, west_text;
};

// The ILS glide slope's product and field bits for the latest angle: scripts give one
// angle to many ILS lines, and the sine costs more than the comparison.
struct GlideSlopeCache {
    bool known = false;
    double degrees = 0.0;
    double product = 0.0; // glide_slope_product
    std::uint16_t value = 0;
};

// The cache, holding the angle's product and bits.
inline const GlideSlopeCache& glide_slope_of(GlideSlopeCache& cache, double degrees) {
    if (!cache.known || degrees != cache.degrees) {
        cache.product = glide_slope_product(degrees);
        cache.value = static_cast<std::uint16_t>(truncate_real(cache.product));
        cache.degrees = degrees;
        cache.known = true;
    }
    return cache;
}

// What the checks keep between lines: one for each run, made with it.
struct CheckState {
    SceneryBounds bounds;
    std::uint32_t scenery_line = 0;   // the latest SCENERY line, 0 for none yet
    std::uint32_t lat_range_line = 0; // the latest LAT_RANGE line, 0 for none yet
    bool synth_waiting = false;       // the latest accepted SYNTH has no BLOCK yet
    ScriptPlace synth_place{};
    GlideSlopeCache glide_slope; // of the latest ILS line; its bits go to the handler
};

// What the conversion of a parameter made of its token, as the checks judge it and the
// handler stores it.
struct TokenReading {
    std::size_t length; // the characters the conversion reads
    std::size_t whole;  // an NDB frequency: the hexadecimal digits of the whole kHz
    std::int32_t value; // a decimal or hexadecimal number as converted, a coordinate's units
    double real;        // a real number, a frequency, or a coordinate's degrees
};

constexpr int longest_parameter_list() {
    int longest = 0;
    for (const DirectiveEntry& entry : directive_table)
        if (entry.parameter_count > longest) longest = entry.parameter_count;
    return longest;
}

// The readings of a line's parameters, 1 the first (the keyword has none).
struct LineReadings {
    TokenReading of[longest_parameter_list() + 1];
};

// The bytes of a line as written (raw, length characters, its line feed left out):
// bytes above 0x7F and control characters.
void check_line_text(Diagnostics& diagnostics, const char* raw, std::size_t length);

// A directive line whose keyword is that of the language table's row (directive_table
// in src/format/directive_table.h) and whose parameter count is right, before its
// handler runs. Each parameter is read once, into readings, which the handler then takes.
void check_directive(CheckState& state, Diagnostics& diagnostics, int row, const TokenTable& tokens,
                     LineReadings& readings);

// After the last line: what only the whole script shows (a SYNTH with no BLOCK).
void check_script_end(CheckState& state, Diagnostics& diagnostics);
