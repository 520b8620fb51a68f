// Everything the compiler prints goes through a Console, in order. Text is gathered in
// a buffer of its own and handed to standard output in large pieces: a long script
// prints a trace line for every station, and a library call for each line would cost
// more than building it. The buffer is handed on before every pause for Enter and
// before the process ends. A run owns its console (in its Diagnostics).
#pragma once

#include "base/formatted_text.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

struct Console {
    char text[1 << 15];
    std::size_t used = 0;
    // All ones while the trace lines of the stations are shown, zero when they are not
    // (--quiet): a mask, so that taking a trace line costs no branch.
    std::size_t trace_mask = ~std::size_t{0};
};

// Hands what the buffer holds to standard output (without flushing it).
void console_pass_on(Console& console);

inline void console_write(Console& console, const char* text, std::size_t length) {
    if (length > sizeof console.text - console.used) {
        console_pass_on(console);
        if (length > sizeof console.text) {
            std::fwrite(text, 1, length, stdout);
            return;
        }
    }
    std::memcpy(console.text + console.used, text, length);
    console.used += length;
}

// Room for count more characters (at most the buffer's size) where they are built in
// place; console_wrote then takes the ones written.
inline char* console_room(Console& console, std::size_t count) {
    if (count > sizeof console.text - console.used) console_pass_on(console);
    return console.text + console.used;
}

inline void console_wrote(Console& console, std::size_t count) {
    console.used += count;
}

inline void console_show_trace(Console& console, bool shown) {
    console.trace_mask = shown ? ~std::size_t{0} : 0;
}

// console_wrote for a trace line: left unwritten when trace lines are not shown.
inline void console_wrote_trace(Console& console, std::size_t count) {
    console.used += count & console.trace_mask;
}

inline void console_puts(Console& console, const char* text) {
    console_write(console, text, std::strlen(text));
}

// Printed at once, behind whatever the buffer holds.
void console_printf(Console& console, const char* format, ...) VESKAR_PRINTF(2, 3);

// Hands the buffer on and flushes standard output.
void console_flush(Console& console);

// The same, and true when everything printed on standard output got there; errno then
// tells why when it did not.
bool console_flush_succeeded(Console& console);
