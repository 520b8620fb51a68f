// The built VESKAR run as a user runs it: output bytes, console text, exit status.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A report raised before the first line: no line number. Messages are cut at 79.
std::string can_not_open(const std::string& path) {
    // "Can't open " takes 11 of the 79 characters, which leaves 68 for the path; the prefix and
    // the prompt are outside the cut.
    return "VESKAR : " + ("Can't open " + path).substr(0, 79) + "\n" + enter_prompt;
}

// The last four bytes of every complete output file.
const Bytes trailer = hex_bytes("3B 70 BB EF");

TEST(Writer, EmptyScriptGivesHeaderSignatureAndTrailer) {
    // None of these scripts makes a section: nothing at all, empty lines, a comment with blanks,
    // and statements that only set values. The file is then 128 bytes of header, 80 of signature
    // and 4 of trailer, 212 in all.
    for (const char* script :
         {"", "\n\n", "! only a comment\n   \t\n", "SCENERY 1 47 46 8 9\nLAT_RANGE 46 48\n"}) {
        const RunResult run = compile_script(script);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.console, banner_lines() + "DONE\n");
        ASSERT_EQ(run.output.size(), 212u) << script;
        // Bytes 18 to 127 hold the section offsets and the channel range, all zero when there are
        // no sections.
        EXPECT_EQ(slice(run.output, 18, 110), Bytes(110, 0));
        EXPECT_EQ(slice(run.output, 128, 80), signature_bytes());
        EXPECT_EQ(slice(run.output, 208, 4), trailer);
    }
}

TEST(Writer, SignatureIsTheBannerZeroFilled) {
    const Bytes signature = signature_bytes();
    const std::string text(signature.begin(), signature.end());
    const std::size_t end = text.find('\0');
    ASSERT_NE(end, std::string::npos);
    // A text of at most 79 characters leaves room for at least one zero in the 80 bytes.
    EXPECT_LE(end, 79u);
    EXPECT_EQ(text[end - 1], '\n');
    // rfind from position 0 can only match at the very start, so this tests the beginning of the
    // text.
    EXPECT_EQ(text.rfind("VESKAR 0.3b", 0), 0u);
    EXPECT_EQ(Bytes(signature.begin() + static_cast<std::ptrdiff_t>(end), signature.end()),
              Bytes(80 - end, 0));
    // time: hh:mm:ss, date: Mmm dd yyyy, behind two tabs
    const std::string stamp = text.substr(text.find("\t\t") + 2, 20);
    // In "hh:mm:ss Mmm dd yyyy", 20 characters long, the colons are at 2 and 5 and the blanks at
    // 8, 12 and 15.
    EXPECT_EQ(stamp[2], ':');
    EXPECT_EQ(stamp[5], ':');
    EXPECT_EQ(stamp[8], ' ');
    EXPECT_EQ(stamp[12], ' ');
    EXPECT_EQ(stamp[15], ' ');
}

// Channels count steps of 0.05 from 108.00, so 108.25 is channel 5. The header holds the NAV
// section's offset at 18, its lowest channel at 22 and its highest at 24.
TEST(Writer, OneVorOnChannelFive) {
    const RunResult run = compile_script("VOR 40 47:30 90 1400 2 108.25 1 ABC LAKE_VIEW\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(after_banner(run.console),
              "NAV 108.250000 = 5\nFrequency range: 5 - 5 = 108.25 - 108.25\nDONE\n");
    ASSERT_EQ(run.output.size(), 274u);
    EXPECT_EQ(le32(run.output, 18), 208u);
    EXPECT_EQ(le16(run.output, 22), 5);
    EXPECT_EQ(le16(run.output, 24), 5);
    // The channel table has one 5-byte entry, 01 and a 32-bit offset, and a closing zero. The
    // offset 6 counts from the section's start and leads to 208 + 6 = 214.
    EXPECT_EQ(slice(run.output, 208, 6), hex_bytes("01 06 00 00 00 00"));
    // The channel's 10-byte prefix; its last four bytes hold the offset of the records, 6 + 10 =
    // 16, again from the section's start.
    EXPECT_EQ(slice(run.output, 214, 10), hex_bytes("00 00 00 00 00 10 00 00 00 00"));
    // 46 bytes follow the prefix, so the trailer begins at 224 + 46 = 270.
    EXPECT_EQ(slice(run.output, 224 + 44, 2), hex_bytes("00 00"));
    EXPECT_EQ(slice(run.output, 270, 4), trailer);
}

