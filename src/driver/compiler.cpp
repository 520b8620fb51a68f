#include "driver/compiler.h"

#include "base/ascii.h"
#include "base/banner.h"
#include "base/console.h"
#include "base/console_window.h"
#include "base/diagnostics.h"
#include "base/output_file.h"
#include "base/path_text.h"
#include "base/terminal_text.h"
#include "directives/handlers.h"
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
#include <new>
#include <string>
#include <system_error>
#include <vector>

static_assert(sizeof BannerText == signature_size, "the banner is the file's signature");

static ScriptReader script;
static OutputFile output;
// Set by --strict: a failed run leaves no output file.
static bool strict_run;

void reset_run_state() {
    line_counter = 0;
    clear_scenery_header();
    clear_range_prefix();
    section_store_reset();
    reset_directive_state();
    reset_checks();
    diagnostic_counts = DiagnosticCounts{};
    line_context = LineContext{};
}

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

static void report_unknown_command(const char* keyword) {
    const std::string console_message = std::string("Unknown command: ") + keyword;
    const char* nearest = nearest_keyword(keyword);
    if (nearest != nullptr)
        script_error_detailed(keyword, console_message.c_str(),
                              "unknown command '%s'; did you mean %s?", keyword, nearest);
    else
        script_error_detailed(keyword, console_message.c_str(), "unknown command '%s'", keyword);
    if (diagnostic_settings.to_stderr) {
        const std::uint64_t rest = count_remaining_lines(script);
        if (rest == 0) return;
        diagnostic_note("the rest of the script (%llu line%s) is not read",
                        static_cast<unsigned long long>(rest), rest == 1 ? "" : "s");
    }
}

static void report_parameter_count(const TokenTable& tokens, const CommandEntry& row) {
    char console_message[80];
    std::snprintf(console_message, sizeof console_message, "%s needs %d parameters",
                  tokens.token[0], row.parameter_count);
    const int found = tokens.count - 1;
    // Too many: the caret stands at the first one too many.
    const char* at =
        found > row.parameter_count ? tokens.token[row.parameter_count + 1] : tokens.token[0];
    script_error_detailed(at, console_message, "%s needs %d parameters, but %d %s given",
                          tokens.token[0], row.parameter_count, found, found == 1 ? "is" : "are");
}

// Gives false at an unknown keyword, which ends the script.
static bool carry_out(const TokenTable& tokens, bool checked) {
    if (tokens.count == 0) return true;
    const CommandEntry* row = find_command(tokens.token[0]);
    if (row == nullptr) {
        report_unknown_command(tokens.token[0]);
        return false;
    }
    if (tokens.count != row->parameter_count + 1) {
        report_parameter_count(tokens, *row);
    } else {
        if (checked) check_directive(static_cast<int>(row - command_table), tokens);
        row->handler(tokens);
    }
    return true;
}

// Reads the script to its end, or to the first unknown keyword.
static void run_line_loop(const char* script_path) {
    TokenTable tokens;
    for (;;) {
        const LineRead read = read_script_line(script, tokens);
        if (read == LineRead::end) return;
        if (read == LineRead::failed) fatal_error("Can't read %s", script_path);
        ++line_counter;
        if (!carry_out(tokens, false)) return;
    }
}

// The same loop for a run that places its diagnostics: each line is kept as written,
// the script's own line numbers and columns are followed through the pieces of long
// lines, and the checks run when warnings are wanted.
static void run_placed_line_loop(const char* script_path, bool checked) {
    TokenTable tokens;
    RawLine raw;
    std::uint64_t physical_line = 1;
    std::uint64_t column_offset = 0;
    for (;;) {
        const LineRead read = read_script_line_as_written(script, tokens, &raw);
        if (read == LineRead::end) break;
        if (read == LineRead::failed) fatal_error("Can't read %s", script_path);
        ++line_counter;
        line_context =
            LineContext{raw.split_start, raw.text, raw.length, physical_line, column_offset};
        if (column_offset > 0 && raw.length > 0)
            script_warning(WarningKind::truncated, raw.split_start,
                           "this line is longer than %d characters: from column %llu on it is "
                           "read as a line of its own",
                           line_capacity, static_cast<unsigned long long>(column_offset) + 1);
        if (checked) check_line_text(raw.text, raw.length);
        const bool go_on = carry_out(tokens, checked);
        flush_line_diagnostics();
        if (raw.ended_by_line_feed) {
            ++physical_line;
            column_offset = 0;
        } else {
            column_offset += raw.length;
        }
        if (!go_on) break;
    }
    line_context = LineContext{};
    if (checked) check_script_end();
}

