// Everything the compiler prints goes through here, in order. Text is gathered in a
// buffer of its own and handed to standard output in large pieces: a long script
// prints a trace line for every station, and a library call for each line would cost
// more than building it. The buffer is handed on before every pause for Enter and
// before the process ends.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

#if defined(__GNUC__) || defined(__clang__)
#define VESKAR_PRINTF(format_index, first_arg)                                                     \
    __attribute__((format(printf, format_index, first_arg)))
#else
#define VESKAR_PRINTF(format_index, first_arg)
#endif

struct ConsoleBuffer {
    char text[1 << 15];
    std::size_t used;
};

extern ConsoleBuffer console_buffer;

// Hands what the buffer holds to standard output (without flushing it).
void console_pass_on();

inline void console_write(const char* text, std::size_t length) {
    if (length > sizeof console_buffer.text - console_buffer.used) {
        console_pass_on();
        if (length > sizeof console_buffer.text) {
            std::fwrite(text, 1, length, stdout);
            return;
        }
    }
    std::memcpy(console_buffer.text + console_buffer.used, text, length);
    console_buffer.used += length;
}

// Room for count more characters (at most the buffer's size) where they are built in
// place; console_wrote then takes the ones written.
inline char* console_room(std::size_t count) {
    if (count > sizeof console_buffer.text - console_buffer.used) console_pass_on();
    return console_buffer.text + console_buffer.used;
}

inline void console_wrote(std::size_t count) {
    console_buffer.used += count;
}

// All ones while the trace lines of the stations are shown, zero when they are not
// (--quiet): a mask, so that taking a trace line costs no branch.
extern std::size_t console_trace_mask;

inline void console_show_trace(bool shown) {
    console_trace_mask = shown ? ~std::size_t{0} : 0;
}

// console_wrote for a trace line: left unwritten when trace lines are not shown.
inline void console_wrote_trace(std::size_t count) {
    console_buffer.used += count & console_trace_mask;
}

inline void console_puts(const char* text) {
    console_write(text, std::strlen(text));
}

// Printed at once, behind whatever the buffer holds.
void console_printf(const char* format, ...) VESKAR_PRINTF(1, 2);

// Hands the buffer on and flushes standard output.
void console_flush();

// The same, and true when everything printed on standard output got there; errno then
// tells why when it did not.
bool console_flush_succeeded();
