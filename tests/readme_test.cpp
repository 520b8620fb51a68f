// The README's own examples, run as a reader would run them: what they print must be
// what the README shows.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

const std::string readme = read_file(VESKAR_SOURCE_DIR "/README.md");

// The text of the first fenced block behind from, and where the README goes on behind
// it; empty when there is none.
std::string block_after(std::size_t from, std::size_t* end = nullptr) {
    const std::size_t open = readme.find("\n```", from);
    if (open == std::string::npos) return "";
    const std::size_t start = readme.find('\n', open + 4) + 1;
    const std::size_t close = readme.find("\n```", start - 1);
    if (close == std::string::npos) return "";
    if (end != nullptr) *end = close + 4;
    return readme.substr(start, close + 1 - start);
}

// The block's lines, each with its line feed, cut where a line begins with head: each
// group is one diagnostic with its echo.
std::vector<std::string> groups_of(const std::string& block, const std::string& head) {
    std::vector<std::string> groups;
    std::size_t at = 0;
    while (at < block.size()) {
        const std::size_t end = block.find('\n', at) + 1;
        const std::string line = block.substr(at, end - at);
        if (line.starts_with(head) || groups.empty())
            groups.push_back(line);
        else
            groups.back() += line;
        at = end;
    }
    return groups;
}

TEST(Readme, TheShortScriptPrintsAndWritesWhatTheReadmeShows) {
    const std::size_t section = readme.find("## A short script");
    ASSERT_NE(section, std::string::npos);
    std::size_t end = 0;
    const std::string script = block_after(section, &end);
    const std::string shown = block_after(end);
    ASSERT_FALSE(script.empty());
    ASSERT_TRUE(shown.starts_with("VESKAR 0.3b")) << shown;

    const RunResult run = compile_script(script);
    EXPECT_EQ(run.status, 0);
    // The banner carries the build's own time and date.
    EXPECT_EQ(after_banner(run.console), shown.substr(shown.find("\n\n") + 2));

    const std::string written = "writes `short.bgl`, ";
    const std::size_t size_at = readme.find(written, end);
    ASSERT_NE(size_at, std::string::npos);
    EXPECT_EQ(std::to_string(run.output.size()) + " bytes",
              readme.substr(size_at + written.size(),
                            readme.find(':', size_at) - size_at - written.size()));
}

TEST(Readme, TheMistakesListingIsWhatTheCheckPrints) {
    const std::string head = "heathrow-mistakes.vsk:";
    const std::size_t listing = readme.find("\n" + head);
    ASSERT_NE(listing, std::string::npos);
    const std::string shown = block_after(readme.rfind("\n```", listing) - 1);
    ASSERT_TRUE(shown.starts_with(head)) << shown;

    const std::string folder = scratch_folder();
    const std::string command = "cd '" VESKAR_SOURCE_DIR "/tests' && '" VESKAR_EXECUTABLE
                                "' --check -W heathrow-mistakes.vsk < /dev/null 2> '" +
                                folder + "/errors.txt'";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    const std::string printed = read_file(folder + "/errors.txt");
    // The README shows some of the diagnostics: each whole, in the order printed.
    std::size_t at = 0;
    for (const std::string& group : groups_of(shown, head)) {
        const std::size_t found = printed.find(group, at);
        EXPECT_NE(found, std::string::npos) << group;
        if (found != std::string::npos) at = found + group.size();
    }
}

} // namespace
