// Directive handlers, reached through the command table. Each takes the tokens of its
// line (token 0 is the keyword) and the state of the run, converts the tokens, builds
// its records in zeroed buffers and appends them to the run's sections (SCENERY and
// LAT_RANGE set the header and the range prefix instead). Handlers report their own
// errors through the run's diagnostics.
#pragma once

#include "base/diagnostics.h"
#include "base/tokens.h"
#include "directives/scenery_checks.h"
#include "directives/script_checks.h"
#include "image/scenery_writer.h"
#include "image/section_store.h"

#include <cstdint>

// The ILS glide-slope field's bits for the latest angle: scripts give one angle to
// many ILS lines, and the conversion costs more than the comparison.
struct GlideSlopeCache {
    bool known = false;
    double degrees = 0.0;
    std::uint16_t value = 0;
};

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

void handle_scenery(const TokenTable& tokens, CompileState& run);
void handle_lat_range(const TokenTable& tokens, CompileState& run);
void handle_loc_area(const TokenTable& tokens, CompileState& run);
void handle_loc_airport(const TokenTable& tokens, CompileState& run);
void handle_runway(const TokenTable& tokens, CompileState& run);
void handle_vor(const TokenTable& tokens, CompileState& run);
void handle_ils(const TokenTable& tokens, CompileState& run);
void handle_atis(const TokenTable& tokens, CompileState& run);
void handle_ndb(const TokenTable& tokens, CompileState& run);
void handle_marker(const TokenTable& tokens, CompileState& run);
void handle_synth(const TokenTable& tokens, CompileState& run);
void handle_block(const TokenTable& tokens, CompileState& run);
