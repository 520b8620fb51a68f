#include "base/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

ConsoleBuffer console_buffer;
std::size_t console_trace_mask = ~std::size_t{0};

void console_pass_on() {
    if (console_buffer.used != 0) std::fwrite(console_buffer.text, 1, console_buffer.used, stdout);
    console_buffer.used = 0;
}

void console_printf(const char* format, ...) {
    console_pass_on();
    std::va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void console_flush() {
    console_pass_on();
    std::fflush(stdout);
}

bool console_flush_succeeded() {
    console_pass_on();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    return flushed && std::ferror(stdout) == 0;
}
