#include "driver/compiler.h"
#include "driver/text_check.h"

#include "base/always_inline.h"
#include "base/ascii.h"
#include "base/banner.h"
#include "base/console.h"
#include "base/console_window.h"
#include "base/diagnostics.h"
#include "base/output_file.h"
#include "base/path_text.h"
#include "base/terminal_text.h"
#include "directives/handlers.h"
#include "directives/scenery_checks.h"
#include "directives/script_checks.h"
#include "driver/command_table.h"
#include "driver/options.h"
#include "driver/script_reader.h"
#include "fields/real_text.h"
#include "image/scenery_writer.h"
#include "image/section_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

static_assert(sizeof BannerText == signature_size, "the banner is the file's signature");

// The compiled file would replace a script named as its own output.
static bool names_same_file(const char* script_path, const char* output_path) {
    std::error_code error;
    return std::filesystem::equivalent(path_from_narrow(script_path), path_from_narrow(output_path),
                                       error) &&
           !error;
}

// The number of edits (a character added, dropped, changed, or two neighbours swapped)
// between a token and a keyword, letters compared without regard to case; 3 stands
// for 3 or more.
static int edits_between(const char* token, const char* keyword) {
    const std::size_t n = std::strlen(token);
    const std::size_t m = std::strlen(keyword);
    if (n > m + 2 || m > n + 2) return 3;
    std::vector<int> before_last(m + 1), last(m + 1), row(m + 1);
    for (std::size_t j = 0; j <= m; ++j)
        last[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= m; ++j) {
            const int changed = ascii_upper(token[i - 1]) == keyword[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + changed});
            if (i > 1 && j > 1 && ascii_upper(token[i - 1]) == keyword[j - 2] &&
                ascii_upper(token[i - 2]) == keyword[j - 1])
                row[j] = std::min(row[j], before_last[j - 2] + 1);
        }
        before_last.swap(last);
        last.swap(row);
    }
    return std::min(last[m], 3);
}

// The keyword one or two edits away from the token (fewer edits than the token has
// characters, so that a stray letter suggests nothing), or nullptr.
static const char* nearest_keyword(const char* token) {
    const char* nearest = nullptr;
    int fewest = 3;
    const int length = static_cast<int>(std::strlen(token));
    for (const CommandEntry& row : command_table) {
        const int edits = edits_between(token, row.keyword);
        if (edits < fewest && edits < length) {
            fewest = edits;
            nearest = row.keyword;
        }
    }
    return nearest;
}

static void report_unknown_command(CompileRun& run, const char* keyword) {
    Diagnostics& diagnostics = run.compile.diagnostics;
    const std::string console_message = std::string("Unknown command: ") + keyword;
    const char* nearest = nearest_keyword(keyword);
    if (nearest != nullptr)
        script_error_detailed(diagnostics, keyword, console_message.c_str(),
                              "unknown command '%s'; did you mean %s?", keyword, nearest);
    else
        script_error_detailed(diagnostics, keyword, console_message.c_str(), "unknown command '%s'",
                              keyword);
    if (run.reads_on) {
        // Said once, at the first: the compile stops there, whatever follows.
        if (run.stop_told || !more_script_follows(run.script)) return;
        run.stop_told = true;
        diagnostic_note(diagnostics,
                        "the compile stops here: the rest of the script is checked, but not "
                        "compiled");
    } else if (diagnostics.settings.to_stderr) {
        const std::uint64_t rest = count_remaining_lines(run.script);
        if (rest == 0) return;
        diagnostic_note(diagnostics, "the rest of the script (%llu line%s) is not read",
                        static_cast<unsigned long long>(rest), rest == 1 ? "" : "s");
    }
}

static void report_parameter_count(Diagnostics& diagnostics, const TokenTable& tokens,
                                   const CommandEntry& row) {
    char console_message[80];
    std::snprintf(console_message, sizeof console_message, "%s needs %d parameters",
                  tokens.token[0], row.parameter_count);
    const int found = tokens.count - 1;
    // Too many: the caret stands at the first one too many.
    const char* at =
        found > row.parameter_count ? tokens.token[row.parameter_count + 1] : tokens.token[0];
    script_error_detailed(diagnostics, at, console_message,
                          "%s needs %d parameters, but %d %s given", tokens.token[0],
                          row.parameter_count, found, found == 1 ? "is" : "are");
}

