// How the compiler reports what it finds. The console reports (script_error and
// fatal_error) print on standard output and then pause until the operator presses
// Enter. When the run asks for them (-W, --check, --strict), every error and every
// warning is also written to standard error in the form editors and CI read:
//
//   egll.vsk:12:31: warning: longitude 122:22:26 is outside ... [-Wrange]
//   VOR 40 47:30 122:22:26 1400 2 110.30 1 ABC LAKE_VIEW
//                ^~~~~~~~~
#pragma once

#include "base/console.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The kinds of warning, each with its name for -W<name> and -Wno-<name>.
enum class WarningKind : int {
    unread,    // text in a token that its conversion does not read
    range,     // a position or bound beyond what makes sense
    truncated, // a value or text cut to fit its field
    frequency, // a frequency off its band or grid
    encoding,  // bytes that are not printable ASCII
    unused,    // a directive that has no effect
    bounds,    // SCENERY and LAT_RANGE that do not take in the scenery's records
    approach,  // an ILS or a marker that does not line up with its runway
    radio,     // stations that share a frequency or an ident within reach of each other
    runway,    // runways that disagree with their headings, their pair or their airport
};
constexpr int warning_kind_count = 10;

// "unread", "range", ...; the kind of a name, or -1 when there is none.
const char* warning_name(WarningKind kind);
int warning_kind_named(const char* name);

// A diagnostic as a record, for a program that takes the diagnostics itself (the
// language server) instead of their text on standard error. A note and a fix belong to
// the diagnostic given before them.
enum class DiagnosticLevel : int { error, warning, note, fix };

// A place in the script: line and 1-based column (0 for the line as a whole).
struct ScriptPlace {
    std::uint64_t line;
    std::uint64_t column;
};

// What a fix replaces in the line of its place: the bytes [column, column + replaced),
// the token numbered replaced (0 the keyword), the line's text from its first token to
// its last, or nothing: a new line goes in before it.
enum class FixScope : int { bytes, token, line_text, new_line };

struct DiagnosticRecord {
    DiagnosticLevel level;
    int kind;          // a warning's WarningKind, -1 for the others
    ScriptPlace place; // line 0: about no line of the script
    // The message; for a fix, the text that replaces what its scope names.
    const char* text;
    std::size_t text_length;
    std::uint64_t replaced;
    FixScope scope;
};

struct DiagnosticSink {
    void (*take)(void* context, const DiagnosticRecord& record) = nullptr;
    void* context = nullptr;
};

// What a run reports, and how. Set once by the driver before the script is read.
struct DiagnosticSettings {
    bool console_reports = true; // the reports on standard output
    bool pause = true;           // the prompt and the wait for Enter behind a console report
    bool to_stderr = false;      // the located form on standard error
    bool wanted[warning_kind_count] = {};
    const char* script_name = ""; // as given on the command line
    // Where set, every diagnostic goes to it as a record and nothing to standard error,
    // and an error that ends the run (a section past its limit) ends only the run: the
    // process that checks a text goes on.
    DiagnosticSink sink;
};
// What was reported so far, for the exit status of --check and --strict.
struct DiagnosticCounts {
    int errors;
    int warnings;
};

// The line being processed, as the reader gave it before it was split: the tokens
// point into split_start, the text as written is raw. physical_line is the script's
// own line number (a line longer than the reader takes at once counts as one) and
// column_offset the columns of that line before this piece. Set by the line loop for
// each line when to_stderr is set; tokens are placed through it.
struct LineContext {
    const char* split_start;
    const char* raw;
    std::size_t length; // of raw, line feed left out
    std::uint64_t physical_line;
    std::uint64_t column_offset;
    // The line's first token, its keyword (nullptr for a line without one), and its
    // place: what a report about the line's records names once the line is gone.
    const char* keyword;
    ScriptPlace keyword_place;
};

// A diagnostic about the line being processed, waiting for the others of the line: they
// are written in column order once the line is done, or before a console report.
struct PendingDiagnostic {
    std::uint64_t column;
    std::string text;
};

// Everything a run reports through, and what it has reported: one for each run, made
// with the run and gone with it, so that runs in one process start alike.
struct Diagnostics {
    Console console;
    DiagnosticSettings settings;
    DiagnosticCounts counts{};
    // Lines read so far; 1 for the first line while it is processed. The line loop
    // counts it; script_error names it. 64 bits wide, so that no script is long enough
    // to wrap it.
    std::uint64_t line_counter = 0;
    LineContext line{};
    // The place of the last diagnostic written on standard error, for its notes.
    ScriptPlace last_place{};
    bool last_place_known = false;
    std::vector<PendingDiagnostic> pending; // in the order they were raised
    bool last_is_pending = false; // the last diagnostic waits in pending, so its notes join it
    // An error that ends the run was reported to the sink: the line loop stops behind the
    // line, and nothing more is judged.
    bool run_ended = false;
    // Called with before_fatal_context before the process ends on a fatal error (the
    // driver removes an output file that --strict must not leave behind); nullptr for
    // none.
    void (*before_fatal_exit)(void* context) = nullptr;
    void* before_fatal_context = nullptr;
};

