#include "base/diagnostics.h"

#include "base/console_window.h"
#include "base/formatted_text.h"
#include "base/terminal_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* warning_names[warning_kind_count] = {
    "unread", "range",  "truncated", "frequency", "encoding",
    "unused", "bounds", "approach",  "radio",     "runway",
};

bool in_current_line(const Diagnostics& diagnostics, const char* character) {
    return character != nullptr && diagnostics.line.raw != nullptr &&
           character >= diagnostics.line.split_start &&
           character <= diagnostics.line.split_start + diagnostics.line.length;
}

// The current line as written, and under it a caret at the column and a tilde under
// each further character of the token there. Tabs of the line are kept in the caret
// line, so that the caret stands under its character in any tab setting; a byte shown
// as \xNN has four marks, a UTF-8 character one.
void echo_line(const Diagnostics& diagnostics, const char* character, std::string& text) {
    const std::size_t at = static_cast<std::size_t>(character - diagnostics.line.split_start);
    const char* const raw = diagnostics.line.raw;
    const std::size_t length = diagnostics.line.length;
    std::string shown;
    std::string marks;
    bool in_token = false;
    std::size_t i = 0;
    while (i < length) {
        const std::size_t step = shown_character_length(raw + i, length - i);
        const std::size_t width = step > 0 ? 1 : escaped_byte_width;
        const std::size_t bytes = step > 0 ? step : 1;
        append_terminal_safe(shown, raw + i, bytes);
        const bool here = at >= i && at < i + bytes;
        if (here) {
            marks.append(1, '^').append(width - 1, '~');
            in_token = true;
        } else if (i < at) {
            marks.append(width, raw[i] == '\t' ? '\t' : ' ');
        } else if (in_token && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '!') {
            marks.append(width, '~');
        } else {
            in_token = false;
        }
        i += bytes;
    }
    if (at >= length) marks += '^';
    text.append(shown).append(1, '\n').append(marks).append(1, '\n');
}

void write_pending(Diagnostics& diagnostics) {
    if (diagnostics.pending.empty()) return;
    std::stable_sort(
        diagnostics.pending.begin(), diagnostics.pending.end(),
        [](const PendingDiagnostic& a, const PendingDiagnostic& b) { return a.column < b.column; });
    for (const PendingDiagnostic& diagnostic : diagnostics.pending)
        std::fwrite(diagnostic.text.data(), 1, diagnostic.text.size(), stderr);
    diagnostics.pending.clear();
    diagnostics.last_is_pending = false;
}

// A diagnostic about the current line waits for the others of the line; one about any
// other place is written at once, behind those that wait.
void deliver(Diagnostics& diagnostics, ScriptPlace place, std::string text) {
    if (diagnostics.line.raw != nullptr && place.line == diagnostics.line.physical_line) {
        diagnostics.pending.push_back(PendingDiagnostic{place.column, std::move(text)});
        diagnostics.last_is_pending = true;
        return;
    }
    write_pending(diagnostics);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string located_text(const Diagnostics& diagnostics, ScriptPlace place, const char* severity,
                         const std::string& message, const char* option) {
    const std::string shown = terminal_safe(message.c_str());
    const std::string name = terminal_safe(diagnostics.settings.script_name);
    char where[64];
    if (place.line == 0)
        std::snprintf(where, sizeof where, "VESKAR");
    else if (place.column == 0)
        std::snprintf(where, sizeof where, ":%llu", static_cast<unsigned long long>(place.line));
    else
        std::snprintf(where, sizeof where, ":%llu:%llu",
                      static_cast<unsigned long long>(place.line),
                      static_cast<unsigned long long>(place.column));
    std::string text = place.line == 0 ? std::string(where) : name + where;
    text.append(": ").append(severity).append(": ").append(shown);
    if (option != nullptr) text.append(" [-W").append(option).append("]");
    text.append(1, '\n');
    return text;
}

// A diagnostic handed to the sink, where there is one.
bool taken_by_sink(Diagnostics& diagnostics, ScriptPlace place, const char* severity,
                   const std::string& message, const char* option) {
    const DiagnosticSink& sink = diagnostics.settings.sink;
    if (sink.take == nullptr) return false;
    const DiagnosticLevel level = std::strcmp(severity, "error") == 0  ? DiagnosticLevel::error
                                  : std::strcmp(severity, "note") == 0 ? DiagnosticLevel::note
                                                                       : DiagnosticLevel::warning;
    const int kind = option != nullptr ? warning_kind_named(option) : -1;
    sink.take(sink.context, DiagnosticRecord{level, kind, place, message.data(), message.size(), 0,
                                             FixScope::bytes});
    diagnostics.last_place = place;
    diagnostics.last_place_known = true;
    return true;
}

void write_located(Diagnostics& diagnostics, ScriptPlace place, const char* severity,
                   const std::string& message, const char* option) {
    if (taken_by_sink(diagnostics, place, severity, message, option)) return;
    deliver(diagnostics, place, located_text(diagnostics, place, severity, message, option));
    diagnostics.last_place = place;
    diagnostics.last_place_known = true;
}

// The located form of a diagnostic about the current line (or about no line).
void write_at_character(Diagnostics& diagnostics, const char* character, const char* severity,
                        const std::string& message, const char* option) {
    if (diagnostics.line.raw == nullptr) {
        write_located(diagnostics, ScriptPlace{0, 0}, severity, message, option);
        return;
    }
    const bool placed = in_current_line(diagnostics, character);
    const ScriptPlace place =
        placed ? place_of(diagnostics, character) : ScriptPlace{diagnostics.line.physical_line, 0};
    if (taken_by_sink(diagnostics, place, severity, message, option)) return;
    std::string text = located_text(diagnostics, place, severity, message, option);
    if (placed) echo_line(diagnostics, character, text);
    deliver(diagnostics, place, std::move(text));
    diagnostics.last_place = place;
    diagnostics.last_place_known = true;
}

// Whether a standard stream is a terminal an operator reads or types at. On Windows
// only a console answers GetConsoleMode: the NUL device, which _isatty takes for a
// terminal, does not.
#ifdef _WIN32
bool is_terminal(DWORD stream) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}
constexpr DWORD standard_input = STD_INPUT_HANDLE;
constexpr DWORD standard_output = STD_OUTPUT_HANDLE;
#else
bool is_terminal(int descriptor) {
    return isatty(descriptor) != 0;
}
constexpr int standard_input = STDIN_FILENO;
constexpr int standard_output = STDOUT_FILENO;
#endif