// Gives false at an unknown keyword, which ends the script (but for --check). Inline
// in each of the line loops: it is their hot path.
VESKAR_ALWAYS_INLINE static bool carry_out(CompileRun& run, const TokenTable& tokens,
                                           bool checked) {
    if (tokens.count == 0) return true;
    const CommandEntry* row = find_command(tokens.token[0]);
    if (row == nullptr) {
        report_unknown_command(run, tokens.token[0]);
        return false;
    }
    CompileState& compile = run.compile;
    if (tokens.count != row->parameter_count + 1) {
        report_parameter_count(compile.diagnostics, tokens, *row);
    } else if (checked) {
        // The checks read each parameter once; the handler takes their readings.
        const auto index = static_cast<int>(row - command_table);
        LineReadings readings;
        check_directive(compile.checks, compile.diagnostics, index, tokens, readings);
        checked_handlers.of[index](CheckedLine{tokens, readings}, compile);
        gather_written(compile.gathered, compile.sections, directive_table[index].directive,
                       compile.diagnostics);
    } else {
        row->handler(tokens, compile);
    }
    return true;
}

// Where a line of a placed run stands in the script: the script's own line number and
// the columns of that line before this piece, followed through the pieces of a line
// longer than a read.
struct ScriptPosition {
    std::uint64_t physical_line = 1;
    std::uint64_t column_offset = 0;
};

// Before a line of a placed run is carried out: its place and its keyword's, and the
// warning for a piece of a long line and the line's own text when warnings are wanted.
static void begin_placed_line(Diagnostics& diagnostics, const RawLine& raw,
                              const TokenTable& tokens, const ScriptPosition& position,
                              bool checked) {
    const char* const keyword = tokens.count > 0 ? tokens.token[0] : nullptr;
    diagnostics.line =
        LineContext{raw.split_start,        raw.text, raw.length,   position.physical_line,
                    position.column_offset, keyword,  ScriptPlace{}};
    if (keyword != nullptr) diagnostics.line.keyword_place = place_of(diagnostics, keyword);
    if (position.column_offset > 0 && raw.length > 0)
        script_warning(diagnostics, WarningKind::truncated, raw.split_start,
                       "this line is longer than %d characters: from column %llu on it is "
                       "read as a line of its own",
                       line_capacity, static_cast<unsigned long long>(position.column_offset) + 1);
    if (checked) check_line_text(diagnostics, raw.text, raw.length);
}

// Behind a line of a placed run: its diagnostics written, and the place moved on.
static void end_placed_line(Diagnostics& diagnostics, const RawLine& raw,
                            ScriptPosition& position) {
    flush_line_diagnostics(diagnostics);
    if (raw.ended_by_line_feed) {
        ++position.physical_line;
        position.column_offset = 0;
    } else {
        position.column_offset += raw.length;
    }
}

// Reads the script to its end, or to the first unknown keyword; --check reads on
// behind it, each line carried out as the compile would if the keyword were mended. A
// placed run (one that places its diagnostics) keeps each line as written and follows
// its place; the checks run when warnings are wanted. The loop is built once for each
// kind of run, so that a plain compile does no work for the placing.
template <bool placed>
static void run_line_loop(CompileRun& run, const char* script_path, bool checked) {
    Diagnostics& diagnostics = run.compile.diagnostics;
    TokenTable tokens;
    RawLine raw;
    ScriptPosition position;
    bool read_through = true;
    for (;;) {
        const LineRead read = placed ? read_script_line_as_written(run.script, tokens, &raw)
                                     : read_script_line(run.script, tokens);
        if (read == LineRead::end) break;
        if (read == LineRead::failed) fatal_error(diagnostics, "Can't read %s", script_path);
        ++diagnostics.line_counter;
        if (placed) begin_placed_line(diagnostics, raw, tokens, position, checked);
        const bool go_on = carry_out(run, tokens, placed && checked);
        if (placed) end_placed_line(diagnostics, raw, position);
        // An error that ended the run ends the loop: nothing after it is judged.
        if (placed && diagnostics.run_ended) return;
        if (!go_on) {
            read_through = false;
            if (!(placed && run.reads_on)) break;
        }
    }
    if (!placed) return;
    diagnostics.line = LineContext{};
    if (!checked) return;
    check_script_end(run.compile.checks, diagnostics);
    // A script with an unknown keyword is not judged as a whole scenery: the compile
    // stops there, also when --check reads on behind it.
    if (!read_through) return;
    decode_gathered(run.compile.gathered, run.compile.sections);
    check_scenery_end(run.compile.gathered, run.compile.header, diagnostics);
}

