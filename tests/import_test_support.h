// Shared by veskar-import's tests: the hand-written fixtures and readings of text.
#pragma once

#include "import/apt_reader.h"
#include "import/nav_reader.h"

#include <string>

// A fresh folder for one test; the test program removes them all when it ends.
std::string test_folder();

// tests/import_fixtures/<name>.
std::string fixture_path(const std::string& name);
std::string fixture_text(const std::string& name);

// The bytes of a file; a file of the bytes; a gzip file of the text.
std::string file_text(const std::string& path);
void put_file(const std::string& path, const std::string& bytes);
void put_gzip(const std::string& path, const std::string& text);

// The head both files begin with, for texts built in a test.
inline const std::string nav_head = "I\n810 Version - test data\n";
inline const std::string apt_head = "I\n1000 Version - test data\n";

NavReader nav_of(const std::string& text);
AptReader apt_of(const std::string& text);

// A file through a reader, its problems named after the path.
FileEnd read_nav_path(const std::string& path, NavReader& reader);
FileEnd read_apt_path(const std::string& path, AptReader& reader);
