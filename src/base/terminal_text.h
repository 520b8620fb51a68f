// Text that comes from outside (the bytes of a file, the line of a script), made fit
// for a terminal: no control byte reaches it, and what it shows is always valid UTF-8.
#pragma once

#include <string>
#include <string_view>

// Appends the text to out with every byte below 0x20, the byte 0x7F and every byte
// from 0x80 up written as \xNN, NN its two upper-case hexadecimal digits; every other
// byte (printable ASCII, the backslash among them) is appended as it is.
void append_escaped_control_bytes(std::string& out, std::string_view text);

// The text with its bytes escaped as append_escaped_control_bytes does it.
std::string escape_control_bytes(std::string_view text);
