// Escaping text from outside before it reaches a terminal.
#include "base/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(TerminalText, EscapesControlBytesAndBytesOutsideAscii) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"LAKE VIEW", "LAKE VIEW"},
        // Printable ASCII stays as it is, the backslash too.
        {" !\"#\\~", " !\"#\\~"},
        // A terminal's title sequence: escape, "]0;", text, bell.
        {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"A\0B"s, "A\\x00B"},
        {"\t\n\r", "\\x09\\x0A\\x0D"},
        {"\x7F", "\\x7F"},
        // Every byte from 0x80, also one that begins a valid UTF-8 sequence.
        {"\x80\x9B\xFF", "\\x80\\x9B\\xFF"},
        {"\xC3\xA9t\xC3\xA9", "\\xC3\\xA9t\\xC3\\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escape_control_bytes(c.text), c.shown) << c.shown;
}

// Whatever the byte, what comes out is printable ASCII, and only a byte that is
// printable ASCII itself comes out as itself.
TEST(TerminalText, EveryByteComesOutPrintable) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        const std::string shown = escape_control_bytes(text);
        const bool printable = byte >= 0x20 && byte < 0x7F;
        EXPECT_EQ(shown.size(), printable ? 1u : 4u) << byte;
        EXPECT_EQ(shown == text, printable) << byte;
        for (const char c : shown)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
    }
}

TEST(TerminalText, AppendsBehindWhatIsThere) {
    std::string out = "name \"";
    append_escaped_control_bytes(out, "X\x1B");
    out += '"';
    EXPECT_EQ(out, "name \"X\\x1B\"");
}

} // namespace
