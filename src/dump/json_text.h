// Text as a JSON string, for the views that write JSON.
#pragma once

#include <string>

enum class TextBytes {
    utf8,   // the listing's own texts, with their degree signs: passed through
    latin1, // bytes from the file (names, messages, the signature): escaped
};

// A JSON string: quotes, backslashes and control characters escaped, and bytes from
// the file above 0x7E as the Latin-1 characters they are.
std::string json_string(const std::string& text, TextBytes bytes = TextBytes::latin1);
