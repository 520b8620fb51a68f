// The whole run: banner, command line, the line loop, and the one write of the
// output file once the script has been read.
#pragma once

#include "base/output_file.h"
#include "directives/handlers.h"
#include "driver/script_reader.h"

// Exit statuses.
constexpr int exit_done = 0;
constexpr int exit_fatal = 1;
constexpr int exit_no_output = 253;
constexpr int exit_no_script = 254;
constexpr int exit_usage = 255;

// Everything one run of the compiler holds: what the compile fills, the script being
// read and the output being written. Each run has a new one, so that runs that share
// one process start alike: every member starts from its own initial value, and only
// the buffers that are written before they are read (the console's, the reader's
// blocks) are left as they come, so that a run does not clear them first.
struct CompileRun {
    CompileState compile;
    ScriptReader script;
    OutputFile output;
    bool strict = false; // --strict: a failed run leaves no output file
    // --check: the line loop reads on behind an unknown keyword, and the note that the
    // compile stops there has been given (once, at the first).
    bool reads_on = false;
    bool stop_told = false;
};

// Before the first run of a process: the standard streams kept apart from the files a
// run opens, and an allocation that fails reported as a fatal error.
void prepare_process();

int run_compiler(CompileRun& run, int argc, char** argv);

// Closes the script and the output file if a run left them open (a fatal error ends
// the process with both open; runs that share one process close them here).
void close_run_files(CompileRun& run);
