// libFuzzer target over veskar-lsp: any bytes as its standard input, through the
// message reader and the server, which must answer each message and never read out of
// bounds, whatever the headers, the JSON and the documents hold.
#include "lsp/message_io.h"
#include "lsp/server.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryInput input{std::string_view(reinterpret_cast<const char*>(data), size)};
    const auto source = std::make_unique<ByteSource>();
    source->read = read_memory;
    source->context = &input;
    ServerState state;
    std::string out, log;
    for (;;) {
        IncomingMessage message = read_message(*source);
        if (message.status == MessageStatus::end || state.exited) break;
        handle_message(state, message, out, log);
        out.clear();
        log.clear();
    }
    return 0;
}
