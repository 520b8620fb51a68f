/*
 * Empties the gathered text into stdout ahead of each direct print or flush, so that output keeps
 * its order.
 */
#include "base/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

void console_pass_on(Console& console) {
    if (console.used != 0) std::fwrite(console.text, 1, console.used, stdout);
    console.used = 0;
}

void console_printf(Console& console, const char* format, ...) {
    console_pass_on(console);
    std::va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void console_flush(Console& console) {
    console_pass_on(console);
    std::fflush(stdout);
}

bool console_flush_succeeded(Console& console) {
    console_pass_on(console);
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // The stream's error flag stays set after an earlier failed write, even when this flush
    // succeeds.
    return flushed && std::ferror(stdout) == 0;
}
