// The whole run: banner, command line, the line loop, and the one write of the
// output file once the script has been read.
#pragma once

// Exit statuses.
constexpr int exit_done = 0;
constexpr int exit_fatal = 1;
constexpr int exit_no_output = 253;
constexpr int exit_no_script = 254;
constexpr int exit_usage = 255;

// Before the first run of a process: the standard streams kept apart from the files a
// run opens, and an allocation that fails reported as a fatal error.
void prepare_process();

int run_compiler(int argc, char** argv);

// Empties everything a run fills (the header, the range prefix, the sections, the
// directives' and checks' state, the counts): done at the start of each run, so that
// runs that share one process start alike.
void reset_run_state();

// Closes the script and the output file if a run left them open (a fatal error ends
// the process with both open; runs that share one process close them here).
void close_run_files();
