/*
 * Gives the import tests scratch folders, fixture texts and filled readers. Scratch folders lie
 * under one temporary directory per process, which a GoogleTest environment removes after the last
 * test. Text goes straight into a reader through nav_of and apt_of, while the path functions open
 * a data file first and report how its reading ended.
 */
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <zlib.h>

namespace {

// The process id keeps test programs running at the same time out of each other's folders.
std::filesystem::path run_folder() {
    return std::filesystem::temp_directory_path() /
           ("veskar-import-test-" + std::to_string(::getpid()));
}

class FolderCleanup : public ::testing::Environment {
  public:
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed removal cannot upset the end
        // of the run.
        std::error_code error;
        std::filesystem::remove_all(run_folder(), error);
    }
};
// Registered during static initialisation, before the tests run; GoogleTest then owns the object
// and deletes it.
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
    return file_text(fixture_path(name));
}

// A file that cannot be opened gives an empty string, not a failure.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void put_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void put_gzip(const std::string& path, const std::string& text) {
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, text.data(), static_cast<unsigned>(text.size())),
              static_cast<int>(text.size()));
    gzclose(file);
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

FileEnd read_nav_path(const std::string& path, NavReader& reader) {
    DataFile file = open_data_file(path.c_str());
    EXPECT_NE(file.file, nullptr) << path << ": " << file.fault;
    // EXPECT only records the failure and goes on, so the unopened file must be turned away here.
    if (file.file == nullptr) return FileEnd{false, file.fault};
    reader.problems.file_name = path;
    return read_nav_file(file, reader);
}

FileEnd read_apt_path(const std::string& path, AptReader& reader) {
    DataFile file = open_data_file(path.c_str());
    EXPECT_NE(file.file, nullptr) << path << ": " << file.fault;
    if (file.file == nullptr) return FileEnd{false, file.fault};
    reader.problems.file_name = path;
    return read_apt_file(file, reader);
}