TEST(Writer, TwoChannelsAndAnAirport) {
    const RunResult run =
        compile_script("VOR 40 47:30 90 1400 2 108.50 1 ABC LAKE_VIEW\n"
                       "LOC_AIRPORT 47:27:29 8:33:11 432.5 2.5 1185 1210 22 1275 10 NORTH_FIELD\n"
                       "VOR 40 47:30 90 1400 2 108.60 1 DEF LAKE_VIEW\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(after_banner(run.console), "NAV 108.500000 = 10\nNAV 108.600000 = 12\nFrequency "
                                         "range: 10 - 12 = 108.50 - 108.60\nDONE\n");
    ASSERT_EQ(run.output.size(), 409u);
    EXPECT_EQ(le32(run.output, 18), 208u);
    EXPECT_EQ(le16(run.output, 22), 10);
    EXPECT_EQ(le16(run.output, 24), 12);
    EXPECT_EQ(le32(run.output, 66), 336u);
    // Three entries for channels 10 to 12 and the closing zero take 16 bytes. Channel 11 is unused
    // but keeps its place with offset 0, since the position in the table gives the channel.
    // Channel 12 starts at 16 + 56 = 72, which is 48 in hexadecimal.
    EXPECT_EQ(slice(run.output, 208, 16),
              hex_bytes("01 10 00 00 00 01 00 00 00 00 01 48 00 00 00 00"));
    // Each block's records begin 10 bytes into it: 16 + 10 = 26 and 72 + 10 = 82.
    EXPECT_EQ(le32(run.output, 224 + 5), 26u);
    EXPECT_EQ(le32(run.output, 280 + 5), 82u);
    // The second VOR's record starts at 280 + 10 = 290; these are the letters DEF of its ident.
    EXPECT_EQ(slice(run.output, 290 + 15, 3), hex_bytes("44 45 46"));
    // Two blocks of 56 bytes behind the table end at 224 + 112 = 336, where the airport section
    // begins, although its line stands between the two VORs.
    EXPECT_EQ(run.output[336], 3);
    EXPECT_EQ(run.output[404], 0);
    EXPECT_EQ(slice(run.output, 405, 4), trailer);
}

TEST(Writer, AirportSectionAloneHasNoPrefix) {
    const RunResult run =
        compile_script("LOC_AIRPORT 47:27:29 8:33:11 432.5 2.5 1185 1210 22 1275 10 NORTH_FIELD\n");
    // 208 + 68 bytes of airport record + 1 closing zero + 4 bytes of trailer.
    ASSERT_EQ(run.output.size(), 281u);
    EXPECT_EQ(le32(run.output, 66), 208u);
    EXPECT_EQ(le32(run.output, 18), 0u);
    // The record's first byte stands right at the section's start, where the NDB and marker
    // sections would have a prefix.
    EXPECT_EQ(run.output[208], 3);
}

TEST(Writer, LowestAndHighestChannel) {
    // The higher channel comes first in the script: the trace lines keep the script's order, while
    // the range line and the table go from low to high.
    const RunResult run =
        compile_script("VOR 1 0 0 0 0 117.95 0 B B\nVOR 1 0 0 0 0 108.00 0 A A\n");
    EXPECT_EQ(after_banner(run.console), "NAV 117.950000 = 199\nNAV 108.000000 = 0\nFrequency "
                                         "range: 0 - 199 = 108.00 - 117.95\nDONE\n");
    EXPECT_EQ(slice(run.output, 208, 5), hex_bytes("01 E9 03 00 00")); // 5 * 199 + 6 = 1001
    // Channels 1 to 198 have no station, but each still takes a 5-byte entry with offset 0.
    for (int c = 1; c < 199; ++c)
        ASSERT_EQ(slice(run.output, 208 + 5 * c, 5), hex_bytes("01 00 00 00 00")) << c;
    // Entry 199, past its leading 01 byte: the first block, 10 + 46 bytes long, follows the table
    // of 1001 bytes.
    EXPECT_EQ(le32(run.output, 208 + 5 * 199 + 1), 1001u + 10 + 46);
    EXPECT_EQ(run.output.size(), 208u + 1001 + 2 * 56 + 4);
}

