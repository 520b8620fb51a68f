#include "import_test_support.h"

#include <fstream>
#include <sstream>

std::string fixture_path(const std::string& name) {
    return std::string(VESKAR_SOURCE_DIR) + "/tests/import_fixtures/" + name;
}

std::string fixture_text(const std::string& name) {
    std::ifstream in(fixture_path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

NavReader nav_of(const std::string& text) {
    NavReader reader;
    reader.problems.file_name = "nav.dat";
    read_nav_text(text, reader);
    return reader;
}

AptReader apt_of(const std::string& text) {
    AptReader reader;
    reader.problems.file_name = "apt.dat";
    read_apt_text(text, reader);
    return reader;
}