// Asked once for the process: what the standard streams are does not change while it
// runs, so every run may share the answer.
bool stdout_is_terminal() {
    static const bool terminal = is_terminal(standard_output);
    return terminal;
}

void console_report(Diagnostics& diagnostics, const char* message) {
    if (!diagnostics.settings.console_reports) return;
    if (diagnostics.line_counter != 0)
        console_printf(diagnostics.console, "VESKAR : Error in line %llu\n",
                       static_cast<unsigned long long>(diagnostics.line_counter));
    // 79 characters and the zero byte: a longer message is cut there.
    char cut[80];
    std::snprintf(cut, sizeof cut, "%s", message);
    // The message may quote the script; a terminal gets it with its control bytes
    // escaped, a file or pipe byte for byte.
    if (stdout_is_terminal())
        console_printf(diagnostics.console, "VESKAR : %s\n", terminal_safe(cut).c_str());
    else
        console_printf(diagnostics.console, "VESKAR : %s\n", cut);
    if (diagnostics.settings.pause)
        console_puts(diagnostics.console, "Press <Enter> to continue...");
    wait_for_enter(diagnostics);
}

// The token that holds the character: the first token of the line when there is none.
const char* first_token_of_line(const Diagnostics& diagnostics) {
    if (diagnostics.line.raw == nullptr) return nullptr;
    for (std::size_t i = 0; i < diagnostics.line.length; ++i)
        if (diagnostics.line.raw[i] != ' ' && diagnostics.line.raw[i] != '\t')
            return diagnostics.line.split_start + i;
    return nullptr;
}

void report_error(Diagnostics& diagnostics, const char* character, const char* console_message,
                  const std::string& located_message) {
    ++diagnostics.counts.errors;
    if (diagnostics.settings.to_stderr) {
        console_flush(diagnostics.console);
        write_at_character(diagnostics,
                           character != nullptr ? character : first_token_of_line(diagnostics),
                           "error", located_message, nullptr);
        // Standard error tells the details before the console's report and its pause.
        if (diagnostics.settings.console_reports) write_pending(diagnostics);
    }
    console_report(diagnostics, console_message);
}

// A wanted warning: counted, its message formatted, and the console handed on first,
// so that standard output and standard error stay in order on one terminal.
std::string counted_warning(Diagnostics& diagnostics, const char* format, std::va_list args) {
    ++diagnostics.counts.warnings;
    std::string message = formatted_text(format, args);
    console_flush(diagnostics.console);
    return message;
}

// True when standard input and standard output are both terminals: only then is there
// an operator to press Enter. Asked once for the process, as stdout_is_terminal.
bool console_is_interactive() {
    static const bool interactive = is_terminal(standard_input) && is_terminal(standard_output);
    return interactive;
}

} // namespace

