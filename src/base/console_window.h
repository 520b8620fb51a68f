// The console a program writes to, on Windows. A Windows console shows bytes in its
// output code page, which is seldom UTF-8, and a console window that was opened for the
// program alone (a double-click on the .exe, a file dropped on it) closes as soon as
// the program ends. Each program calls prepare_console first:
//
// - where standard output or standard error is a console, its output code page is
//   UTF-8 for the run and the earlier one is given back when the process ends (a
//   return from main, exit, a fatal error, Ctrl+C or Ctrl+Break, the window closed);
//   files and pipes get the same bytes in any case;
// - where the console serves this process alone and standard input and output are
//   that console, "Press <Enter> to close this window." is shown at the end and the
//   window waits for Enter, unless release_window was called.
//
// Elsewhere nothing is done: a terminal there takes UTF-8 as it is, and its window
// belongs to the shell that runs the program.
#pragma once

// What is known of the standard streams and the console when a run begins.
struct ConsoleFacts {
    bool input_is_console;
    bool output_is_console;
    bool error_is_console;
    unsigned long attached_processes; // processes attached to the console; 0: unknown
};

// Text reaches the console, so that the console must show UTF-8.
bool switches_console_to_utf8(const ConsoleFacts& facts);

// The console is this process's own (a shell, a batch file or a pipe would make it
// shared, or not a console at all) and an operator can answer at it.
bool holds_window_at_exit(const ConsoleFacts& facts);

void prepare_console();

// The window is not held at exit: the run was asked never to wait, or it has already
// waited for the Enter that ends it.
void release_window();

// Ends the process at once, as std::_Exit does, after the console has been given back
// its code page (and the window held, when it is): for the paths that must not run
// the handlers of exit, such as a run out of memory.
[[noreturn]] void exit_at_once(int status);
