/*
 * Formats printf-style arguments in two passes, one that measures and one that writes into a
 * string of that size.
 */
#include "base/formatted_text.h"

#include <cstdio>

std::string formatted_text(const char* format, std::va_list args) {
    std::va_list again;
    // The measuring pass uses up its list, so it gets a copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length <= 0) return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
}

std::string text_of(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = formatted_text(format, args);
    va_end(args);
    return text;
}