const char* warning_name(WarningKind kind) {
    return warning_names[static_cast<int>(kind)];
}

int warning_kind_named(const char* name) {
    for (int k = 0; k < warning_kind_count; ++k)
        if (std::strcmp(warning_names[k], name) == 0) return k;
    return -1;
}

bool any_warning_wanted(const Diagnostics& diagnostics) {
    for (bool wanted : diagnostics.settings.wanted)
        if (wanted) return true;
    return false;
}

ScriptPlace place_of(const Diagnostics& diagnostics, const char* character) {
    if (!in_current_line(diagnostics, character))
        return ScriptPlace{diagnostics.line.physical_line, 0};
    const auto column = static_cast<std::uint64_t>(character - diagnostics.line.split_start) + 1;
    return ScriptPlace{diagnostics.line.physical_line, diagnostics.line.column_offset + column};
}

// Only an operator at a terminal can answer the pause; a file or pipe on standard
// input belongs to someone else, and a prompt on redirected output is seen by nobody.
void wait_for_enter(Diagnostics& diagnostics) {
    console_flush(diagnostics.console);
    if (diagnostics.settings.pause && console_is_interactive()) (void)std::getchar();
}

void script_error(Diagnostics& diagnostics, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string message = formatted_text(format, args);
    va_end(args);
    report_error(diagnostics, nullptr, message.c_str(), message);
}

void script_error_at(Diagnostics& diagnostics, const char* character, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string message = formatted_text(format, args);
    va_end(args);
    report_error(diagnostics, character, message.c_str(), message);
}

void script_error_detailed(Diagnostics& diagnostics, const char* character,
                           const char* console_message, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string message = formatted_text(format, args);
    va_end(args);
    report_error(diagnostics, character, console_message, message);
}

void script_error_at_place(Diagnostics& diagnostics, ScriptPlace place, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string message = formatted_text(format, args);
    va_end(args);
    ++diagnostics.counts.errors;
    if (diagnostics.settings.to_stderr) {
        console_flush(diagnostics.console);
        write_located(diagnostics, place, "error", message, nullptr);
        if (diagnostics.settings.console_reports) write_pending(diagnostics);
    }
    console_report(diagnostics, message.c_str());
}

void script_warning(Diagnostics& diagnostics, WarningKind kind, const char* character,
                    const char* format, ...) {
    if (!warning_wanted(diagnostics, kind)) return;
    std::va_list args;
    va_start(args, format);
    const std::string message = counted_warning(diagnostics, format, args);
    va_end(args);
    write_at_character(diagnostics, character, "warning", message, warning_name(kind));
}

void script_warning_at_place(Diagnostics& diagnostics, WarningKind kind, ScriptPlace place,
                             const char* format, ...) {
    if (!warning_wanted(diagnostics, kind)) return;
    std::va_list args;
    va_start(args, format);
    const std::string message = counted_warning(diagnostics, format, args);
    va_end(args);
    write_located(diagnostics, place, "warning", message, warning_name(kind));
}

void diagnostic_note(Diagnostics& diagnostics, const char* format, ...) {
    if (!diagnostics.settings.to_stderr || !diagnostics.last_place_known) return;
    std::va_list args;
    va_start(args, format);
    const std::string message = formatted_text(format, args);
    va_end(args);
    if (taken_by_sink(diagnostics, diagnostics.last_place, "note", message, nullptr)) return;
    std::string text = located_text(diagnostics, diagnostics.last_place, "note", message, nullptr);
    if (diagnostics.last_is_pending)
        diagnostics.pending.back().text += text;
    else
        deliver(diagnostics, diagnostics.last_place, std::move(text));
}

void diagnostic_fix(Diagnostics& diagnostics, const char* token, std::size_t length,
                    const char* replacement) {
    const DiagnosticSink& sink = diagnostics.settings.sink;
    if (sink.take == nullptr || !in_current_line(diagnostics, token)) return;
    sink.take(sink.context,
              DiagnosticRecord{DiagnosticLevel::fix, -1, place_of(diagnostics, token), replacement,
                               std::strlen(replacement), length, FixScope::bytes});
}

void diagnostic_fix_at_place(Diagnostics& diagnostics, ScriptPlace place, FixScope scope, int token,
                             const char* replacement) {
    const DiagnosticSink& sink = diagnostics.settings.sink;
    if (sink.take == nullptr || place.line == 0 || token < 0) return;
    sink.take(sink.context,
              DiagnosticRecord{DiagnosticLevel::fix, -1, place, replacement,
                               std::strlen(replacement), static_cast<std::uint64_t>(token), scope});
}

void flush_line_diagnostics(Diagnostics& diagnostics) {
    // Most lines have none.
    if (!diagnostics.pending.empty()) write_pending(diagnostics);
}

