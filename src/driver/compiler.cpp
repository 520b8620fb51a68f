#include "driver/compiler.h"

#include "base/banner.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "directives/handlers.h"
#include "driver/command_table.h"
#include "driver/script_reader.h"
#include "fields/real_text.h"
#include "image/scenery_writer.h"
#include "image/section_store.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

static_assert(sizeof BannerText == signature_size, "the banner is the file's signature");

static ScriptReader script;
static std::FILE* output_stream;

static void reset_run_state() {
    line_counter = 0;
    clear_scenery_header();
    clear_range_prefix();
    section_store_reset();
    reset_directive_state();
}

// Creating the output truncates it, so a script named as its own output would be
// lost before its first line was read.
static bool names_same_file(const char* script_path, const char* output_path) {
    std::error_code error;
    return std::filesystem::equivalent(script_path, output_path, error) && !error;
}

static bool open_output(const char* script_path, const char* output_path) {
    if (names_same_file(script_path, output_path)) return false;
    output_stream = std::fopen(output_path, "wb");
    return output_stream != nullptr;
}

// Gives false at an unknown keyword, which ends the script.
static bool carry_out(const TokenTable& tokens) {
    if (tokens.count == 0) return true;
    const CommandEntry* row = find_command(tokens.token[0]);
    if (row == nullptr) {
        script_error("Unknown command: %s", tokens.token[0]);
        return false;
    }
    if (tokens.count != row->parameter_count + 1)
        script_error("%s needs %d parameters", tokens.token[0], row->parameter_count);
    else
        row->handler(tokens);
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
        if (!carry_out(tokens)) return;
    }
}

static void print_frequency_range(const ChannelSpan& span) {
    char low[real_text_capacity];
    char high[real_text_capacity];
    format_fixed(low, 108.0 + span.lowest * 0.05, 2, 6);
    format_fixed(high, 108.0 + span.highest * 0.05, 2, 6);
    console_printf("Frequency range: %d - %d = %s - %s\n", span.lowest, span.highest, low, high);
}

// A failed write leaves no partial file behind that could pass for a complete one:
// the output is emptied, as after any other fatal error.
[[noreturn]] static void fail_output(const char* output_path) {
    std::FILE* emptied = std::fopen(output_path, "wb");
    if (emptied != nullptr) std::fclose(emptied);
    fatal_error("Can't write %s", output_path);
}

void close_run_files() {
    close_script(script);
    if (output_stream != nullptr) std::fclose(output_stream);
    output_stream = nullptr;
}

int run_compiler(int argc, char** argv) {
    format_banner();
    console_puts(BannerText);
    console_puts("\n");
    reset_run_state();

    if (argc < 3) {
        console_puts("Usage: VESKAR <input> <output>\n");
        console_flush();
        return exit_usage;
    }
    const char* script_path = argv[1];
    const char* output_path = argv[2];
    if (!open_script(script, script_path)) {
        script_error("Can't open %s", script_path);
        return exit_no_script;
    }
    if (!open_output(script_path, output_path)) {
        close_script(script);
        script_error("Can't open %s", output_path);
        return exit_no_output;
    }

    run_line_loop(script_path);
    close_script(script);

    const ChannelSpan span = close_channel_sections();
    if (span.highest >= 0) print_frequency_range(span);
    const FileLayout layout = lay_out_file(span);
    const bool written = write_scenery_file(output_stream, layout,
                                            reinterpret_cast<const std::uint8_t*>(BannerText));
    const bool closed = std::fclose(output_stream) == 0;
    output_stream = nullptr;
    if (!written || !closed) fail_output(output_path);

    console_puts("DONE\n");
    console_flush();
    return exit_done;
}
