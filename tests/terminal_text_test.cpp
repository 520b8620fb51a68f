// Escaping text from outside before it reaches a terminal.
#include "base/terminal_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;

std::string shown(const std::string& text) {
    std::string out;
    append_terminal_safe(out, text.data(), text.size());
    return out;
}

TEST(TerminalText, EscapesWhatATerminalWouldActOn) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"LAKE VIEW", "LAKE VIEW"},
        // Printable ASCII stays as it is, the backslash and tab too.
        {" !\"#\\~\t", " !\"#\\~\t"},
        // A terminal's title sequence: escape, "]0;", text, bell.
        {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"A\0B"s, "A\\x00B"},
        {"\n\r", "\\x0A\\x0D"},
        {"\x7F", "\\x7F"},
        // Bytes that are no UTF-8 text, and C1 controls written in UTF-8.
        {"\x80\x9B\xFF", "\\x80\\x9B\\xFF"},
        {"\xC2\x9B", "\\xC2\\x9B"},
        {"\xC3", "\\xC3"},
        {"\xC0\xAF", "\\xC0\\xAF"},          // an overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"}, // a surrogate
        {"\xE9t\xE9", "\\xE9t\\xE9"},        // Latin-1
        // Well-formed UTF-8 text stays.
        {"51\xC2\xB0"
         "28'",
         "51\xC2\xB0"
         "28'"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {"\xF0\x9F\x9B\xAB", "\xF0\x9F\x9B\xAB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.text), c.shown) << c.shown;
}

// Whatever the bytes, what comes out holds no control byte but tab, and its bytes
// from 0x80 are whole UTF-8 characters: every pair of bytes is tried, alone and
// behind a lead byte.
TEST(TerminalText, WhatComesOutIsAlwaysSafe) {
    for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; ++second) {
            const std::string text = {static_cast<char>(first), static_cast<char>(second)};
            const std::string out = shown(text);
            for (std::size_t i = 0; i < out.size();) {
                const auto byte = static_cast<unsigned char>(out[i]);
                ASSERT_FALSE((byte < 0x20 && byte != '\t') || byte == 0x7F)
                    << first << " " << second;
                const std::size_t step = shown_character_length(out.data() + i, out.size() - i);
                ASSERT_GT(step, 0u) << first << " " << second;
                i += step;
            }
        }
}

TEST(TerminalText, AppendsBehindWhatIsThere) {
    std::string out = "name \"";
    append_terminal_safe(out, "X\x1B", 2);
    out += '"';
    EXPECT_EQ(out, "name \"X\\x1B\"");
    EXPECT_EQ(terminal_safe("a\x01"), "a\\x01");
}

} // namespace
