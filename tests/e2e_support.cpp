/*
 * Runs the VESKAR executable through the shell for the end-to-end tests and gathers what each run
 * leaves behind. A runner makes a scratch folder, writes the input files there, gives the shell a
 * command with redirections and reads the resulting files back into a RunResult. The scratch
 * folders lie under one folder per process, which a gtest environment removes after the last test.
 * The other functions build expected console text and bytes, or take real output apart for
 * assertions.
 */
#include "e2e_support.h"

#include "base/banner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

static fs::path run_folder() {
    // The process id keeps test programs that run at the same time out of each other's folders.
    return fs::temp_directory_path() / ("veskar-test-" + std::to_string(getpid()));
}

namespace {
// Removes this test process's scratch folders when it ends.
class ScratchCleanup : public ::testing::Environment {
  public:
    void TearDown() override {
        std::error_code error;
        // With an error_code a failed removal throws nothing, and a folder that was never made
        // counts as no error.
        fs::remove_all(run_folder(), error);
    }
};
// Registered during static initialization, before the tests run; gtest owns the object and deletes
// it.
[[maybe_unused]] ::testing::Environment* const cleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);
} // namespace

std::string scratch_folder() {
    // One test may ask for several folders: compile_script takes one and run_veskar_args, which it
    // calls, takes the next.
    static std::atomic<int> serial{0};
    // Null when no test is running; the folder is then named "run".
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    // Parameterized tests have "/" in their names, which would turn one folder into nested ones.
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path folder = run_folder() / (name + "-" + std::to_string(serial++));
    // A folder left by an earlier process with the same id must not lend its files to this test.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that can't be opened gives an empty string, just as an empty file does; RunResult
    // keeps output_exists apart for that reason.
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes one shell word of the text. A single quote can't stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: a'b becomes 'a'\''b'.
static std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

RunResult run_veskar_args(const std::string& arguments, const std::string& output_path,
                          const std::string& stdin_text) {
    const std::string folder = scratch_folder();
    const std::string stdin_path = folder + "/stdin.txt";
    const std::string console_path = folder + "/console.txt";
    write_file(stdin_path, stdin_text);
    // The arguments go in as they are, for the shell to split. 2>&1 has to follow the redirection
    // to the console file, so that both streams end up there; errors stays empty.
    const std::string command = std::string(quoted(VESKAR_EXECUTABLE)) + " " + arguments + " < " +
                                quoted(stdin_path) + " > " + quoted(console_path) + " 2>&1";
    const int raw = std::system(command.c_str());
    RunResult result;
    // std::system returns a wait status, from which the exit code must be taken; -1 stands for a
    // shell that did not exit normally.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = read_file(console_path);
    std::error_code error;
    // An empty path means that there is no output to look for.
    result.output_exists = !output_path.empty() && fs::exists(output_path, error);
    if (result.output_exists) {
        const std::string bytes = read_file(output_path);
        result.output.assign(bytes.begin(), bytes.end());
    }
    return result;
}

RunResult compile_script(const std::string& script, const std::string& stdin_text) {
    const std::string folder = scratch_folder();
    const std::string script_path = folder + "/script.txt";
    const std::string output_path = folder + "/out.bgl";
    write_file(script_path, script);
    // tools/cross-check collects the scripts of these tests to compare builds with.
    if (const char* keep = std::getenv("VESKAR_SAVE_SCRIPTS")) {
        // Process id and count together keep scripts of parallel processes and of later calls from
        // overwriting each other.
        static int kept = 0;
        write_file(std::string(keep) + "/e2e-" + std::to_string(getpid()) + "-" +
                       std::to_string(kept++) + ".vsk",
                   script);
    }
    return run_veskar_args(quoted(script_path) + " " + quoted(output_path), output_path,
                           stdin_text);
}

RunResult run_script_with(const std::string& options, const std::string& script, bool with_output,
                          const std::string& stdin_text) {
    const std::string folder = scratch_folder();
    write_file(folder + "/script.vsk", script);
    write_file(folder + "/stdin.txt", stdin_text);
    // Because of the cd, VESKAR_EXECUTABLE must be a path that holds from any folder.
    const std::string command = "cd " + quoted(folder) + " && " + quoted(VESKAR_EXECUTABLE) + " " +
                                options + " script.vsk" + (with_output ? " out.bgl" : "") +
                                " < stdin.txt > console.txt 2> errors.txt";
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = read_file(folder + "/console.txt");
    result.errors = read_file(folder + "/errors.txt");
    std::error_code error;
    // Looked for even without with_output, so that a test can show that no file was made.
    result.output_exists = fs::exists(folder + "/out.bgl", error);
    if (result.output_exists) {
        const std::string bytes = read_file(folder + "/out.bgl");
        result.output.assign(bytes.begin(), bytes.end());
    }
    return result;
}

std::string banner_lines() {
    format_banner();
    return std::string(BannerText) + "\n";
}

// Takes all banner_size bytes, zeros included, where banner_lines stops at the first zero.
Bytes signature_bytes() {
    format_banner();
    return Bytes(BannerText, BannerText + banner_size);
}

std::string after_banner(const std::string& console) {
    const std::string banner = banner_lines();
    // The marker makes the caller's comparison fail while still showing the whole console text.
    if (console.compare(0, banner.size(), banner) != 0) return "<no banner>" + console;
    return console.substr(banner.size());
}

const std::string enter_prompt = "Press <Enter> to continue...";

std::string error_at(int line, const std::string& message) {
    // No line feed follows the prompt, so the next output continues on the same line.
    return "VESKAR : Error in line " + std::to_string(line) + "\nVESKAR : " + message + "\n" +
           enter_prompt;
}

std::string fatal(const std::string& message) {
    return "VESKAR -- " + message + "\nFATAL Error - Press <Enter> to exit\n";
}

Bytes hex_bytes(const std::string& text) {
    Bytes bytes;
    std::istringstream in(text);
    std::string word;
    // A word that doesn't begin as a hexadecimal number makes std::stoul throw, which fails the
    // test.
    while (in >> word)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    return bytes;
}

Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    // Short input gives a short slice, not a read past the end: offset 208, count 10 of 212 bytes
    // gives 4.
    if (offset > bytes.size()) return {};
    const std::size_t end = std::min(bytes.size(), offset + count);
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

std::uint32_t le32(const Bytes& bytes, std::size_t offset) {
    // at() throws when the output is too short. The bytes are widened to unsigned before shifting,
    // since a top byte of 80 or more would not fit a signed int. D0 00 00 00 gives 208.
    return static_cast<std::uint32_t>(bytes.at(offset)) |
           (static_cast<std::uint32_t>(bytes.at(offset + 1)) << 8) |
           (static_cast<std::uint32_t>(bytes.at(offset + 2)) << 16) |
           (static_cast<std::uint32_t>(bytes.at(offset + 3)) << 24);
}

std::uint16_t le16(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

std::string without_prompts(const std::string& console) {
    std::string shown = console;
    // The search resumes where the prompt was erased, so prompts that follow each other directly
    // are all found.
    for (std::size_t at = 0; (at = shown.find(enter_prompt, at)) != std::string::npos;)
        shown.erase(at, enter_prompt.size());
    const std::string fatal_prompt = "FATAL Error - Press <Enter> to exit";
    for (std::size_t at = 0; (at = shown.find(fatal_prompt, at)) != std::string::npos;)
        shown.replace(at, fatal_prompt.size(), "FATAL Error");
    return shown;
}
