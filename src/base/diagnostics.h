// The two ways the compiler reports an error. Both print on standard output and then
// pause until the operator presses Enter (one character is read from standard input;
// at its end the pause returns at once).
#pragma once

#include "base/console.h"

#include <cstdint>

// Lines read so far; 1 for the first line while it is processed. The line loop counts
// it; script_error names it. 32 bits wide, so that long scripts still name the right
// line.
extern std::uint32_t line_counter;

// A problem in the script or on the command line: names the line being processed
// (when there is one), pauses, and returns so that the caller goes on. The message is
// cut at 79 characters.
void script_error(const char* format, ...) VESKAR_PRINTF(1, 2);

// A condition after which the run cannot go on: pauses, then ends the process with
// exit status 1. Nothing is written or closed here.
[[noreturn]] void fatal_error(const char* format, ...) VESKAR_PRINTF(1, 2);

// Reads and discards one character of standard input.
void wait_for_enter();

// Hands on what the console holds and ends the process with the given status.
[[noreturn]] void end_process(int status);

#ifdef VESKAR_REPLACEABLE_EXIT
// Builds that run many compiles in one process (the fuzzer) set this: it is called
// instead of the process exit and must not return (it jumps back to its caller).
extern void (*process_exit_hook)(int status);
#endif
