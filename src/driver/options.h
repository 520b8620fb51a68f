// The command line: "VESKAR [options] <input> <output>" and
// "VESKAR --check [options] <input>". Options may come before, between or after the
// paths, and "--" ends them; with no option the run is the one it has always been.
#pragma once

#include "base/diagnostics.h"

#include <string>
#include <vector>

struct Options {
    bool quiet = false;              // -q, --quiet
    bool no_pause = false;           // --no-pause
    bool check = false;              // --check
    bool strict = false;             // --strict
    bool warnings_as_errors = false; // -Werror
    bool help = false;               // -h, --help
    bool version = false;            // --version
    // The warnings asked for: -W (all), -W<name>, and -Wno-<name>, which wins.
    bool all_warnings = false;
    bool named_on[warning_kind_count] = {};
    bool named_off[warning_kind_count] = {};
    const char* input = nullptr;
    const char* output = nullptr;
    int paths = 0;                    // paths given (further ones are ignored)
    std::vector<const char*> ignored; // the arguments to spare behind both paths
    std::string error;                // a usage error, or empty
};

// Reads the arguments; on a usage error, options.error says what is wrong.
Options parse_options(int argc, char** argv);

// The run may wait for Enter: after an error, and for a console window of its own
// before it closes. --no-pause, -q and --check never wait.
bool run_may_wait(const Options& options);

// The kinds of warning this run reports.
void wanted_warnings(const Options& options, bool wanted[warning_kind_count]);

// The two usage lines, and the rest of the text of --help behind them.
extern const char usage_text[];
extern const char help_text[];