static void print_frequency_range(Console& console, const ChannelSpan& span) {
    char low[real_text_capacity];
    char high[real_text_capacity];
    format_fixed(low, 108.0 + span.lowest * 0.05, 2, 6);
    format_fixed(high, 108.0 + span.highest * 0.05, 2, 6);
    console_printf(console, "Frequency range: %d - %d = %s - %s\n", span.lowest, span.highest, low,
                   high);
}

void close_run_files(CompileRun& run) {
    close_script(run.script);
    discard_output_file(run.output);
}

// What a fatal error leaves: an empty output file, or none under --strict. Called with
// the run, through the diagnostics' before_fatal_exit.
static void settle_output_of_fatal_run(void* context) {
    CompileRun& run = *static_cast<CompileRun*>(context);
    if (run.strict)
        remove_output_file(run.output);
    else
        empty_output_file(run.output);
}

static void settle_output_on_fatal_error(CompileRun& run) {
    run.compile.diagnostics.before_fatal_exit = settle_output_of_fatal_run;
    run.compile.diagnostics.before_fatal_context = &run;
}

static void leave_output_on_fatal_error(CompileRun& run) {
    run.compile.diagnostics.before_fatal_exit = nullptr;
    run.compile.diagnostics.before_fatal_context = nullptr;
}

static int report_usage_error(const std::string& error) {
    std::fprintf(stderr, "VESKAR: error: %s\n%sTry 'VESKAR --help' for more.\n", error.c_str(),
                 usage_text);
    return exit_usage;
}

static void apply_settings(CompileRun& run, const Options& options) {
    Diagnostics& diagnostics = run.compile.diagnostics;
    DiagnosticSettings& settings = diagnostics.settings;
    settings.console_reports = !options.check;
    // A quiet run does not stop for a prompt that it would not show.
    settings.pause = run_may_wait(options);
    wanted_warnings(options, settings.wanted);
    settings.to_stderr = options.check || options.strict || any_warning_wanted(diagnostics);
    settings.script_name = options.input != nullptr ? options.input : "";
    console_show_trace(diagnostics.console, !options.quiet && !options.check);
    run.strict = options.strict;
    run.reads_on = options.check;
}

static bool found_problems(const Diagnostics& diagnostics, const Options& options) {
    return diagnostics.counts.errors > 0 ||
           (options.warnings_as_errors && diagnostics.counts.warnings > 0);
}

// A BGL file named as the script: most likely the two paths were swapped, and the
// script itself named as the output. Refused before the output is touched.
static bool is_scenery_file(const ScriptReader& reader) {
    return begins_as_scenery_file(reinterpret_cast<const std::uint8_t*>(reader.buffer),
                                  reader.filled);
}

// The console's "Can't open" report, and why on standard error whatever the settings.
static void report_unusable_path(Diagnostics& diagnostics, const char* path,
                                 const std::string& why) {
    const std::string console_message = std::string("Can't open ") + path;
    if (!diagnostics.settings.to_stderr) {
        console_flush(diagnostics.console);
        std::fprintf(stderr, "VESKAR: error: %s\n", terminal_safe(why.c_str()).c_str());
    }
    script_error_detailed(diagnostics, nullptr, console_message.c_str(), "%s", why.c_str());
}

// The script, opened; otherwise the report and false.
static bool open_input(CompileRun& run, const char* script_path) {
    Diagnostics& diagnostics = run.compile.diagnostics;
    errno = 0;
    if (open_script(run.script, script_path)) {
        if (!is_scenery_file(run.script)) return true;
        close_script(run.script);
        report_unusable_path(diagnostics, script_path,
                             std::string("'") + script_path +
                                 "' is a BGL scenery file, not a script: were the "
                                 "input and output swapped?");
        return false;
    }
    const int why = errno;
    report_unusable_path(diagnostics, script_path,
                         std::string("can't open the script '") + script_path +
                             "': " + (why != 0 ? std::strerror(why) : "it can't be read"));
    return false;
}

