// The page of veskar-dump --html in a real browser: Debian's Chromium, headless and cut
// off from the network, driven through its DevTools protocol by tests/html_page_browser.js.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool succeeds(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1 < /dev/null").c_str()) == 0;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// The page of the example loads with no script error and asks for nothing outside
// itself; the airport is labelled at first, and after four turns of the wheel at it a
// click on the ILS that the zoom labels shows that ILS's values, read from the panel,
// which stay when the pointer moves away and go with Escape.
TEST(HtmlPage, ChromiumLoadsZoomsAndShowsTheRecordClicked) {
    if (!succeeds("command -v chromium"))
        GTEST_SKIP() << "no chromium (Debian's package) to load the page in";
    if (!succeeds("node --experimental-websocket -e \"if (typeof WebSocket !== 'function') "
                  "process.exit(1)\""))
        GTEST_SKIP() << "no node with a WebSocket (node 20.10 or later) to drive the browser with";
    const std::string folder = scratch_folder();
    const std::string bgl = folder + "/kbuf.bgl";
    const std::string script = std::string(VESKAR_SOURCE_DIR) + "/examples/kbuf.vsk";
    ASSERT_EQ(run_veskar_args(quoted(script) + " " + quoted(bgl), bgl).status, 0);
    const std::string page = folder + "/kbuf.html";
    ASSERT_TRUE(succeeds(std::string("'") + VESKAR_DUMP_EXECUTABLE + "' --html -o " + quoted(page) +
                         " " + quoted(bgl)));
    const char* const expected =
        R"({"title": "NEW YORK - scenery map", "labels": ["BUFFALO NIAGARA INTERNATIONAL"],
            "click": "IBUF 111.30",
            "shown": [["kind", "ILS"], ["ident", "IBUF"], ["name", "BUFFALO 23"],
                      ["frequency_mhz", "111.3"]]})";
    const std::string report = folder + "/browser.txt";
    const std::string command =
        "node --experimental-websocket " +
        quoted(std::string(VESKAR_SOURCE_DIR) + "/tests/html_page_browser.js") + " chromium " +
        quoted(page) + " '" + expected + "' > " + quoted(report) + " 2>&1 < /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_file(report);
}

} // namespace
