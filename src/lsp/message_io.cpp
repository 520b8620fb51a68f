#include "lsp/message_io.h"

#include <algorithm>
#include <cstring>

namespace {

// Fills the buffer when it is empty; false at the end of the input.
bool fill(ByteSource& source) {
    if (source.at < source.end) return true;
    if (source.ended) return false;
    source.at = 0;
    source.end = source.read(source.context, source.buffer, ByteSource::buffer_size);
    if (source.end == 0) source.ended = true;
    return source.end != 0;
}

struct HeaderLine {
    std::string text;
    bool too_long = false;
    bool complete = false; // ended by a line feed, not by the end of the input
};

// One header line without its "\r\n"; the bytes of a line over the limit are read
// past without being kept.
HeaderLine read_header_line(ByteSource& source) {
    HeaderLine line;
    while (fill(source)) {
        const char* from = source.buffer + source.at;
        const std::size_t count = source.end - source.at;
        const auto* feed = static_cast<const char*>(std::memchr(from, '\n', count));
        const std::size_t taken = feed == nullptr ? count : static_cast<std::size_t>(feed - from);
        if (!line.too_long) {
            if (line.text.size() + taken > header_line_limit) {
                line.too_long = true;
                line.text.clear();
            } else {
                line.text.append(from, taken);
            }
        }
        source.at += taken;
        if (feed != nullptr) {
            ++source.at;
            line.complete = true;
            break;
        }
    }
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    return line;
}

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const char x = a[k] >= 'A' && a[k] <= 'Z' ? static_cast<char>(a[k] + 32) : a[k];
        const char y = b[k] >= 'A' && b[k] <= 'Z' ? static_cast<char>(b[k] + 32) : b[k];
        if (x != y) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The decimal length, held at a value above any limit once it passes it; false for
// anything but digits.
bool read_length(std::string_view text, std::uint64_t* length) {
    constexpr std::uint64_t held = std::uint64_t{1} << 62;
    if (text.empty()) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = std::min(held, value * 10 + static_cast<std::uint64_t>(c - '0'));
    }
    *length = value;
    return true;
}

// Reads count bytes past, keeping them in kept when it is not null; false when the
// input ends first.
bool take_bytes(ByteSource& source, std::uint64_t count, std::string* kept) {
    while (count > 0) {
        if (!fill(source)) return false;
        const std::size_t ready = source.end - source.at;
        const std::size_t taken = count < ready ? static_cast<std::size_t>(count) : ready;
        if (kept != nullptr) kept->append(source.buffer + source.at, taken);
        source.at += taken;
        count -= taken;
    }
    return true;
}

} // namespace

std::size_t read_memory(void* input, char* into, std::size_t most) {
    auto& memory = *static_cast<MemoryInput*>(input);
    const std::size_t count = std::min(most, memory.bytes.size() - memory.at);
    std::memcpy(into, memory.bytes.data() + memory.at, count);
    memory.at += count;
    return count;
}

IncomingMessage read_message(ByteSource& source) {
    IncomingMessage message;
    bool malformed = false, has_length = false, any_line = false;
    std::uint64_t length = 0;
    for (;;) {
        const HeaderLine line = read_header_line(source);
        if (!line.complete && line.text.empty() && !line.too_long) return message; // the end
        if (!line.too_long && line.text.empty()) {
            if (!any_line) continue; // blank lines between messages are read past
            break;
        }
        any_line = true;
        if (!line.complete) return message; // the input ended inside the header
        const std::size_t colon = line.text.find(':');
        if (line.too_long || colon == std::string::npos) {
            malformed = true;
            continue;
        }
        const std::string_view text = line.text;
        if (!same_name_ignoring_case(trimmed(text.substr(0, colon)), "content-length")) continue;
        if (!read_length(trimmed(text.substr(colon + 1)), &length)) malformed = true;
        has_length = true;
    }
    if (malformed || !has_length) {
        message.status = MessageStatus::bad_header;
        return message;
    }
    if (length > body_limit) {
        message.length = length;
        message.status =
            take_bytes(source, length, nullptr) ? MessageStatus::too_large : MessageStatus::end;
        return message;
    }
    message.body.reserve(static_cast<std::size_t>(length));
    if (!take_bytes(source, length, &message.body)) {
        message.body.clear();
        return message;
    }
    message.status = MessageStatus::message;
    return message;
}

std::string framed(std::string_view body) {
    std::string text;
    append_framed(text, body);
    return text;
}

void append_framed(std::string& out, std::string_view body) {
    out += "Content-Length: ";
    out += std::to_string(body.size());
    out += "\r\n\r\n";
    out.append(body);
}
