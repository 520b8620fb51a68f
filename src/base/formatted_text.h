// printf-style formatting into a std::string, for messages whose length is not known
// in advance.
#pragma once

#include <cstdarg>
#include <string>

#if defined(__GNUC__) || defined(__clang__)
#define VESKAR_PRINTF(format_index, first_arg)                                                     \
    __attribute__((format(printf, format_index, first_arg)))
#else
#define VESKAR_PRINTF(format_index, first_arg)
#endif

// The text that vsnprintf makes of format and args, whole; empty when it makes none.
std::string formatted_text(const char* format, std::va_list args);

std::string text_of(const char* format, ...) VESKAR_PRINTF(1, 2);
