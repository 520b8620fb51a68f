/*
 * Converts paths to and from narrow text; on Windows each conversion asks the system for the size,
 * then fills a string of exactly that size.
 */
#include "base/path_text.h"

#ifdef _WIN32
#include <climits>
#include <cstring>

#include <windows.h>

std::filesystem::path path_from_narrow(const char* text) {
    const std::size_t length = std::strlen(text);
    // The system call takes its length as an int and treats 0 as an error, so both are turned away
    // before the cast.
    if (length == 0 || length > INT_MAX) return {};
    const int bytes = static_cast<int>(length);
    const int units = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, bytes, wide.data(), units);
    return std::filesystem::path(std::move(wide));
}

std::string narrow_from_path(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty() || wide.size() > INT_MAX) return {};
    const int units = static_cast<int>(wide.size());
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    // Given an explicit length, the call writes no terminator, so no spare byte is needed.
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), units, text.data(), bytes, nullptr, nullptr);
    return text;
}
#else
std::filesystem::path path_from_narrow(const char* text) {
    return std::filesystem::path(text);
}

std::string narrow_from_path(const std::filesystem::path& path) {
    return path.string();
}
#endif
