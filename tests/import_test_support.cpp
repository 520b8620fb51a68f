#include "import_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::filesystem::path run_folder() {
    return std::filesystem::temp_directory_path() /
           ("veskar-import-test-" + std::to_string(::getpid()));
}

class FolderCleanup : public ::testing::Environment {
  public:
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(run_folder(), error);
    }
};
[[maybe_unused]] ::testing::Environment* const cleanup =
    ::testing::AddGlobalTestEnvironment(new FolderCleanup);

} // namespace

std::string test_folder() {
    static int serial = 0;
    const std::filesystem::path folder = run_folder() / std::to_string(serial++);
    std::filesystem::create_directories(folder);
    return folder.string();
}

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
