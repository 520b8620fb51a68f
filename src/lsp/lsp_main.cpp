// veskar-lsp: the language server for VESKAR scripts, over standard input and output.
#include "lsp/server.h"

#include <cstdio>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#endif

namespace {

std::size_t read_standard_input(void*, char* into, std::size_t most) {
    return std::fread(into, 1, most, stdin);
}

bool write_standard_output(void*, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
           std::fflush(stdout) == 0;
}

// The log's lines are the server's own text, no byte of a document.
void write_log_line(void*, std::string_view line) {
    std::fprintf(stderr, "veskar-lsp: %.*s\n", static_cast<int>(line.size()), line.data());
}

} // namespace

int main() {
#ifdef _WIN32
    // The header's "\r\n" and a document's bytes pass unchanged.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#else
    // A client that has gone makes a write fail instead of ending the server.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    static ByteSource source;
    source.read = read_standard_input;
    const ServerOutput output{write_standard_output, write_log_line, nullptr};
    return serve(source, output);
}
