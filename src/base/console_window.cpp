#include "base/console_window.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#endif

bool switches_console_to_utf8(const ConsoleFacts& facts) {
    return facts.output_is_console || facts.error_is_console;
}

bool holds_window_at_exit(const ConsoleFacts& facts) {
    return facts.input_is_console && facts.output_is_console && facts.attached_processes == 1;
}

#ifdef _WIN32

namespace {

// The code page to give back, 0 once it has been (or when none was changed). Ctrl+C
// and the closing of the window are handled on a thread of the system's, so it is
// taken by one exchange.
std::atomic<UINT> earlier_code_page{0};
// Whether the window waits for Enter when the process ends. Both are the process's, not
// a run's: they are read at its exit (std::atexit hands a function nothing).
bool window_held;

bool is_console(DWORD stream) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

ConsoleFacts facts_of_this_console() {
    DWORD ids[2];
    return ConsoleFacts{is_console(STD_INPUT_HANDLE), is_console(STD_OUTPUT_HANDLE),
                        is_console(STD_ERROR_HANDLE), GetConsoleProcessList(ids, 2)};
}

void give_back_code_page() {
    const UINT earlier = earlier_code_page.exchange(0);
    if (earlier != 0) SetConsoleOutputCP(earlier);
}

// The prompt and the wait go to the console itself, not to the standard streams: a
// program may have closed standard output by now.
void hold_window() {
    const HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE in =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE && in != INVALID_HANDLE_VALUE) {
        static const wchar_t prompt[] = L"\nPress <Enter> to close this window.";
        DWORD written;
        WriteConsoleW(out, prompt, static_cast<DWORD>(sizeof prompt / sizeof prompt[0] - 1),
                      &written, nullptr);
        // Read until a line ends: what was typed ahead with it is taken too.
        bool ended = false;
        wchar_t typed[64];
        DWORD count;
        while (!ended && ReadConsoleW(in, typed, 64, &count, nullptr) && count > 0)
            for (DWORD k = 0; k < count; ++k)
                ended = ended || typed[k] == L'\r' || typed[k] == L'\n';
    }
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
}

// Everything written is shown before the window waits and before the code page
// changes back, so that it is shown in UTF-8.
void finish_console() {
    std::fflush(nullptr);
    if (window_held) {
        window_held = false;
        hold_window();
    }
    give_back_code_page();
}

// Ctrl+C, Ctrl+Break, the window closed, a log-off or a shut-down: the handlers behind
// this one (the C library's signals, the system's end of the process) do the rest.
BOOL WINAPI on_console_event(DWORD) {
    give_back_code_page();
    return FALSE;
}

} // namespace

void prepare_console() {
    const ConsoleFacts facts = facts_of_this_console();
    if (switches_console_to_utf8(facts)) {
        const UINT earlier = GetConsoleOutputCP();
        if (earlier != 0 && earlier != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
            earlier_code_page = earlier;
            SetConsoleCtrlHandler(on_console_event, TRUE);
        }
    }
    window_held = holds_window_at_exit(facts);
    std::atexit(finish_console);
}

void release_window() {
    window_held = false;
}

void exit_at_once(int status) {
    finish_console();
    std::_Exit(status);
}

#else

void prepare_console() {}

void release_window() {}

void exit_at_once(int status) {
    std::_Exit(status);
}

#endif
