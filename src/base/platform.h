// The platform whose habits a program follows, for the few words and switches that
// differ between Windows and the others. Functions that choose take it as a parameter,
// so that every choice can be tried on any host.
#pragma once

#include <cstring>

enum class Platform { unix_like, windows };

#ifdef _WIN32
constexpr Platform host_platform = Platform::windows;
#else
constexpr Platform host_platform = Platform::unix_like;
#endif

// "/?" asks for the help on Windows, as the system's own commands take it; elsewhere
// it is a path like any other.
inline bool is_windows_help_switch(const char* argument, Platform platform) {
    return platform == Platform::windows && std::strcmp(argument, "/?") == 0;
}
