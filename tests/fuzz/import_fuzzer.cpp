// libFuzzer target over veskar-import: any bytes as nav.dat and as apt.dat (the same
// bytes go to both readers), then the stations assembled from them and the script of
// the whole world written. Every line must be read or reported, never read out of
// bounds; every script is printable ASCII and line ends, whatever bytes the data's
// texts hold; and every script that passes no section limit must compile with
// VESKAR --check -W -Werror without a single diagnostic, save those of the checks that
// compare records with one another (-Wrunway, -Wapproach, -Wradio): the importer writes
// what the geometry supports for the world's real data (tools/world-check), not yet for
// any bytes. Fatal errors of the compile jump back here, and count as a fault.
#include "base/diagnostics.h"
#include "driver/compiler.h"
#include "import/apt_reader.h"
#include "import/nav_reader.h"
#include "import/region.h"
#include "import/script_writer.h"
#include "import/stations.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::jmp_buf fatal_return;

[[noreturn]] void jump_back(int) {
    std::longjmp(fatal_return, 1);
}

std::string script_path() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/veskar-import-fuzz-" +
           std::to_string(getpid()) + ".vsk";
}

// --check -W -Werror: status 0 only when the script gave no error and no warning of
// the kinds judged.
void check_compiles_clean(const std::string& script) {
    static const std::string path = script_path();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fwrite(script.data(), 1, script.size(), file);
    std::fclose(file);
    process_exit_hook = jump_back;
    char program[] = "VESKAR", check[] = "--check", warnings[] = "-W", werror[] = "-Werror";
    char no_runway[] = "-Wno-runway", no_approach[] = "-Wno-approach", no_radio[] = "-Wno-radio";
    std::string in = path;
    char* argv[] = {program,     check,    warnings,  werror, no_runway,
                    no_approach, no_radio, in.data(), nullptr};
    const std::unique_ptr<CompileRun> run = std::make_unique<CompileRun>();
    if (setjmp(fatal_return) != 0) std::abort(); // a fatal error of the compile
    if (run_compiler(*run, 8, argv) != 0) std::abort();
}

// No byte of the data reaches a terminal raw through the script.
void check_printable(const std::string& script) {
    for (const char c : script) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\n' && (byte < 0x20 || byte >= 0x7f)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    NavReader nav;
    nav.problems.file_name = "nav.dat";
    read_nav_text(text, nav);
    AptReader apt;
    apt.problems.file_name = "apt.dat";
    read_apt_text(text, apt);
    const Stations stations = assemble_stations(nav.data);
    RegionRequest request;
    request.has_box = true;
    request.box = RegionBox{-90 * centiseconds_per_degree, 90 * centiseconds_per_degree,
                            -180 * centiseconds_per_degree, 180 * centiseconds_per_degree};
    const Region region = select_region(request, apt.data, stations);
    if (!section_overflow(region).empty()) return 0;
    const std::string script =
        region_script(region, ScriptOrigin{"veskar-import --box -90 -180 90 180",
                                           nav.data.version_line, apt.data.version_line, "AREA"});
    check_printable(script);
    check_compiles_clean(script);
    return 0;
}