static bool open_output(CompileRun& run, const char* script_path, const char* output_path) {
    Diagnostics& diagnostics = run.compile.diagnostics;
    if (names_same_file(script_path, output_path)) {
        report_unusable_path(diagnostics, output_path,
                             std::string("the output '") + output_path +
                                 "' is the script itself; it is left as it is");
        return false;
    }
    errno = 0;
    if (open_output_file(run.output, output_path)) return true;
    const int why = errno;
    report_unusable_path(diagnostics, output_path,
                         std::string("can't open the output '") + output_path +
                             "': " + (why != 0 ? std::strerror(why) : "unknown reason"));
    return false;
}

// Standard output took everything printed on it; otherwise the report on standard
// error and false. A run whose text was lost must not pass for one that was shown.
static bool console_delivered(Console& console) {
    if (console_flush_succeeded(console)) return true;
    const int why = errno;
    std::fprintf(stderr, "VESKAR: error: can't write to standard output: %s\n",
                 why != 0 ? std::strerror(why) : "write error");
    return false;
}

// The memory that is given back when an allocation fails, so that the report of it
// can still be made. Process-wide: an allocation may fail anywhere, and the handler
// that gives it back takes no argument.
static void* memory_reserve;

// The diagnostics of the run under way, which the out-of-memory report goes through:
// the handler is reached from any allocation, with no way to be handed the run. Set
// for the length of run_compiler.
static Diagnostics* diagnostics_of_running_compile;

static void report_out_of_memory() {
    std::free(memory_reserve);
    memory_reserve = nullptr;
    std::set_new_handler(nullptr);
    if (diagnostics_of_running_compile != nullptr)
        fatal_error(*diagnostics_of_running_compile, "Malloc failure");
    // Before any run: reported with the settings a run starts from.
    Diagnostics before_any_run{};
    fatal_error(before_any_run, "Malloc failure");
}

void prepare_process() {
    keep_standard_streams_apart();
    memory_reserve = std::malloc(1 << 16);
    std::set_new_handler(report_out_of_memory);
}

// The run, its files closed, once the script has been read through.
static int compile_script(CompileRun& run, const Options& options) {
    Diagnostics& diagnostics = run.compile.diagnostics;
    const bool quiet = options.quiet || options.check;
    const char* script_path = options.input;
    const char* output_path = options.output;
    if (!open_input(run, script_path)) return exit_no_script;
    if (!options.check) {
        if (!open_output(run, script_path, output_path)) {
            close_script(run.script);
            return exit_no_output;
        }
        settle_output_on_fatal_error(run);
    }
    const bool checked = any_warning_wanted(diagnostics);
    // Only UTF-16 is told, since other tools read such a script as bytes; a UTF-8
    // byte-order mark (Notepad writes one) changes nothing.
    if (run.script.encoding != ScriptEncoding::utf8)
        script_warning_at_place(diagnostics, WarningKind::encoding, ScriptPlace{1, 1},
                                "the script is UTF-16 (%s); it is read as the same text in UTF-8",
                                run.script.encoding == ScriptEncoding::utf16_little_endian
                                    ? "little-endian"
                                    : "big-endian");

    if (diagnostics.settings.to_stderr)
        run_line_loop<true>(run, script_path, checked);
    else
        run_line_loop<false>(run, script_path, false);
    close_script(run.script);

    if (options.check) {
        // What the writer of the compile would stop at, told without writing.
        report_unclosable_sections(run.compile.sections, diagnostics);
        console_flush(diagnostics.console);
        return found_problems(diagnostics, options) ? exit_fatal : exit_done;
    }
    CompileState& compile = run.compile;
    const ChannelSpan span = close_channel_sections(compile.sections, diagnostics);
    if (span.highest >= 0 && !quiet) print_frequency_range(diagnostics.console, span);
    const FileLayout layout = lay_out_file(compile.sections, compile.header, diagnostics, span);
    if (options.strict && found_problems(diagnostics, options)) {
        remove_output_file(run.output);
        leave_output_on_fatal_error(run);
        console_flush(diagnostics.console);
        return exit_fatal;
    }
    const bool written =
        write_scenery_file(run.output.stream, compile.sections, compile.header, layout,
                           reinterpret_cast<const std::uint8_t*>(BannerText));
    if (!written || !finish_output_file(run.output))
        fatal_error(diagnostics, "Can't write %s", output_path);
    leave_output_on_fatal_error(run);

    if (!quiet) console_puts(diagnostics.console, "DONE\n");
    return console_delivered(diagnostics.console) ? exit_done : exit_fatal;
}

