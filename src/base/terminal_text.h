// Text taken from a script or a file, made safe to show on a terminal. Bytes that a
// terminal would take as a command (the control characters but tab, and DEL) and bytes
// that are not part of UTF-8 text are written as \xNN; printable ASCII and well-formed
// UTF-8 text (the degree sign in a comment, say) stay as they are.
#pragma once

#include <cstddef>
#include <string>

// The bytes at text that form one character shown as it is (1 for printable ASCII and
// tab, 2 to 4 for a well-formed UTF-8 character that is not a control character), or 0
// when the byte there is shown as \xNN. left is the number of bytes from text on (at
// least 1).
std::size_t shown_character_length(const char* text, std::size_t left);

// The width of \xNN.
constexpr std::size_t escaped_byte_width = 4;

// Appends the text to out, each byte that is not shown as it is written as \xNN.
void append_terminal_safe(std::string& out, const char* text, std::size_t length);

// The same for a zero-terminated text.
std::string terminal_safe(const char* text);

// An argument, a path or a code from outside as a message quotes it: between single
// quotes, made safe for the terminal.
std::string quoted(const char* text);
