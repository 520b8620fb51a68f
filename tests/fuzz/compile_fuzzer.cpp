// libFuzzer target over the whole compile: script bytes in, output file and console
// out. Fatal errors jump back here instead of ending the process. The script's size
// picks the command line (most scripts end alike, so their last byte would not): a
// plain compile, one with every warning, --check -W or --strict -W -Werror. After a
// compile the output must be complete (status 0) or empty (any other status); --check
// leaves no output, nor does a --strict run that failed or a script that is refused.
#include "base/diagnostics.h"
#include "driver/compiler.h"
#include "format/bgl_format.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::jmp_buf fatal_return;
int fatal_status = 0;

[[noreturn]] void jump_back(int status) {
    fatal_status = status;
    std::longjmp(fatal_return, 1);
}

std::string script_path;
std::string output_path;

void set_up_once() {
    const char* folder = std::getenv("TMPDIR");
    const std::string base = std::string(folder != nullptr ? folder : "/tmp") + "/veskar-fuzz-" +
                             std::to_string(getpid());
    script_path = base + ".txt";
    output_path = base + ".bgl";
    process_exit_hook = jump_back;
    // The pauses must never wait.
    if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
}

long file_size(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// A complete file: header, signature, trailer at its end, offsets inside it.
void check_complete(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) std::abort();
    static unsigned char bytes[8 << 20];
    const std::size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (size < static_cast<std::size_t>(smallest_file_size)) std::abort();
    if (std::memcmp(bytes + size - trailer_size, trailer_bytes, trailer_size) != 0) std::abort();
    for (int slot = header_nav_index_offset; slot < header_size - 2; slot += 4) {
        if (slot >= header_nav_low_channel && slot < header_slots_1_to_15) continue;
        const std::uint32_t offset = bytes[slot] | (bytes[slot + 1] << 8) |
                                     (bytes[slot + 2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[slot + 3]) << 24);
        if (offset != 0 && (offset < nav_index_file_offset ||
                            offset >= size - static_cast<std::size_t>(trailer_size)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = false;
    if (!ready) {
        set_up_once();
        ready = true;
    }
    std::FILE* script = std::fopen(script_path.c_str(), "wb");
    if (script == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, script);
    std::fclose(script);

    std::remove(output_path.c_str());
    const int mode = static_cast<int>(size % 4);
    char program[] = "VESKAR";
    char warnings[] = "-W";
    char check[] = "--check";
    char strict[] = "--strict";
    char werror[] = "-Werror";
    std::string in = script_path, out = output_path;
    char* plain[] = {program, in.data(), out.data(), nullptr};
    char* warned[] = {program, warnings, in.data(), out.data(), nullptr};
    char* checked[] = {program, check, warnings, in.data(), nullptr};
    char* strict_run[] = {program, strict, warnings, werror, in.data(), out.data(), nullptr};
    char** const argvs[] = {plain, warned, checked, strict_run};
    const int argcs[] = {3, 4, 4, 6};
    // A run of its own for each input, as the program makes one; it lives in this
    // frame, which a fatal error jumps back to, so that it is closed and freed here.
    const std::unique_ptr<CompileRun> run = std::make_unique<CompileRun>();
    int status;
    if (setjmp(fatal_return) == 0) {
        status = run_compiler(*run, argcs[mode], argvs[mode]);
    } else {
        status = fatal_status;
        close_run_files(*run);
    }
    const long size_left = file_size(output_path);
    // A script that begins as a BGL file is refused before the output is made.
    if (mode == 2 || (mode == 3 && status != 0) || status == exit_no_script) {
        if (size_left != -1) std::abort();
    } else if (status == 0) {
        check_complete(output_path);
    } else if (size_left != 0) {
        std::abort();
    }
    return 0;
}