namespace {

// The console's part of a fatal error and the end of the process, once standard error
// has been given its text.
[[noreturn]] void end_on_fatal_error(Diagnostics& diagnostics, const char* console_message) {
    if (diagnostics.settings.console_reports) {
        console_puts(diagnostics.console, "VESKAR -- ");
        console_puts(diagnostics.console, console_message);
        console_puts(diagnostics.console, diagnostics.settings.pause
                                              ? "\nFATAL Error - Press <Enter> to exit\n"
                                              : "\nFATAL Error\n");
        wait_for_enter(diagnostics);
        // That Enter was the one to close a window of the run's own: one wait is enough.
        if (diagnostics.settings.pause) release_window();
    }
    if (diagnostics.before_fatal_exit != nullptr)
        diagnostics.before_fatal_exit(diagnostics.before_fatal_context);
    end_process(diagnostics.console, 1);
}

} // namespace

// The fatal errors format into buffers of their own, not the heap: a build that
// replaces the process exit jumps out of here, past any destructor.
struct FatalText {
    char text[1024];
};

static FatalText fatal_text(const char* format, std::va_list args) {
    FatalText message;
    std::vsnprintf(message.text, sizeof message.text, format, args);
    return message;
}

void fatal_error(Diagnostics& diagnostics, const char* format, ...) {
    ++diagnostics.counts.errors;
    std::va_list args;
    va_start(args, format);
    const FatalText message = fatal_text(format, args);
    va_end(args);
    if (diagnostics.settings.to_stderr) {
        console_flush(diagnostics.console);
        write_at_character(diagnostics, nullptr, "error", message.text, nullptr);
        write_pending(diagnostics);
    }
    end_on_fatal_error(diagnostics, message.text);
}

// A fatal error's placed form, written by write where diagnostics go to standard
// error, then the console's report and the end of the run.
template <class Write>
[[noreturn]] static void end_on_placed_fatal_error(Diagnostics& diagnostics,
                                                   const char* console_message, Write write) {
    ++diagnostics.counts.errors;
    if (diagnostics.settings.to_stderr) {
        console_flush(diagnostics.console);
        write();
        write_pending(diagnostics);
    }
    end_on_fatal_error(diagnostics, console_message);
}

void fatal_error_detailed(Diagnostics& diagnostics, const char* character,
                          const char* console_message, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const FatalText message = fatal_text(format, args);
    va_end(args);
    const char* at = character != nullptr ? character : first_token_of_line(diagnostics);
    end_on_placed_fatal_error(diagnostics, console_message, [&] {
        write_at_character(diagnostics, at, "error", message.text, nullptr);
    });
}

void fatal_error_at_place(Diagnostics& diagnostics, ScriptPlace place, const char* console_message,
                          const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const FatalText message = fatal_text(format, args);
    va_end(args);
    end_on_placed_fatal_error(diagnostics, console_message, [&] {
        write_located(diagnostics, place, "error", message.text, nullptr);
    });
}

// An error that ends the run: without a sink, the fatal error that ends the process
// (fatal); with one, the error counted and handed on (write), and the run marked ended.
template <class Fatal, class Write>
static void end_run_on_error(Diagnostics& diagnostics, Fatal fatal, Write write) {
    if (diagnostics.settings.sink.take == nullptr) fatal();
    ++diagnostics.counts.errors;
    write();
    diagnostics.run_ended = true;
}

void run_ending_error_detailed(Diagnostics& diagnostics, const char* character,
                               const char* console_message, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const FatalText message = fatal_text(format, args);
    va_end(args);
    const char* at = character != nullptr ? character : first_token_of_line(diagnostics);
    end_run_on_error(
        diagnostics,
        [&] { fatal_error_detailed(diagnostics, character, console_message, "%s", message.text); },
        [&] { write_at_character(diagnostics, at, "error", message.text, nullptr); });
}

void run_ending_error_at_place(Diagnostics& diagnostics, ScriptPlace place,
                               const char* console_message, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const FatalText message = fatal_text(format, args);
    va_end(args);
    end_run_on_error(
        diagnostics,
        [&] { fatal_error_at_place(diagnostics, place, console_message, "%s", message.text); },
        [&] { write_located(diagnostics, place, "error", message.text, nullptr); });
}

#ifdef VESKAR_REPLACEABLE_EXIT
void (*process_exit_hook)(int status) = nullptr;
#endif

void end_process(Console& console, int status) {
    console_flush(console);
#ifdef VESKAR_REPLACEABLE_EXIT
    if (process_exit_hook != nullptr) process_exit_hook(status);
#endif
    std::exit(status);
}
