// The words of veskar-import that follow the platform: where the data is looked for
// and how to get it, the usage, and the command line that the script's header repeats
// so that it can be typed again. On Windows there is no package that installs the
// data in a known place, so --nav and --apt are needed, and the command is written for
// cmd; elsewhere the data is looked for where Debian's package installs it, and the
// command is written for a POSIX shell.
#pragma once

#include "base/platform.h"

#include <string>

// Where the data is read without --nav and --apt; nullptr where there is no such place.
const char* default_nav_path(Platform platform);
const char* default_apt_path(Platform platform);

// The two usage lines, and the lines of --help about --nav and --apt.
const char* usage_synopsis(Platform platform);
const char* data_option_text(Platform platform);

// The error and the guidance when the data of the kind ("navaid", "airport") is not at
// its default path (Windows: when it was not named).
std::string data_guidance(const char* what, const char* path, Platform platform);

// argv[0] without its folder: on Windows also without a "\" folder and a ".exe" in any
// case.
std::string program_name(const char* argv0, Platform platform);

// An argument as the platform's shell takes it back: as it is when nothing in it needs
// quotes; else in single quotes (POSIX), or in double quotes with the backslashes and
// double quotes escaped as Windows programs read them (cmd).
std::string shell_argument(const char* argument, Platform platform);

// The program's name and its arguments, each as shell_argument gives it.
std::string command_line_text(int argc, char** argv, Platform platform);
