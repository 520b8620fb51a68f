// veskar-lsp: the language server for VESKAR scripts, over standard input and output.
#include "base/banner.h"
#include "base/platform.h"
#include "lsp/server.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

// What the client has sent so far, at least one byte: fread would wait until it had
// filled the whole buffer, while the client waits for an answer.
std::size_t read_standard_input(void*, char* into, std::size_t most) {
    const unsigned count = most < (1u << 30) ? static_cast<unsigned>(most) : 1u << 30;
    for (;;) {
#ifdef _WIN32
        const int got = _read(0, into, count);
#else
        const ssize_t got = read(0, into, count);
#endif
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0; // an input that fails ends like one that ends
    }
}

bool write_standard_output(void*, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
           std::fflush(stdout) == 0;
}

// The log's lines are the server's own text, no byte of a document.
void write_log_line(void*, std::string_view line) {
    std::fprintf(stderr, "veskar-lsp: %.*s\n", static_cast<int>(line.size()), line.data());
}

constexpr int exit_usage = 2;
constexpr int exit_out_of_memory = 3;

// Every allocation that fails ends here, the JSON library's as the server's own: a
// message and a status, never an abort.
[[noreturn]] void out_of_memory() {
    std::fputs("veskar-lsp: error: out of memory\n", stderr);
    std::_Exit(exit_out_of_memory);
}

const char* const help_text =
    "Usage: veskar-lsp [--stdio]\n"
    "The language server for VESKAR scripts: it speaks the Language Server Protocol\n"
    "on standard input and output, for an editor that starts it.\n"
    "\n"
    "      --stdio        talk over standard input and output (the only way; accepted\n"
    "                     because clients pass it)\n"
    "  -h, --help         print this help and exit\n"
    "      --version      print the version and exit\n"
    "\n"
    "Exit status: 0 after the client's shutdown and exit; 1 when the input ends or\n"
    "exit comes without shutdown; 2 a usage error; 3 out of memory.\n";

} // namespace

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0 ||
            is_windows_help_switch(argv[k], host_platform)) {
            std::fputs(help_text, stdout);
            return 0;
        }
        if (std::strcmp(argv[k], "--version") == 0) {
            std::printf("veskar-lsp %s\n", veskar_version);
            return 0;
        }
        if (std::strcmp(argv[k], "--stdio") != 0) {
            // The argument is not echoed: it may hold any bytes.
            std::fputs("veskar-lsp: unknown argument\nTry 'veskar-lsp --help' for more.\n", stderr);
            return exit_usage;
        }
    }
#ifdef _WIN32
    // The header's "\r\n" and a document's bytes pass unchanged.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#else
    // A client that has gone makes a write fail instead of ending the server.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::set_new_handler(out_of_memory);
    static ByteSource source;
    source.read = read_standard_input;
    const ServerOutput output{write_standard_output, write_log_line, nullptr};
    return serve(source, output);
}
