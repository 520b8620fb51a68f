// A section filled past its limit, as a user meets it: the console keeps its words,
// standard error names the section, its limit and the line that passed it.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string repeated(const std::string& line, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += line + "\n";
    return lines;
}

const std::string vor = "VOR 40 51:29:13 -0:27:59 24 0 110.30 1 LON LONDON";
const std::string ils = "ILS 23 51:27:53 -0:26:15 23 0 110.30 192 ILL HEATHROW_27L 269.72 3.0";
const std::string runway =
    "RUNWAY 1 47:27:29 8:33:11 432 137.5 3300 60 2 4 100 150 123 321 2 3.0 0 3.0";

// One line more than each section takes: the last line is the one reported, at its
// keyword, with its echo.
TEST(FullSections, TheLineThatPassesTheLimitIsNamedWithTheSection) {
    const struct {
        std::string script;
        std::string expected;
    } cases[] = {
        {repeated(runway, 361),
         "script.vsk:361:1: error: RUNWAY would take the runway section (section 9) past its "
         "limit: it holds at most 31744 bytes with its closing zero byte, room for 360 runways\n" +
             runway + "\n^~~~~~\n"},
        // The caret stands at the keyword, behind the blanks before it.
        {repeated(vor, 721) + "  " + vor + "\n",
         "script.vsk:722:3: error: VOR would take the VOR and ILS section of 110.30 MHz (section "
         "71) past its limit: it holds at most 31744 bytes with its two closing zero bytes, room "
         "for 721 VORs or 587 ILSs\n  " +
             vor + "\n  ^~~\n"},
        {"LOC_AREA LONDON\n" +
             repeated("LOC_AIRPORT 51:28 -0:27 25 270 1185 0950 270 1030 270 A", 467),
         "script.vsk:468:1: error: LOC_AIRPORT would take the airport section (section 11) past "
         "its limit: it holds at most 31744 bytes with its closing zero byte, room for one area "
         "and 466 airports\n"
         "LOC_AIRPORT 51:28 -0:27 25 270 1185 0950 270 1030 270 A\n"
         "^~~~~~~~~~~\n"},
        {repeated("NDB 25 51:30 -0:30 80 379 LHR HEATHROW", 756),
         "script.vsk:756:1: error: NDB would take the NDB section (section 14) past its limit: it "
         "holds at most 31744 bytes with its closing zero byte, room for 755 NDBs\n"
         "NDB 25 51:30 -0:30 80 379 LHR HEATHROW\n"
         "^~~\n"},
        // Blocks without a SYNTH go to a section that is never written, and fill it all
        // the same.
        {repeated("BLOCK 1 0 0 0 1", 3175),
         "script.vsk:3175:1: error: BLOCK would take the section of the BLOCK lines before any "
         "SYNTH (section 0, never written) past its limit: it holds at most 31744 bytes, room for "
         "3174 blocks\n"
         "BLOCK 1 0 0 0 1\n"
         "^~~~~\n"},
    };
    for (const auto& c : cases) {
        const RunResult checked =
            run_script_with("--check -Wno-frequency -Wno-range", c.script, false);
        EXPECT_EQ(checked.status, 1);
        ASSERT_TRUE(checked.errors.size() >= c.expected.size()) << checked.errors;
        // The fatal error is the last report: the run ends there.
        EXPECT_EQ(checked.errors.substr(checked.errors.size() - c.expected.size()), c.expected);

        // The compile says what it always said, and leaves the output empty.
        const RunResult plain = run_script_with("--no-pause -q", c.script);
        EXPECT_EQ(plain.status, 1);
        EXPECT_TRUE(plain.output_exists);
        EXPECT_TRUE(plain.output.empty());
        EXPECT_TRUE(plain.console.ends_with("VESKAR -- Section too long\nFATAL Error\n"))
            << plain.console;
        EXPECT_EQ(plain.errors, "");
        const RunResult warned =
            run_script_with("--no-pause -q -W -Wno-frequency -Wno-range", c.script);
        EXPECT_EQ(warned.console, plain.console);
        EXPECT_EQ(warned.status, 1);
        EXPECT_TRUE(warned.errors.ends_with(c.expected));
    }
}

// 719 VORs and 2 ILSs take 31744 bytes: they fit, but leave no room for the channel's
// two closing zero bytes. The compile finds it when it writes the file, --check at the
// end of the script; both name the line of the last record, whose text is gone by then.
TEST(FullSections, RecordsThatLeaveNoRoomToCloseAreNamedAtTheLastOfThem) {
    const std::string script =
        repeated(vor, 719) + repeated(ils, 2) + "NDB 25 51:30 -0:30 80 379 LHR X\n";
    const std::string expected =
        "script.vsk:721:1: error: this line fills the VOR and ILS section of 110.30 MHz (section "
        "71) past the room for its closing bytes: it holds at most 31744 bytes with its two "
        "closing zero bytes, room for 721 VORs or 587 ILSs, and its records take 31744 bytes\n";
    const RunResult checked =
        run_script_with("--check -Wno-frequency -Wno-bounds -Wno-radio", script, false);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.errors, expected);

    const RunResult strict =
        run_script_with("--strict --no-pause -q -Wno-frequency -Wno-bounds -Wno-radio", script);
    EXPECT_EQ(strict.status, 1);
    EXPECT_FALSE(strict.output_exists);
    EXPECT_EQ(strict.errors, expected);
    EXPECT_EQ(strict.console, "VESKAR -- Section too long\nFATAL Error\n");

    const RunResult plain = run_script_with("--no-pause -q", script);
    EXPECT_EQ(plain.status, 1);
    EXPECT_TRUE(plain.output.empty());
    EXPECT_EQ(plain.console, "VESKAR -- Section too long\nFATAL Error\n");
    EXPECT_EQ(plain.errors, "");

    // One VOR fewer leaves the room, and the file is written.
    const std::string fits = repeated(vor, 718) + repeated(ils, 2);
    EXPECT_EQ(run_script_with("--check -Wno-frequency -Wno-bounds -Wno-radio", fits, false).errors,
              "");
    EXPECT_EQ(run_script_with("--no-pause -q", fits).status, 0);
}

} // namespace
