// Paths arrive as narrow text, as the command line and fopen have them: on Windows in
// the active code page (UTF-8 under the programs' manifest), elsewhere as the bytes of
// the name. std::filesystem on Windows reads narrow text through the C library's locale
// instead, which turns a name outside ASCII into another name; so every path handed to
// it, and every one taken from it, passes through these two.
#pragma once

#include <filesystem>
#include <string>

std::filesystem::path path_from_narrow(const char* text);
std::string narrow_from_path(const std::filesystem::path& path);
