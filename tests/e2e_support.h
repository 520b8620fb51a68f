// Runs the built VESKAR on a script in a folder of its own and collects what a user
// would see: the console text, the exit status and the output file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct RunResult {
    int status = -1;
    std::string console;
    std::string errors; // standard error, where it is kept apart (run_script_with)
    bool output_exists = false;
    Bytes output;
};

// A fresh folder for one test.
std::string scratch_folder();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Runs VESKAR with the given arguments (already quoted as needed), standard input
// taken from stdin_text, and reads output_path afterwards.
RunResult run_veskar_args(const std::string& arguments, const std::string& output_path,
                          const std::string& stdin_text = "");

// Writes the script and runs VESKAR script.txt out.bgl in a scratch folder.
RunResult compile_script(const std::string& script, const std::string& stdin_text = "");

// Writes the script as script.vsk in a scratch folder and runs, from that folder,
// "VESKAR <options> script.vsk out.bgl" (without out.bgl when with_output is false),
// standard output in console and standard error in errors, so that diagnostics name
// the script as script.vsk.
RunResult run_script_with(const std::string& options, const std::string& script,
                          bool with_output = true, const std::string& stdin_text = "");

// The banner as this build prints it, with the empty line behind it.
std::string banner_lines();

// The 80-byte signature block of this build.
Bytes signature_bytes();

// The console text of a run without the banner lines (which come first in every run).
std::string after_banner(const std::string& console);

// The console text of the reports, as the user sees them.
extern const std::string enter_prompt; // the prompt behind every script error
std::string error_at(int line, const std::string& message);
std::string fatal(const std::string& message);
// The same console text as a run without pauses shows it (--no-pause, -q): without the
// prompts.
std::string without_prompts(const std::string& console);

// Parses "04 28 6C" into bytes.
Bytes hex_bytes(const std::string& text);

// The bytes of a file from offset on, count of them.
Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t count);

// Little-endian readers for assertions.
std::uint32_t le32(const Bytes& bytes, std::size_t offset);
std::uint16_t le16(const Bytes& bytes, std::size_t offset);
