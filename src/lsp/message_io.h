// The protocol's messages over a stream of bytes: a header of "Name: value" lines, each
// ended by "\r\n" (a bare "\n" is taken too), an empty line, then a body of
// Content-Length bytes. Other header fields (Content-Type) are read past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The longest header line that is read; a longer one makes its header malformed.
inline constexpr std::size_t header_line_limit = 1024;
// The largest body that is held; a larger one is read past without being kept.
inline constexpr std::size_t body_limit = std::size_t{64} << 20;

// Where the bytes come from: read gives up to most bytes into into, and 0 at the end of
// the input.
struct ByteSource {
    std::size_t (*read)(void* context, char* into, std::size_t most) = nullptr;
    void* context = nullptr;
    static constexpr std::size_t buffer_size = 65536;
    char buffer[buffer_size];
    std::size_t at = 0;
    std::size_t end = 0;
    bool ended = false;
};

// A source that reads a piece of memory, for the tests and the fuzzer.
struct MemoryInput {
    std::string_view bytes;
    std::size_t at = 0;
};
std::size_t read_memory(void* input, char* into, std::size_t most);

enum class MessageStatus : std::uint8_t {
    message,    // the body is in body
    bad_header, // no usable Content-Length, or a line too long or without a colon
    too_large,  // a Content-Length over body_limit: the body was read past
    end,        // the input ended (in the middle of a message too)
};

struct IncomingMessage {
    MessageStatus status = MessageStatus::end;
    std::string body;
    std::uint64_t length = 0; // the Content-Length of a body too large
};

IncomingMessage read_message(ByteSource& source);

// The body with its header in front of it.
std::string framed(std::string_view body);
// The same behind what out holds.
void append_framed(std::string& out, std::string_view body);
