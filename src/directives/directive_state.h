#pragma once

// Sets the state that directives keep between lines back to its start-up value.
void reset_directive_state();