static void print_frequency_range(const ChannelSpan& span) {
    char low[real_text_capacity];
    char high[real_text_capacity];
    format_fixed(low, 108.0 + span.lowest * 0.05, 2, 6);
    format_fixed(high, 108.0 + span.highest * 0.05, 2, 6);
    console_printf("Frequency range: %d - %d = %s - %s\n", span.lowest, span.highest, low, high);
}

void close_run_files() {
    close_script(script);
    discard_output_file(output);
}

// What a fatal error leaves: an empty output file, or none under --strict.
static void settle_output_of_fatal_run() {
    if (strict_run)
        remove_output_file(output);
    else
        empty_output_file(output);
}

static int report_usage_error(const std::string& error) {
    std::fprintf(stderr, "VESKAR: error: %s\n%sTry 'VESKAR --help' for more.\n", error.c_str(),
                 usage_text);
    return exit_usage;
}

static void apply_settings(const Options& options) {
    diagnostic_settings = DiagnosticSettings{};
    diagnostic_settings.console_reports = !options.check;
    // A quiet run does not stop for a prompt that it would not show.
    diagnostic_settings.pause = run_may_wait(options);
    wanted_warnings(options, diagnostic_settings.wanted);
    diagnostic_settings.to_stderr = options.check || options.strict || any_warning_wanted();
    diagnostic_settings.script_name = options.input != nullptr ? options.input : "";
    console_show_trace(!options.quiet && !options.check);
    strict_run = options.strict;
    before_fatal_exit = nullptr;
}

static bool found_problems(const Options& options) {
    return diagnostic_counts.errors > 0 ||
           (options.warnings_as_errors && diagnostic_counts.warnings > 0);
}

// A BGL file named as the script: most likely the two paths were swapped, and the
// script itself named as the output. Refused before the output is touched.
static bool is_scenery_file(const ScriptReader& reader) {
    return begins_as_scenery_file(reinterpret_cast<const std::uint8_t*>(reader.buffer),
                                  reader.filled);
}

// The console's "Can't open" report, and why on standard error whatever the settings.
static void report_unusable_path(const char* path, const std::string& why) {
    const std::string console_message = std::string("Can't open ") + path;
    if (!diagnostic_settings.to_stderr) {
        console_flush();
        std::fprintf(stderr, "VESKAR: error: %s\n", terminal_safe(why.c_str()).c_str());
    }
    script_error_detailed(nullptr, console_message.c_str(), "%s", why.c_str());
}

// The script, opened; otherwise the report and false.
static bool open_input(const char* script_path) {
    errno = 0;
    if (open_script(script, script_path)) {
        if (!is_scenery_file(script)) return true;
        close_script(script);
        report_unusable_path(script_path, std::string("'") + script_path +
                                              "' is a BGL scenery file, not a script: were the "
                                              "input and output swapped?");
        return false;
    }
    const int why = errno;
    report_unusable_path(script_path, std::string("can't open the script '") + script_path + "': " +
                                          (why != 0 ? std::strerror(why) : "it can't be read"));
    return false;
}

static bool open_output(const char* script_path, const char* output_path) {
    if (names_same_file(script_path, output_path)) {
        report_unusable_path(output_path, std::string("the output '") + output_path +
                                              "' is the script itself; it is left as it is");
        return false;
    }
    errno = 0;
    if (open_output_file(output, output_path)) return true;
    const int why = errno;
    report_unusable_path(output_path, std::string("can't open the output '") + output_path + "': " +
                                          (why != 0 ? std::strerror(why) : "unknown reason"));
    return false;
}

