// Directive handlers, reached through the command table. Each takes its line (token 0
// is the keyword) and the state of the run, reads the parameters, builds
// its records in zeroed buffers and appends them to the run's sections (SCENERY and
// LAT_RANGE set the header and the range prefix instead). Handlers report their own
// errors through the run's diagnostics.
#pragma once

#include "base/diagnostics.h"
#include "base/tokens.h"
#include "directives/line_parameters.h"
#include "directives/scenery_checks.h"
#include "directives/script_checks.h"
#include "image/scenery_writer.h"
#include "image/section_store.h"

#include <cstdint>

// What directives keep between lines.
struct DirectiveState {
    int current_synth_section = 0; // 0 until the first accepted SYNTH line, then 1..6
    GlideSlopeCache glide_slope;
};

// Everything a compile fills while it reads the script: one for each run, made empty
// with the run, so that runs in one process start alike.
struct CompileState {
    Diagnostics diagnostics;
    SectionStore sections;
    FileHeader header{};
    DirectiveState directives;
    CheckState checks;
    GatheredScenery gathered; // with the checks on: what the handlers wrote
};

// Each handler is built for both kinds of line (line_parameters.h): a TokenTable,
// whose tokens it converts, and a CheckedLine, whose readings it takes.
template <class Line>
void handle_scenery(const Line& line, CompileState& run);
template <class Line>
void handle_lat_range(const Line& line, CompileState& run);
template <class Line>
void handle_loc_area(const Line& line, CompileState& run);
template <class Line>
void handle_loc_airport(const Line& line, CompileState& run);
template <class Line>
void handle_runway(const Line& line, CompileState& run);
template <class Line>
void handle_vor(const Line& line, CompileState& run);
template <class Line>
void handle_ils(const Line& line, CompileState& run);
template <class Line>
void handle_atis(const Line& line, CompileState& run);
template <class Line>
void handle_ndb(const Line& line, CompileState& run);
template <class Line>
void handle_marker(const Line& line, CompileState& run);
template <class Line>
void handle_synth(const Line& line, CompileState& run);
template <class Line>
void handle_block(const Line& line, CompileState& run);