TEST(Writer, PrefixedSectionsInOrderWithTheirPrefixes) {
    // The script gives its records in another order than the file has them, and LAT_RANGE last, so
    // its values must reach the prefixes of records read before it.
    const RunResult run = compile_script("OM 47:30 90 1400\n"
                                         "NDB 25 47:30 90 1400 344.5 XY LAKE_VIEW\n"
                                         "SYNTH 2 7\n"
                                         "LAT_RANGE 47:30 -0:30\n");
    ASSERT_EQ(run.status, 0);
    // synth section 2 (8 + 1 bytes, no prefix), NDB 14 (prefix + 42 + 1), markers 16 (prefix + 11 +
    // 1)
    EXPECT_EQ(le32(run.output, 30), 208u);
    // The synth section takes 9 bytes, so the NDB section starts at 208 + 9 = 217; its 10 + 42 + 1
    // = 53 bytes put the markers at 270.
    EXPECT_EQ(le32(run.output, 26 + 4 * 13), 217u);
    EXPECT_EQ(le32(run.output, 102), 217u + 53);
    // With no channel table in front, the offset in the prefix is 10, its own length. The marker
    // section carries the same prefix.
    EXPECT_EQ(slice(run.output, 217, 10), hex_bytes("15 45 28 93 FF 0A 00 00 00 00"));
    EXPECT_EQ(slice(run.output, 270, 10), hex_bytes("15 45 28 93 FF 0A 00 00 00 00"));
    EXPECT_EQ(run.output.size(), 270u + 22 + 4);
}

TEST(Writer, WithoutLatRangeEveryPrefixIsZeroButItsOffset) {
    const RunResult run = compile_script("NDB 25 47:30 90 1400 344.5 XY LAKE_VIEW\n");
    EXPECT_EQ(slice(run.output, 208, 10), hex_bytes("00 00 00 00 00 0A 00 00 00 00"));
}

