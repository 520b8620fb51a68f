// Directive handlers, reached through the command table. Each reads its parameters
// from the token table, converts them, builds its records in zeroed buffers and
// appends them to the section store (SCENERY and LAT_RANGE set the header and the
// range prefix instead).
#pragma once

void handle_scenery();
void handle_lat_range();
void handle_loc_area();
void handle_loc_airport();
void handle_runway();
void handle_atis();
void handle_ndb();
void handle_marker();
void handle_synth();
void handle_block();
