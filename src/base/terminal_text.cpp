#include "base/terminal_text.h"

namespace {

bool is_printable_ascii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

} // namespace

void append_escaped_control_bytes(std::string& out, std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_printable_ascii(byte)) {
            out += c;
            continue;
        }
        const char escape[4] = {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
        out.append(escape, sizeof escape);
    }
}

std::string escape_control_bytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped_control_bytes(out, text);
    return out;
}