// Every command line that cannot work, and one with arguments to spare that can: the
// status, the console text, whether an output file comes to exist, and the script is
// never touched.
TEST(CommandLine, Statuses) {
    const std::string folder = scratch_folder();
    // A script that compiles, so that a failure in the cases with a bad output comes from the
    // output path alone.
    const std::string script = "VOR 40 47:30 90 1400 2 110.30 1 ABC LAKE_VIEW\n";
    write_file(folder + "/s.txt", script);
    // The blank at the end lets the cases append further arguments directly.
    const std::string s = "'" + folder + "/s.txt' ";
    const std::string usage = "Usage: VESKAR <input> <output>\n";
    const std::string written =
        "NAV 110.300000 = 46\nFrequency range: 46 - 46 = 110.30 - 110.30\nDONE\n";
    // Status 255 goes with the usage text, 254 with a script and 253 with an output that can't be
    // opened. The output field is left empty where no path is given or where the path exists
    // anyway, such as a folder or the script itself, since a check for existence would then say
    // nothing.
    const struct {
        const char* name;
        std::string arguments;
        std::string output; // the file that must not come to exist, or is written
        int status;
        std::string why;     // on standard error, behind the banner
        std::string console; // behind the banner
        long size;           // of the output, -1 when it must not exist
    } cases[] = {
        {"no arguments", "", "", 255, "", usage, -1},
        {"only the script", s, folder + "/s.bgl", 255, "", usage, -1},
        {"a missing script", "'" + folder + "/none.txt' '" + folder + "/o.bgl'", folder + "/o.bgl",
         254, "can't open the script '" + folder + "/none.txt': No such file or directory",
         can_not_open(folder + "/none.txt"), -1},
        {"a folder as script", "'" + folder + "' '" + folder + "/o.bgl'", folder + "/o.bgl", 254,
         "can't open the script '" + folder + "': Is a directory", can_not_open(folder), -1},
        {"an empty script name", "'' '" + folder + "/o.bgl'", folder + "/o.bgl", 254,
         "can't open the script '': No such file or directory", can_not_open(""), -1},
        {"an output in a missing folder", s + "'" + folder + "/missing/o.bgl'",
         folder + "/missing/o.bgl", 253,
         "can't open the output '" + folder + "/missing/o.bgl': No such file or directory",
         can_not_open(folder + "/missing/o.bgl"), -1},
        {"a folder as output", s + "'" + folder + "'", "", 253,
         "can't open the output '" + folder + "': Is a directory", can_not_open(folder), -1},
        {"an empty output name", s + "''", "", 253,
         "can't open the output '': No such file or directory", can_not_open(""), -1},
        // The compiled file would replace the script.
        {"the script as output", s + "'" + folder + "/./s.txt'", "", 253,
         "the output '" + folder + "/./s.txt' is the script itself; it is left as it is",
         can_not_open(folder + "/./s.txt"), -1},
        {"arguments to spare", s + "'" + folder + "/written.bgl' extra -x", folder + "/written.bgl",
         0,
         "warning: 'extra' behind the paths is ignored\nVESKAR: warning: '-x' behind the paths is "
         "ignored",
         written, 274},
    };
    for (const auto& c : cases) {
        const RunResult run = run_veskar_args(c.arguments, c.output);
        EXPECT_EQ(run.status, c.status) << c.name;
        // The warnings in the table bring their own severity word and join two lines in one
        // string; the other texts are errors and get the word here.
        const std::string errors = c.why.empty() ? ""
                                   : c.why.starts_with("warning")
                                       ? "VESKAR: " + c.why + "\n"
                                       : "VESKAR: error: " + c.why + "\n";
        // Both streams go to one file, so this also fixes their order: banner, diagnostics, then
        // the rest.
        EXPECT_EQ(run.console, banner_lines() + errors + c.console) << c.name;
        if (!c.output.empty()) {
            EXPECT_EQ(run.output_exists, c.size >= 0) << c.name;
            if (c.size >= 0) {
                EXPECT_EQ(run.output.size(), static_cast<std::size_t>(c.size)) << c.name;
            }
        }
        // Checked after each case, so that a damaged script is reported under the case that did
        // it.
        EXPECT_EQ(read_file(folder + "/s.txt"), script) << c.name;
    }
}

// The old file is emptied when the output is opened: nothing of it may be left behind
// the new bytes, or after a fatal error.
TEST(CommandLine, ExistingOutputIsReplaced) {
    std::string runways;
    // More RUNWAY records than one section can hold, which leads to the fatal error below.
    for (int i = 0; i < 361; ++i)
        runways += "RUNWAY 1 47:27:29 8:33:11 432 137.5 3300 60 2 4 100 150 123 321 2 3.0 0 3.0\n";
    // Both old sizes are well above the 212 new bytes, so leftovers would show in the size.
    for (const std::size_t old_size : {std::size_t{5000}, std::size_t{3} << 20}) {
        const std::string folder = scratch_folder();
        const std::string arguments = "'" + folder + "/s.txt' '" + folder + "/o.bgl'";
        write_file(folder + "/s.txt", "");
        write_file(folder + "/o.bgl", std::string(old_size, 'x'));
        RunResult run = run_veskar_args(arguments, folder + "/o.bgl");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output.size(), 212u) << old_size;
        EXPECT_EQ(slice(run.output, 208, 4), trailer);

        write_file(folder + "/s.txt", runways);
        // The first run has shortened the file, so the old content is put back for the failing
        // one.
        write_file(folder + "/o.bgl", std::string(old_size, 'x'));
        run = run_veskar_args(arguments, folder + "/o.bgl");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(after_banner(run.console), fatal("Section too long"));
        // The output was opened before the error arose, so the file stays, but with nothing in it.
        EXPECT_TRUE(run.output_exists);
        EXPECT_EQ(run.output.size(), 0u) << old_size;
    }
}