inline bool warning_wanted(const Diagnostics& diagnostics, WarningKind kind) {
    return diagnostics.settings.wanted[static_cast<int>(kind)];
}

// True when any warning is wanted, so that the checks need to run at all.
bool any_warning_wanted(const Diagnostics& diagnostics);

// The place of a character of the current line (a token, or a character inside one).
ScriptPlace place_of(const Diagnostics& diagnostics, const char* character);

// A problem in the script or on the command line: names the line being processed
// (when there is one), pauses, and returns so that the caller goes on. The message is
// cut at 79 characters.
void script_error(Diagnostics& diagnostics, const char* format, ...) VESKAR_PRINTF(2, 3);

// The same report, placed at a character of the current line on standard error.
void script_error_at(Diagnostics& diagnostics, const char* character, const char* format, ...)
    VESKAR_PRINTF(3, 4);

// The console report of console_message, with a fuller text for standard error: the
// console keeps its own words, the located form can say more.
void script_error_detailed(Diagnostics& diagnostics, const char* character,
                           const char* console_message, const char* format, ...)
    VESKAR_PRINTF(4, 5);

// A warning of the given kind at a character of the current line (nullptr: the line as
// a whole), on standard error only, when the kind is wanted.
void script_warning(Diagnostics& diagnostics, WarningKind kind, const char* character,
                    const char* format, ...) VESKAR_PRINTF(4, 5);

// A warning placed at an earlier line, whose text is no longer at hand (no line echo).
void script_warning_at_place(Diagnostics& diagnostics, WarningKind kind, ScriptPlace place,
                             const char* format, ...) VESKAR_PRINTF(4, 5);

// An error placed at an earlier line, for the reports made once the script has been
// read; the console report is the same as script_error's.
void script_error_at_place(Diagnostics& diagnostics, ScriptPlace place, const char* format, ...)
    VESKAR_PRINTF(3, 4);

// A note that follows the last diagnostic on standard error, at the same place.
void diagnostic_note(Diagnostics& diagnostics, const char* format, ...) VESKAR_PRINTF(2, 3);

// The text that mends the last diagnostic: it replaces the bytes [token, token +
// length) of the current line. Given to the sink only; standard error's text says it in
// words ("write 1850").
void diagnostic_fix(Diagnostics& diagnostics, const char* token, std::size_t length,
                    const char* replacement);

// The same for a diagnostic placed at an earlier line, whose text is no longer at hand:
// the fix names what it replaces in that line.
void diagnostic_fix_at_place(Diagnostics& diagnostics, ScriptPlace place, FixScope scope, int token,
                             const char* replacement);

// Writes the diagnostics of the line just processed, in column order. The line loop
// calls it behind each line; diagnostics about other places are written at once.
void flush_line_diagnostics(Diagnostics& diagnostics);

// A condition after which the run cannot go on: pauses, then ends the process with
// exit status 1. Nothing is written or closed here.
[[noreturn]] void fatal_error(Diagnostics& diagnostics, const char* format, ...)
    VESKAR_PRINTF(2, 3);

// The same end, with the console's own words in console_message and a fuller text on
// standard error, placed at a character of the current line (nullptr: its keyword).
[[noreturn]] void fatal_error_detailed(Diagnostics& diagnostics, const char* character,
                                       const char* console_message, const char* format, ...)
    VESKAR_PRINTF(4, 5);

// The same, placed at an earlier line, whose text is no longer at hand (no line echo);
// a place of line 0 belongs to no line.
[[noreturn]] void fatal_error_at_place(Diagnostics& diagnostics, ScriptPlace place,
                                       const char* console_message, const char* format, ...)
    VESKAR_PRINTF(4, 5);

// An error after which the run cannot go on: fatal_error_detailed's and
// fatal_error_at_place's report, which ends the process, but where a sink takes the
// diagnostics: there the run is marked ended and the call returns, and the caller gives
// up what it was doing.
void run_ending_error_detailed(Diagnostics& diagnostics, const char* character,
                               const char* console_message, const char* format, ...)
    VESKAR_PRINTF(4, 5);
void run_ending_error_at_place(Diagnostics& diagnostics, ScriptPlace place,
                               const char* console_message, const char* format, ...)
    VESKAR_PRINTF(4, 5);

// Reads and discards one character of standard input, when the settings ask for the
// pause.
void wait_for_enter(Diagnostics& diagnostics);

// Hands on what the console holds and ends the process with the given status.
[[noreturn]] void end_process(Console& console, int status);

#ifdef VESKAR_REPLACEABLE_EXIT
// Builds that run many compiles in one process (the fuzzer) set this: it is called
// instead of the process exit and must not return (it jumps back to its caller).
// Process-wide, not part of a run: it belongs to the program that runs the compiles,
// set once before the first of them.
extern void (*process_exit_hook)(int status);
#endif
