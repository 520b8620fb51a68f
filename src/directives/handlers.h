// Directive handlers, reached through the command table. Each takes the tokens of its
// line (token 0 is the keyword), converts them, builds its records in zeroed buffers
// and appends them to the section store (SCENERY and LAT_RANGE set the header and the
// range prefix instead). Handlers report their own errors.
#pragma once

#include "base/tokens.h"

void handle_scenery(const TokenTable& tokens);
void handle_lat_range(const TokenTable& tokens);
void handle_loc_area(const TokenTable& tokens);
void handle_loc_airport(const TokenTable& tokens);
void handle_runway(const TokenTable& tokens);
void handle_vor(const TokenTable& tokens);
void handle_ils(const TokenTable& tokens);
void handle_atis(const TokenTable& tokens);
void handle_ndb(const TokenTable& tokens);
void handle_marker(const TokenTable& tokens);
void handle_synth(const TokenTable& tokens);
void handle_block(const TokenTable& tokens);

// Sets the state that directives keep between lines back to its start-up value.
void reset_directive_state();