TEST(CommandLine, AFullDiskIsAFailureNotASuccess) {
    // Opening /dev/full succeeds and each write to it fails for lack of space, so the error can
    // only show once bytes are written out.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string folder = scratch_folder();
    write_file(folder + "/s.txt", "VOR 40 47:30 90 1400 2 110.30 1 ABC LAKE_VIEW\n");
    // No output path is passed on, because reading /dev/full back would give zero bytes without
    // end.
    const RunResult run = run_veskar_args("'" + folder + "/s.txt' /dev/full", "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(after_banner(run.console),
              "NAV 110.300000 = 46\nFrequency range: 46 - 46 = 110.30 - 110.30\n" +
                  fatal("Can't write /dev/full"));
}

TEST(Lines, ErrorsNameTheLineAndPause) {
    const RunResult run = compile_script("! comment\n"
                                         "VOR 1 2\n"
                                         "\n"
                                         "vor 40 47:30 90 1400 2 118.00 1 ABC LAKE_VIEW\n"
                                         "SYNTH 9 1\n");
    // Errors in script lines leave the status at 0; only the console text tells of them.
    EXPECT_EQ(run.status, 0);
    // Comments and empty lines count, so the VOR errors are at 2 and 4. 118.00 is channel 200, one
    // above the highest, and its trace line is printed before the range is checked.
    EXPECT_EQ(after_banner(run.console),
              error_at(2, "VOR needs 9 parameters") + "NAV 118.000000 = 200\n" +
                  error_at(4, "Frequency out of range") +
                  error_at(5, "Synth section number must be 1..6") + "DONE\n");
    // The size of an empty script's output: none of the rejected lines left a byte.
    EXPECT_EQ(run.output.size(), 212u);
}

TEST(Lines, UnknownKeywordStopsTheReadingButTheFileIsWritten) {
    const RunResult run = compile_script("OM 47:30 90 1400\n"
                                         "  Runway_X 1 2 3\n"
                                         "OM 47:30 90 1400\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(after_banner(run.console), error_at(2, "Unknown command: Runway_X") + "DONE\n");
    // One prefix and one 11-byte record: the OM behind the unknown keyword was not read.
    ASSERT_EQ(run.output.size(), 208u + 10 + 11 + 1 + 4);
}

TEST(Lines, ParameterCountsAreExact) {
    const RunResult run =
        compile_script("OM 47:30 90\n"
                       "om 47:30 90 1400 5\n"
                       "OM 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\n"
                       "Om 47:30 90 1400 ! a comment\n");
    // The messages repeat the keyword as typed, "om" included. A line with 25 parameters gets the
    // same message as one with 2.
    EXPECT_EQ(after_banner(run.console), error_at(1, "OM needs 3 parameters") +
                                             error_at(2, "om needs 3 parameters") +
                                             error_at(3, "OM needs 3 parameters") + "DONE\n");
    // Only the fourth line counts: 208 + 10 + 11 + 1 + 4. The words of its comment are not taken
    // for parameters.
    EXPECT_EQ(run.output.size(), 234u);
}

TEST(Lines, LongLinesAreReadInPiecesThatCountAsLines) {
    // 3 + 252 = 255 characters, a full piece, so the line feed is left over for a piece of its
    // own.
    const std::string exact = "VOR" + std::string(252, ' ');
    // 16 + 250 = 266 characters stand before XYZ. The first piece of 255 is a valid OM line; the
    // second has 11 blanks and then XYZ, which is read as a keyword. That unknown keyword ends the
    // reading, so the last VOR is not reported.
    const std::string long_line = "OM 47:30 90 1400" + std::string(250, ' ') + "XYZ 1\n";
    const RunResult run = compile_script(exact + "\n" + long_line + "VOR\n");
    // line 1 is 255 characters, line 2 its lone line feed; the long line gives lines 3 and 4
    EXPECT_EQ(after_banner(run.console), error_at(1, "VOR needs 9 parameters") +
                                             error_at(4, "Unknown command: XYZ") + "DONE\n");
}

TEST(Lines, CrLfScriptsGiveTheSameBytes) {
    const std::string script = "LOC_AREA NORTH_HOLLAND\nVOR 40 47:30 90 1400 2 110.30 1 ABC "
                               "LAKE_VIEW\nATIS 30 47:30 90 126.85 1 2 3 4 CLEAR_%W\n";
    std::string crlf;
    for (char c : script)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const RunResult lf = compile_script(script);
    // The VOR and LOC_AREA lines end in a name, so a carriage return that was not dropped would
    // show up in the output bytes.
    const RunResult dos = compile_script(crlf);
    EXPECT_EQ(lf.status, 0);
    EXPECT_EQ(after_banner(lf.console),
              "NAV 110.300000 = 46\nFrequency range: 46 - 46 = 110.30 - 110.30\nDONE\n");
    EXPECT_EQ(dos.console, lf.console);
    EXPECT_EQ(dos.output, lf.output);
}

TEST(Lines, EndOfFileByteEndsTheScript) {
    // The hexadecimal escape ends at 1A because O is no hexadecimal digit. The second OM has no
    // line feed before the byte 1A and must still count.
    const RunResult run = compile_script("OM 47:30 90 1400\nOM 47:30 90 1400\x1AOM 1 2 3\nVOR\n");
    EXPECT_EQ(run.console, banner_lines() + "DONE\n");
    // Two records of 11 bytes; the OM behind the byte 1A would have made a third and the VOR a
    // report.
    EXPECT_EQ(run.output.size(), 208u + 10 + 22 + 1 + 4);
}

TEST(Lines, LineNumbersBeyondSixteenBits) {
    std::string script(70000, '\n');
    script += "VOR 1\n";
    const RunResult run = compile_script(script);
    EXPECT_EQ(after_banner(run.console), error_at(70001, "VOR needs 9 parameters") + "DONE\n");
}

TEST(Lines, LongMessagesAreCutAt79Characters) {
    // 200 characters still fit one piece of a line. "Unknown command: " takes 17 of the 79, so 62
    // letters of the keyword remain.
    const std::string keyword(200, 'Q');
    const RunResult run = compile_script(keyword + "\n");
    const std::string message = ("Unknown command: " + keyword).substr(0, 79);
    EXPECT_EQ(after_banner(run.console), error_at(1, message) + "DONE\n");
}

// What each pause takes from standard input cannot be seen from here; what can is that
// answers waiting, fewer answers than pauses, or none at all change nothing, and that no
// pause waits once standard input is at its end.
TEST(Lines, PausesGoOnWhateverStandardInputHolds) {
    std::string script, console;
    for (int line = 1; line <= 50; ++line) {
        script += "VOR 1\n";
        console += error_at(line, "VOR needs 9 parameters");
    }
    // For 50 pauses: no input at all, a single line, and 60 line feeds, more than are needed.
    for (const std::string& answers : {std::string(), std::string("ab\n"), std::string(60, '\n')}) {
        const RunResult run = compile_script(script, answers);
        EXPECT_EQ(run.status, 0) << answers.size();
        EXPECT_EQ(after_banner(run.console), console + "DONE\n") << answers.size();
        EXPECT_EQ(run.output.size(), 212u) << answers.size();
    }
}

} // namespace

