#include "driver/compiler.h"

#include "directives/directive_state.h"
#include "directives/nav_channels.h"
#include "driver/banner.h"
#include "driver/command_table.h"
#include "driver/console.h"
#include "driver/diagnostics.h"
#include "driver/line_workers.h"
#include "driver/output_file.h"
#include "driver/script_reader.h"
#include "driver/tokens.h"
#include "image/scenery_writer.h"
#include "image/section_store.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

std::uint32_t line_counter;
std::FILE* output_stream;

static ScriptReader script;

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
    output_stream = create_output(output_path);
    return output_stream != nullptr;
}

// Lines are taken in batches. While one batch is carried out line by line in script
// order on this thread, where everything is printed, reported and filed, the lines
// of the next are split, and the stations among them converted, on the helper
// threads, and the batch after it is read by one of them. The result is the
// same as taking each line in turn: reading ahead changes nothing that can be seen,
// and a read error counts only once the lines before it are done.
// A line takes two cache lines: the threads hand each line on twice, and what crosses
// from one processor to the next is the cost.
struct alignas(64) BatchLine {
    const CommandEntry* command; // nullptr for an unknown keyword
    char* text;                  // in the batch's text store, split in place
    bool prepared;               // the station below was converted ahead
    std::uint8_t token_count;
    union {
        PreparedStation station;            // when prepared
        std::uint8_t token_at[token_slots]; // otherwise: where the stored tokens begin
    };
};
static_assert(sizeof(BatchLine) == 128);
static_assert(line_capacity / 2 + 1 <= 255, "a line's token count fits in a byte");

struct BatchRead {
    int count;
    LineRead last; // line when the batch is full and the script may go on
};

constexpr int batch_lines = 2048;
constexpr std::size_t batch_text = 1 << 18; // the lines' texts, one after another

struct Batch {
    BatchLine line[batch_lines];
    std::uint32_t text_at[batch_lines]; // where each line's text begins in the store
    char text[batch_text];
    BatchRead read;
};

constexpr int batch_slots = 3; // carried out, converted, read
static Batch batches[batch_slots];
static Batch* preparing; // the batch the helpers are converting
static int reading;      // the slot being read

// Reads until the batch is full, its text store has no room for a longest line, or
// the script ends.
static void read_batch(Batch& batch) {
    BatchRead read{0, LineRead::line};
    std::size_t used = 0;
    while (read.count < batch_lines && batch_text - used >= line_capacity + 1) {
        char* text = batch.text + used;
        std::size_t length = 0;
        read.last = read_script_line(script, text, &length);
        if (read.last != LineRead::line) break;
        batch.text_at[read.count++] = static_cast<std::uint32_t>(used);
        used += length + 1;
    }
    batch.read = read;
}

static void prepare_line(int index) {
    BatchLine& line = preparing->line[index];
    line.text = preparing->text + preparing->text_at[index];
    TokenTable tokens;
    split_line_into(line.text, tokens);
    line.token_count = static_cast<std::uint8_t>(tokens.count);
    line.command = tokens.count == 0 ? nullptr : find_command(tokens.token[0]);
    line.prepared = line.command != nullptr && line.command->prepare != nullptr &&
                    tokens.count == line.command->parameter_count + 1;
    if (line.prepared) {
        line.command->prepare(tokens, &line.station);
        return;
    }
    for (int k = 0; k < tokens.count && k < token_slots; ++k)
        line.token_at[k] = static_cast<std::uint8_t>(tokens.token[k] - line.text);
}

// Gives false at an unknown keyword, which ends the script.
static bool carry_out(const BatchLine& line) {
    ++line_counter;
    if (line.prepared) {
        line.command->file(line.station);
        return true;
    }
    if (line.token_count == 0) return true;
    // The handlers and the messages read the token table.
    token_table.count = line.token_count;
    for (int k = 0; k < line.token_count && k < token_slots; ++k)
        token_table.token[k] = line.text + line.token_at[k];
    const CommandEntry* row = line.command;
    if (row == nullptr) {
        script_error("Unknown command: %s", token(0));
        return false;
    }
    if (token_table.count != row->parameter_count + 1)
        script_error("%s needs %d parameters", token(0), row->parameter_count);
    else
        row->handler();
    return true;
}

static void read_slot() {
    read_batch(batches[reading]);
}

// Converts the batch in the slot and, when the script may go on behind it, reads the
// batch behind it.
static void start_preparing(int slot) {
    preparing = &batches[slot];
    const bool goes_on = batches[slot].read.last == LineRead::line;
    if (goes_on) reading = (slot + 1) % batch_slots;
    start_on_helpers(batches[slot].read.count, prepare_line, goes_on ? read_slot : nullptr);
}

// Reads the script to its end, or to the first unknown keyword.
static void run_line_loop(const char* script_path) {
    int current = 0;
    read_batch(batches[current]);
    // Threads pay only for a script of more than one batch.
    if (batches[current].read.last == LineRead::line) start_line_workers();
    start_preparing(current);
    finish_on_all_threads();
    for (;;) {
        const BatchRead now = batches[current].read;
        const int next = (current + 1) % batch_slots;
        if (now.last == LineRead::line) start_preparing(next);
        for (int i = 0; i < now.count; ++i) {
            if (!carry_out(batches[current].line[i])) {
                finish_on_all_threads();
                return;
            }
        }
        if (now.last == LineRead::end) return;
        if (now.last == LineRead::failed) fatal_error("Can't read %s", script_path);
        if (section_store_grows_large()) start_background_task(section_store_touch_ahead);
        finish_on_all_threads();
        current = next;
    }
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
    output_emptied();
    if (output_stream != nullptr) std::fclose(output_stream);
    output_stream = nullptr;
}

static int compile_script(int argc, char** argv) {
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

    if (!output_emptied()) fail_output(output_path);
    const bool written = write_scenery_file();
    const bool closed = std::fclose(output_stream) == 0;
    output_stream = nullptr;
    if (!written || !closed) fail_output(output_path);

    console_puts("DONE\n");
    console_flush();
    return exit_done;
}

int run_compiler(int argc, char** argv) {
    const int status = compile_script(argc, argv);
    stop_line_workers();
    console_flush();
    return status;
}
