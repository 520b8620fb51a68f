// The language server: JSON-RPC requests and notifications of the protocol, answered
// from the open documents.
#pragma once

#include "lsp/message_io.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "lsp/document_diagnostics.h"

#include <vector>

struct OpenDocument {
    std::string text;
    std::int64_t version = 0;
    // What was published for the text last: the code actions offer its fixes.
    std::vector<DocumentDiagnostic> diagnostics;
};

struct ServerState {
    bool initialized = false; // initialize has been answered
    bool shut_down = false;
    bool exited = false;
    int exit_status = 1;
    bool formatting = false; // offered: the client asked for it in initializationOptions
    std::map<std::string, OpenDocument> documents;
    // The warning options the client chose ("-Wno-radio", ...): as VESKAR --check's.
    std::vector<std::string> warning_options;
    // The client answers workspace/configuration: the server asks it for the settings
    // once it is initialized and whenever they change.
    bool asks_configuration = false;
};

// Where the server writes: the framed messages to the client, and lines for the log
// (standard error). write gives false when the client can no longer be written to.
struct ServerOutput {
    bool (*write)(void* context, std::string_view bytes) = nullptr;
    void (*log)(void* context, std::string_view line) = nullptr;
    void* context = nullptr;
};

// Handles one message as the reader gave it (its body is let go once it is read):
// appends the framed answers to out and the log's lines to log.
void handle_message(ServerState& state, IncomingMessage& message, std::string& out,
                    std::string& log);

// Reads and answers messages until exit or the end of the input; gives the exit status:
// 0 after shutdown, 1 without it or when the client cannot be written to.
int serve(ByteSource& source, const ServerOutput& output);