namespace {

// Every example compiles without a single report.
TEST(Examples, CompileCleanly) {
    int examples = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VESKAR_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() != ".vsk") continue;
        ++examples;
        const std::string folder = scratch_folder();
        const std::string output = folder + "/example.bgl";
        // The console text goes to a second scratch folder, which run_veskar_args makes for
        // itself.
        const RunResult run =
            run_veskar_args("'" + entry.path().string() + "' '" + output + "'", output);
        EXPECT_EQ(run.status, 0) << entry.path();
        // Script reports begin with "VESKAR : ", with a blank before the colon, which neither the
        // banner nor the warnings have.
        EXPECT_EQ(run.console.find("VESKAR : "), std::string::npos) << run.console;
        EXPECT_TRUE(run.console.ends_with("DONE\n")) << run.console;
        // 212 bytes is the size without any section. As an ASSERT it also guards the reads below,
        // which need a long enough file.
        ASSERT_GT(run.output.size(), 212u);
        EXPECT_EQ(slice(run.output, run.output.size() - 4, 4), hex_bytes("3B 70 BB EF"));
        // An offset of 0 at 18 means no NAV section, so each example needs at least one station
        // with a channel.
        EXPECT_NE(le32(run.output, 18), 0u) << "no NAV part";
    }
    // Without this, a folder with no .vsk file would let the test pass with nothing compiled.
    EXPECT_GE(examples, 1);
}

} // namespace