// Standard output took everything printed on it; otherwise the report on standard
// error and false. A run whose text was lost must not pass for one that was shown.
static bool console_delivered() {
    if (console_flush_succeeded()) return true;
    const int why = errno;
    std::fprintf(stderr, "VESKAR: error: can't write to standard output: %s\n",
                 why != 0 ? std::strerror(why) : "write error");
    return false;
}

// The memory that is given back when an allocation fails, so that the report of it
// can still be made.
static void* memory_reserve;

static void report_out_of_memory() {
    std::free(memory_reserve);
    memory_reserve = nullptr;
    std::set_new_handler(nullptr);
    fatal_error("Malloc failure");
}

void prepare_process() {
    keep_standard_streams_apart();
    memory_reserve = std::malloc(1 << 16);
    std::set_new_handler(report_out_of_memory);
}

int run_compiler(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    // Also for a usage error: the options read before it count.
    if (!run_may_wait(options)) release_window();
    if (!options.error.empty()) return report_usage_error(options.error);
    format_banner();
    if (options.help) {
        std::fputs(usage_text, stdout);
        std::fputs(help_text, stdout);
        return console_delivered() ? exit_done : exit_fatal;
    }
    if (options.version) {
        std::printf("VESKAR %s (built %s %s)\n", veskar_version, veskar_build_date,
                    veskar_build_time);
        return console_delivered() ? exit_done : exit_fatal;
    }
    apply_settings(options);
    const bool quiet = options.quiet || options.check;
    if (!quiet) {
        console_puts(BannerText);
        console_puts("\n");
    }
    if (!options.ignored.empty()) console_flush();
    for (const char* spare : options.ignored)
        std::fprintf(stderr, "VESKAR: warning: '%s' behind the paths is ignored\n",
                     terminal_safe(spare).c_str());
    reset_run_state();

    if (options.paths < (options.check ? 1 : 2)) {
        if (options.check) return report_usage_error("no script named");
        console_puts("Usage: VESKAR <input> <output>\n");
        console_flush();
        return exit_usage;
    }
    const char* script_path = options.input;
    const char* output_path = options.output;
    if (!open_input(script_path)) return exit_no_script;
    if (!options.check) {
        if (!open_output(script_path, output_path)) {
            close_script(script);
            return exit_no_output;
        }
        before_fatal_exit = settle_output_of_fatal_run;
    }
    const bool checked = any_warning_wanted();
    // Only UTF-16 is told, since other tools read such a script as bytes; a UTF-8
    // byte-order mark (Notepad writes one) changes nothing.
    if (script.encoding != ScriptEncoding::utf8)
        script_warning_at_place(WarningKind::encoding, ScriptPlace{1, 1},
                                "the script is UTF-16 (%s); it is read as the same text in UTF-8",
                                script.encoding == ScriptEncoding::utf16_little_endian
                                    ? "little-endian"
                                    : "big-endian");

    if (diagnostic_settings.to_stderr)
        run_placed_line_loop(script_path, checked);
    else
        run_line_loop(script_path);
    close_script(script);

    if (options.check) {
        console_flush();
        return found_problems(options) ? exit_fatal : exit_done;
    }
    const ChannelSpan span = close_channel_sections();
    if (span.highest >= 0 && !quiet) print_frequency_range(span);
    const FileLayout layout = lay_out_file(span);
    if (options.strict && found_problems(options)) {
        remove_output_file(output);
        before_fatal_exit = nullptr;
        console_flush();
        return exit_fatal;
    }
    const bool written = write_scenery_file(output.stream, layout,
                                            reinterpret_cast<const std::uint8_t*>(BannerText));
    if (!written || !finish_output_file(output)) fatal_error("Can't write %s", output_path);
    before_fatal_exit = nullptr;

    if (!quiet) console_puts("DONE\n");
    return console_delivered() ? exit_done : exit_fatal;
}