static int run_with_options(CompileRun& run, int argc, char** argv) {
    Console& console = run.compile.diagnostics.console;
    const Options options = parse_options(argc, argv);
    // Also for a usage error: the options read before it count.
    if (!run_may_wait(options)) release_window();
    if (!options.error.empty()) return report_usage_error(options.error);
    format_banner();
    if (options.help) {
        std::fputs(usage_text, stdout);
        std::fputs(help_text, stdout);
        return console_delivered(console) ? exit_done : exit_fatal;
    }
    if (options.version) {
        std::printf("VESKAR %s (built %s %s)\n", veskar_version, veskar_build_date,
                    veskar_build_time);
        return console_delivered(console) ? exit_done : exit_fatal;
    }
    apply_settings(run, options);
    const bool quiet = options.quiet || options.check;
    if (!quiet) {
        console_puts(console, BannerText);
        console_puts(console, "\n");
    }
    if (!options.ignored.empty()) console_flush(console);
    for (const char* spare : options.ignored)
        std::fprintf(stderr, "VESKAR: warning: '%s' behind the paths is ignored\n",
                     terminal_safe(spare).c_str());

    if (options.paths < (options.check ? 1 : 2)) {
        if (options.check) return report_usage_error("no script named");
        console_puts(console, "Usage: VESKAR <input> <output>\n");
        console_flush(console);
        return exit_usage;
    }
    return compile_script(run, options);
}

int run_compiler(CompileRun& run, int argc, char** argv) {
    diagnostics_of_running_compile = &run.compile.diagnostics;
    const int status = run_with_options(run, argc, argv);
    diagnostics_of_running_compile = nullptr;
    return status;
}

TextCheckOutcome check_script_text(std::string_view text, const std::vector<std::string>& options,
                                   DiagnosticSink sink) {
    TextCheckOutcome outcome;
    std::vector<char*> arguments;
    std::string program = "VESKAR";
    std::string check = "--check";
    std::string script = "-";
    arguments.push_back(program.data());
    arguments.push_back(check.data());
    std::vector<std::string> given = options;
    for (std::string& option : given) {
        // Only warning options: the rest of the command line belongs to a run of files.
        if (option.size() < 2 || option[0] != '-' || option[1] != 'W') {
            outcome.error = "'" + option + "' is not a warning option";
            return outcome;
        }
        arguments.push_back(option.data());
    }
    arguments.push_back(script.data());
    const Options parsed = parse_options(static_cast<int>(arguments.size()), arguments.data());
    if (!parsed.error.empty()) {
        outcome.error = parsed.error;
        return outcome;
    }
    // A run is large (its reader's blocks, its console): it is made for the check and
    // let go behind it.
    const std::unique_ptr<CompileRun> run(new CompileRun);
    Diagnostics& diagnostics = run->compile.diagnostics;
    DiagnosticSettings& settings = diagnostics.settings;
    settings.console_reports = false;
    settings.pause = false;
    settings.to_stderr = true;
    settings.sink = sink;
    wanted_warnings(parsed, settings.wanted);
    console_show_trace(diagnostics.console, false);
    run->reads_on = true;
    open_script_text(run->script, text.data(), text.size());
    run_line_loop<true>(*run, "", any_warning_wanted(diagnostics));
    if (!diagnostics.run_ended) report_unclosable_sections(run->compile.sections, diagnostics);
    outcome.checked = true;
    outcome.counts = diagnostics.counts;
    return outcome;
}
