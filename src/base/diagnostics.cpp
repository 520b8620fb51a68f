#include "base/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

std::uint32_t line_counter;

void wait_for_enter() {
    console_flush();
    (void)std::getchar();
}

void script_error(const char* format, ...) {
    if (line_counter != 0)
        console_printf("VESKAR : Error in line %lu\n", static_cast<unsigned long>(line_counter));
    // 79 characters and the zero byte; vsnprintf cuts a longer message there.
    char message[80];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    console_printf("VESKAR : %s\n", message);
    console_puts("Press <Enter> to continue...");
    wait_for_enter();
}

void fatal_error(const char* format, ...) {
    console_puts("VESKAR -- ");
    console_pass_on();
    std::va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    console_puts("\nFATAL Error - Press <Enter> to exit\n");
    wait_for_enter();
    end_process(1);
}

#ifdef VESKAR_REPLACEABLE_EXIT
void (*process_exit_hook)(int status) = nullptr;
#endif

void end_process(int status) {
    console_flush();
#ifdef VESKAR_REPLACEABLE_EXIT
    if (process_exit_hook != nullptr) process_exit_hook(status);
#endif
    std::exit(status);
}
