// The checks of -W, run as a user runs them: each likely mistake in a line or two of
// script, and the exact warning that standard error shows for it.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Line n (from 1) of a script, without its line feed.
std::string line_of(const std::string& script, int n) {
    std::size_t start = 0;
    for (int k = 1; k < n; ++k)
        start = script.find('\n', start) + 1;
    return script.substr(start, script.find('\n', start) - start);
}

// A warning as it is printed: the place, the message and its option, then the line
// as written and a caret under the column, with a tilde under the rest of the token.
// The line is shown as a terminal takes it: a control byte as \xNN (four columns under
// it), a UTF-8 character as it is (one column, whatever its bytes). The scripts here
// hold well-formed UTF-8, or a byte above 0x7F behind ASCII as Windows-1252 writes it,
// which is shown as \xNN too.
std::string warning_at(const std::string& script, int line, int column, const std::string& kind,
                       const std::string& message) {
    const std::string source = line_of(script, line);
    std::string shown;
    std::string marks;
    const auto at = static_cast<std::size_t>(column - 1);
    bool in_token = true;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const auto byte = static_cast<unsigned char>(source[i]);
        const bool lone = byte >= 0x80 && byte < 0xC0 &&
                          (i == 0 || static_cast<unsigned char>(source[i - 1]) < 0x80);
        const bool control = (byte < 0x20 && byte != '\t') || byte == 0x7F || lone;
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += control ? std::string(escaped) : std::string(1, source[i]);
        if (byte >= 0x80 && byte < 0xC0 && !lone) continue; // a UTF-8 continuation byte
        const std::size_t width = control ? 4 : 1;
        if (i > at && (byte == ' ' || byte == '\t' || byte == '!')) in_token = false;
        if (i < at)
            marks.append(width, ' ');
        else if (i == at)
            marks.append("^").append(width - 1, '~');
        else if (in_token)
            marks.append(width, '~');
    }
    return "script.vsk:" + std::to_string(line) + ":" + std::to_string(column) +
           ": warning: " + message + " [-W" + kind + "]\n" + shown + "\n" + marks + "\n";
}

struct WarningCase {
    std::string script;
    int line;
    int column;
    const char* kind;
    const char* message;
};

// One mistake each; the other parameters are those of egll.vsk.
const WarningCase warning_cases[] = {
    // unread
    {"VOR 40 N51:28 -0:27:59 24 0 113.60 1 LON LONDON\n", 1, 8, "unread",
     "latitude \"N51:28\" is read as 0: the text from \"N\" on is not read; write 51:28 (south "
     "latitudes are negative)"},
    {"VOR 40 51:28 0:27:59W 24 0 113.60 1 LON LONDON\n", 1, 21, "unread",
     "longitude \"0:27:59W\" is read as 0:27:59: the \"W\" is not read; write -0:27:59 (west "
     "longitudes are negative)"},
    {"VOR 40 51:28 W0:27:59 24 0 113.60 1 LON LONDON\n", 1, 14, "unread",
     "longitude \"W0:27:59\" is read as 0: the text from \"W\" on is not read; write -0:27:59 "
     "(west longitudes are negative)"},
    {"VOR 40 51:28 -0:27:59 24 0 115,80 1 LON LONDON\n", 1, 31, "unread",
     "frequency \"115,80\" is read as 115: \",\" is not a decimal point; write 115.80"},
    {"OM 51:28:39x -0:27:41 24\n", 1, 12, "unread",
     "latitude \"51:28:39x\" is read as 51:28:39: the text from \"x\" on is not read"},
    {"RUNWAY 100 51:28:39 -0:27:41 24 89.67 12802 164 FF 10R 0 0 000 000 2 3.0 2 3.0\n", 1, 54,
     "unread",
     "runway number \"10R\" is read as 10: the \"R\" is not read; write 138 (10 + 128 for R)"},
    {"RUNWAY 100 51:28:39 -0:27:41 24.5 89.67 12802 164 FF 73 0 0 000 000 2 3.0 2 3.0\n", 1, 32,
     "unread",
     "elevation \"24.5\" is read as 24: the text from \".\" on is not read; the field holds a "
     "whole number"},
    {"RUNWAY 100 51:28:39 -0:27:41 24 89.67 12802 164 FF 73 0 0 0A0 000 2 3.0 2 3.0\n", 1, 60,
     "unread", "light digits \"0A0\" are read as 000: \"A\" is not a digit"},
    {"LOC_AIRPORT 51:28:39 -0:27:41 25.3m 269.7 1850 0950 270 1030 270 LONDON_HEATHROW\n", 1, 35,
     "unread", "altitude \"25.3m\" is read as 25.3: the text from \"m\" on is not read"},
    {"NDB 23 51:31:05 -0:40:43 40 421.05 BUR BURNHAM\n", 1, 34, "unread",
     "frequency \"421.05\" is read as 421.0: the text from \"5\" on is not read; an NDB frequency "
     "has one decimal"},
    {"ATIS 40 51:28:39 -0:27:41 128.075 0 0 0 0 INFORMATION_ALPHA\n", 1, 33, "unread",
     "frequency \"128.075\" is read as 128.07: the text from \"5\" on is not read"},
    {"OM 51:28:39 -0:27:41 high\n", 1, 22, "unread",
     "elevation \"high\" is read as 0: it does not begin with a number"},
    // range
    {"VOR 40 95 0 24 0 113.60 1 LON LONDON\n", 1, 8, "range",
     "latitude 95 is beyond 90 degrees: latitudes run from -90 to 90"},
    {"ATIS 40 51:28:39 200 128.07 0 0 0 0 INFORMATION_ALPHA\n", 1, 18, "range",
     "longitude 200 is beyond 180 degrees: longitudes run from -180 to 180"},
    {"LAT_RANGE 52:00 51:00\n", 1, 11, "range",
     "LAT_RANGE south limit 52:00 is north of its north limit 51:00: the south limit comes "
     "first"},
    {"SCENERY 1 51:00 52:00 0:15 -1:15\n", 1, 11, "range",
     "SCENERY north bound 51:00 is south of its south bound 52:00: the north bound comes first"},

    // truncated
    {"VOR 40 51:29:13 -0:27:59 24 0 113.60 1 LON LONDON_HEATHROW_INTERNATIONAL\n", 1, 68,
     "truncated",
     "name \"LONDON_HEATHROW_INTERNATIONAL\" is cut to 24 characters: "
     "\"LONDON_HEATHROW_INTERNAT\""},
    {"NDB 23 51:31:05 -0:40:43 40 421.0 BURNHAM BURNHAM\n", 1, 40, "truncated",
     "identifier \"BURNHAM\" is cut to 5 characters: \"BURNH\""},
    {"LOC_AREA UNITED_KINGDOM_OF_GREAT_BRITAIN\n", 1, 30, "truncated",
     "name \"UNITED_KINGDOM_OF_GREAT_BRITAIN\" is cut to 20 characters: \"UNITED_KINGDOM_OF_GR\""},
    {"LOC_AIRPORT 51:28:39 -0:27:41 25.3 269.7 1850 0950 270 1030 270 LONDON!HEATHROW\n", 1, 71,
     "truncated",
     "name \"LONDON\" ends at the \"!\", which starts a comment: the rest of the line is not "
     "read"},
    {"ATIS 40 51:28:39 -0:27:41 128.07 0 0 0 0 RUNWAY_27L!_WIND_CALM\n", 1, 52, "truncated",
     "message \"RUNWAY_27L\" ends at the \"!\", which starts a comment: the rest of the line is "
     "not read"},
    {"VOR 300 51:29:13 -0:27:59 24 0 113.60 1 LON LONDON\n", 1, 5, "truncated",
     "range 300 does not fit its 8-bit field (0 to 255): it is stored as 44"},
    {"RUNWAY 100 51:28:39 -0:27:41 24 89.67 40000 164 FF 73 0 0 000 000 2 3.0 2 3.0\n", 1, 39,
     "truncated",
     "length 40000 does not fit its 16-bit field (-32768 to 32767): it is stored as -25536"},
    {"OM 51:28:39 -0:27:41 99999999999\n", 1, 22, "truncated",
     "elevation 99999999999 does not fit its 16-bit field (-32768 to 32767): it is stored as "
     "-6145"},
    {"SYNTH 1 7\nBLOCK 100 1F 2 ABCD 70000\n", 2, 21, "truncated",
     "altitude 70000 does not fit its 16-bit field (-32768 to 65535): it is stored as 4464"},
    {"SYNTH 1 7\nBLOCK 100 1F 2 ABCD -40000\n", 2, 21, "truncated",
     "altitude -40000 does not fit its 16-bit field (-32768 to 65535): it is stored as 25536"},
    {"SCENERY 12345 52:00 51:00 0:15 -1:15\n", 1, 9, "truncated",
     "world-set number 12345 does not fit its 16-bit field (0 to FFFF): it is stored as 2345"},
    {"SYNTH 65537 7\nBLOCK 100 1F 2 ABCD 20\n", 1, 7, "truncated",
     "section number 65537 does not fit its 16-bit field (-32768 to 32767): it is stored as 1"},
    {"ATIS 600 51:28:39 -0:27:41 128.07 0 0 0 0 INFORMATION_ALPHA\n", 1, 6, "truncated",
     "parameter 1 600 does not fit its 8-bit field once halved (-257 to 511): it is stored as "
     "44"},
    {"ATIS -258 51:28:39 -0:27:41 128.07 0 0 0 0 INFORMATION_ALPHA\n", 1, 6, "truncated",
     "parameter 1 -258 does not fit its 8-bit field once halved (-257 to 511): it is stored as "
     "127"},
    {"ILS 23 51:27:53 -0:26:15 23 0 109.50 192 ILL HEATHROW_27L 269.72 35\n", 1, 66, "truncated",
     "glide slope 35 does not fit its 16-bit field (-32768 to 65535): 131072 times its sine is "
     "75179, stored as 9643"},
    {"ILS 23 51:27:53 -0:26:15 23 0 109.50 192 ILL HEATHROW_27L 269.72 -20\n", 1, 66, "truncated",
     "glide slope -20 does not fit its 16-bit field (-32768 to 65535): 131072 times its sine is "
     "-44829, stored as 20707"},
    {"ILS 23 51:27:53 -0:26:15 23 0 109.50 192 ILL HEATHROW_27L 269.72 1e400\n", 1, 66, "truncated",
     "glide slope 1e400 is no angle that has a sine: it is stored as 0"},
    {"LOC_AIRPORT 51:28:39 -0:27:41 2.53e7 269.7 1850 0950 270 1030 270 LONDON_HEATHROW\n", 1, 31,
     "truncated",
     "altitude 2.53e7 does not fit its 32-bit field of 1/256 m (-8388608 to 8388607.99609375): "
     "it is stored as -8254432"},

    // frequency
    {"VOR 40 51:29:13 -0:27:59 24 0 109.50 1 LON LONDON\n", 1, 31, "frequency",
     "VOR frequency 109.50 is a localizer channel: below 112.00 MHz, VORs have even tenths and "
     "localizers odd tenths"},
    {"ILS 23 51:27:53 -0:26:15 23 0 113.60 192 ILL HEATHROW_27L 269.72 3.0\n", 1, 31, "frequency",
     "ILS frequency 113.60 is a VOR channel: localizers are on 108.10 to 111.95 MHz with odd "
     "tenths"},
    {"ILS 23 51:27:53 -0:26:15 23 0 109.40 192 ILL HEATHROW_27L 269.72 3.0\n", 1, 31, "frequency",
     "ILS frequency 109.40 is a VOR channel: localizers are on 108.10 to 111.95 MHz with odd "
     "tenths"},
    {"VOR 40 51:29:13 -0:27:59 24 0 113.62 1 LON LONDON\n", 1, 31, "frequency",
     "frequency 113.62 is off the 0.05 MHz grid: it is filed on the channel of 113.60"},
    {"NDB 23 51:31:05 -0:40:43 40 3790 BUR BURNHAM\n", 1, 29, "frequency",
     "NDB frequency 3790 kHz is outside the NDB band (190 to 1750 kHz)"},
    {"NDB 23 51:31:05 -0:40:43 40 42.1 BUR BURNHAM\n", 1, 29, "frequency",
     "NDB frequency 42.1 kHz is outside the NDB band (190 to 1750 kHz)"},
    // Numbers of any length, and the forms whose stored digits are no frequency of the band.
    {"NDB 25 51:30 -0:30 80 3955555555555555559 LHR HEATHROW\n", 1, 23, "frequency",
     "NDB frequency 3955555555555555559 kHz is outside the NDB band (190 to 1750 kHz)"},
    {"NDB 25 51:30 -0:30 80 9223372036854775807.5 LHR HEATHROW\n", 1, 23, "frequency",
     "NDB frequency 9223372036854775807.5 kHz is outside the NDB band (190 to 1750 kHz)"},
    {"NDB 25 51:30 -0:30 80 "
     "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000344."
     "5 LHR HEATHROW\n",
     1, 23, "frequency",
     "NDB frequency "
     "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000344."
     "5 kHz is outside the NDB band (190 to 1750 kHz)"},
    {"NDB 25 51:30 -0:30 80 00017501 LHR HEATHROW\n", 1, 23, "frequency",
     "NDB frequency 00017501 kHz is outside the NDB band (190 to 1750 kHz)"},
    {"NDB 25 51:30 -0:30 80 1750.1 LHR HEATHROW\n", 1, 23, "frequency",
     "NDB frequency 1750.1 kHz is outside the NDB band (190 to 1750 kHz)"},
    {"NDB 25 51:30 -0:30 80 -344.5 LHR HEATHROW\n", 1, 23, "frequency",
     "NDB frequency -344.5 kHz is outside the NDB band (190 to 1750 kHz)"},
    {"NDB 25 51:30 -0:30 80 3A5.0 LHR HEATHROW\n", 1, 23, "frequency",
     "NDB frequency 3A5.0 kHz is outside the NDB band (190 to 1750 kHz)"},
    {"LOC_AIRPORT 51:28:39 -0:27:41 25.3 269.7 118.50 0950 270 1030 270 LONDON_HEATHROW\n", 1, 42,
     "frequency",
     "COM frequency \"118.50\" is read as 0118: the field takes the four digits after the "
     "leading 1 (1850 for 118.50 MHz)"},
    {"LOC_AIRPORT 51:28:39 -0:27:41 25.3 269.7 1850 0950 270 110.3 270 LONDON_HEATHROW\n", 1, 56,
     "frequency",
     "NAV frequency \"110.3\" is read as 0110: the field takes the four digits after the "
     "leading 1 (1030 for 110.3 MHz)"},
    {"ATIS 40 51:28:39 -0:27:41 28.07 0 0 0 0 INFORMATION_ALPHA\n", 1, 27, "frequency",
     "frequency \"28.07\" is not written 1DD.DD: it is stored as 180.70 MHz"},

    // Numbers of any length, signed and with exponents, in the checks' arithmetic
    {"VOR 40 51:29:13 -0:27:59 24 0 1.1362e2 1 LON LONDON\n", 1, 31, "frequency",
     "frequency 1.1362e2 is off the 0.05 MHz grid: it is filed on the channel of 113.60"},
    {"LOC_AIRPORT 51:28:39 -0:27:41 1e400 269.7 1850 0950 270 1030 270 LONDON_HEATHROW\n", 1, 31,
     "truncated",
     "altitude 1e400 does not fit its 32-bit field of 1/256 m (-8388608 to 8388607.99609375): "
     "it is stored as 0"},
    {"LOC_AIRPORT 51:28:39 -0:27:41 -8.4D6 269.7 1850 0950 270 1030 270 LONDON_HEATHROW\n", 1, 31,
     "truncated",
     "altitude -8.4D6 does not fit its 32-bit field of 1/256 m (-8388608 to 8388607.99609375): "
     "it is stored as 8377216"},
    {"ILS 23 51:27:53 -0:26:15 23 0 109.50 192 ILL HEATHROW_27L 269.72 3.1e1\n", 1, 66, "truncated",
     "glide slope 3.1e1 does not fit its 16-bit field (-32768 to 65535): 131072 times its sine is "
     "67507, stored as 1971"},
    {"OM 9.5e1 -0:27:41 24\n", 1, 4, "range",
     "latitude 9.5e1 is beyond 90 degrees: latitudes run from -90 to 90"},
    {"OM 51:28:39 -1e400 24\n", 1, 13, "range",
     "longitude -1e400 is beyond 180 degrees: longitudes run from -180 to 180"},
    {"OM 51:28:39 -0:27:41 -99999999999999999999999999999999999999999\n", 1, 22, "truncated",
     "elevation -99999999999999999999999999999999999999999 does not fit its 16-bit field (-32768 "
     "to 32767): it is stored as 1"},

    // encoding
    {"LOC_AREA UNITED\xC2\xA0KINGDOM\n", 1, 16, "encoding",
     "byte 0xC2 at column 16 is not ASCII: C2 A0 is a no-break space, which does not separate "
     "parameters"},
    {"LOC_AREA UNITED\xA0KINGDOM\n", 1, 16, "encoding",
     "byte 0xA0 at column 16 is not ASCII: A0 is a no-break space in Windows-1252, which does "
     "not separate parameters"},
    // A0 behind the lead byte of another character is that character's own.
    {"LOC_AREA \xE2\x80\xA0"
     "DAGGER\n",
     1, 10, "encoding", "byte 0xE2 at column 10 is not ASCII"},
    {"LOC_AREA MALM\xC3\x96 ! Malm\xC3\xB6 in the comment is not looked at\n", 1, 14, "encoding",
     "byte 0xC3 at column 14 is not ASCII"},
    {"LOC_AREA ONE\x01TWO\n", 1, 13, "encoding", "byte 0x01 at column 13 is a control character"},
    // The last bytes of a line, behind the words looked at whole.
    {"LOC_AREA ABCDEFG\x01\n", 1, 17, "encoding", "byte 0x01 at column 17 is a control character"},
    {"LOC_AREA ABC\x7F\n", 1, 13, "encoding", "byte 0x7F at column 13 is a control character"},

    // unused, at the line of the directive that has no effect
    {"SCENERY 1 53:00 51:00 0:15 -1:15\nSCENERY 1 52:00 51:00 0:15 -1:15\n", 2, 1, "unused",
     "SCENERY is given again: the last SCENERY line counts, so the one on line 1 has no effect"},
    {"LAT_RANGE 51:00 52:00\n! the band again\nlat_range 51:00 53:00\n", 3, 1, "unused",
     "LAT_RANGE is given again: the last LAT_RANGE line counts, so the one on line 1 has no "
     "effect"},
};

// The checks of each line alone: the scripts here are a line or two, with no SCENERY
// or LAT_RANGE around their records, which the checks of the whole scenery would tell.
constexpr const char* line_checks = "--check -W -Wno-bounds -Wno-approach -Wno-radio -Wno-runway";

TEST(Checks, EachMistakeGivesItsWarning) {
    for (const WarningCase& c : warning_cases) {
        const RunResult run = run_script_with(line_checks, c.script, false);
        EXPECT_EQ(run.errors, warning_at(c.script, c.line, c.column, c.kind, c.message))
            << c.script;
        EXPECT_EQ(run.status, 0) << c.script;
        EXPECT_EQ(run.console, "") << c.script;
    }
}

TEST(Checks, NoNameSilencesThatKind) {
    for (const WarningCase& c : warning_cases) {
        const RunResult run =
            run_script_with(std::string(line_checks) + " -Wno-" + c.kind, c.script, false);
        EXPECT_EQ(run.errors, "") << c.script;
    }
}

// A token gets the first of its findings; with that kind silenced, the next one speaks.
// The latitude read as 0 lies outside the bounds, which the end of the script tells.
TEST(Checks, OneTokenGivesOneWarning) {
    const std::string script = "SCENERY 1 52:00 51:00 0:15 -1:15\n"
                               "LAT_RANGE 0 52\n"
                               "OM N51:28 -0:27:41 24\n";
    EXPECT_EQ(run_script_with(line_checks, script, false).errors,
              warning_at(script, 3, 4, "unread",
                         "latitude \"N51:28\" is read as 0: the text from \"N\" on is not read; "
                         "write 51:28 (south latitudes are negative)"));
    EXPECT_EQ(run_script_with("--check -W -Wno-unread", script, false).errors,
              "script.vsk:1:1: warning: 1 of the 1 positioned record lies outside the SCENERY box "
              "(51 to 52, -1.25 to 0.25): OM at line 3:1; the simulator loads the scenery only "
              "inside its box; mend the positions, or take the records in with SCENERY 1 0.5 "
              "-0.5 0.04 -0.97 [-Wbounds]\n");
}

// The runway letter's value is added to the number in front of it, which may be as long
// as a line allows; the number's fit in its byte is the next finding.
TEST(Checks, RunwayLetterBehindANumberOfAnyLength) {
    const struct {
        const char* number;
        const char* unread;
        const char* truncated;
    } cases[] = {
        {"2147483647R",
         "runway number \"2147483647R\" is read as 2147483647: the \"R\" is not read; write "
         "2147483775 (2147483647 + 128 for R)",
         "runway number 2147483647 does not fit its 8-bit field (0 to 255): it is stored as 255"},
        {"-9223372036854775809C",
         "runway number \"-9223372036854775809C\" is read as -9223372036854775809: the \"C\" is "
         "not read; add 192 for C",
         "runway number -9223372036854775809 does not fit its 8-bit field (0 to 255): it is stored "
         "as 255"},
    };
    for (const auto& c : cases) {
        const std::string script =
            std::string("RUNWAY 100 51:28:39 -0:27:41 24 89.67 12802 164 FF ") + c.number +
            " 0 0 000 000 2 3.0 2 3.0\n";
        const int column = 52;
        const int letter = column + static_cast<int>(std::strlen(c.number)) - 1;
        EXPECT_EQ(run_script_with(line_checks, script, false).errors,
                  warning_at(script, 1, letter, "unread", c.unread));
        EXPECT_EQ(run_script_with(std::string(line_checks) + " -Wno-unread", script, false).errors,
                  warning_at(script, 1, column, "truncated", c.truncated));
    }
}

// A SYNTH's entry is known to be empty only at the next SYNTH or at the end of the
// script; the warning names the SYNTH line, whose text is gone by then.
TEST(Checks, SynthWithoutBlockIsPlacedAtItsLine) {
    const struct {
        const char* script;
        std::string errors;
    } cases[] = {
        {"SYNTH 1 7\nSYNTH 2 3\nBLOCK 1 0 0 0 1\n",
         "script.vsk:1:1: warning: SYNTH has no BLOCK after it: its entry holds no blocks "
         "[-Wunused]\n"},
        {"SYNTH 1 7\nBLOCK 1 0 0 0 1\n  synth 2 3\n",
         "script.vsk:3:3: warning: SYNTH has no BLOCK after it: its entry holds no blocks "
         "[-Wunused]\n"},
        {"SYNTH 1 7\n", "script.vsk:1:1: warning: SYNTH has no BLOCK after it: its entry holds "
                        "no blocks [-Wunused]\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = run_script_with("--check -W", c.script, false);
        EXPECT_EQ(run.errors, c.errors) << c.script;
    }
    // A refused SYNTH opens no entry: the BLOCK behind it belongs to the SYNTH before.
    const RunResult refused =
        run_script_with("--check -W", "SYNTH 1 7\nSYNTH 7 3\nBLOCK 1 0 0 0 1\n", false);
    EXPECT_NE(refused.errors.find("error: "), std::string::npos);
    EXPECT_EQ(refused.errors.find("warning: "), std::string::npos) << refused.errors;
}

// One token, one warning: a degree sign is both a byte outside ASCII and the end of
// what the coordinate reads, and each kind says its own part; in UTF-8 and in
// Windows-1252 alike.
TEST(Checks, ALineCanHoldWarningsOfSeveralKinds) {
    const struct {
        std::string degree_sign;
        std::string shown; // in a message
        std::string first; // its first byte
        std::string what;
    } cases[] = {
        {"\xC2\xB0", "\xC2\xB0", "C2", "C2 B0 is a degree sign"},
        {"\xB0", "\\xB0", "B0", "B0 is a degree sign in Windows-1252"},
    };
    for (const auto& c : cases) {
        const std::string script = "OM 51" + c.degree_sign + "28 -0:27:41 24\n";
        const RunResult run = run_script_with("-W -Wno-bounds -Wno-approach", script);
        EXPECT_EQ(run.errors,
                  warning_at(script, 1, 6, "encoding",
                             "byte 0x" + c.first + " at column 6 is not ASCII: " + c.what +
                                 ", which is not read; write \":\" between degrees and minutes") +
                      warning_at(script, 1, 6, "unread",
                                 "latitude \"51" + c.shown +
                                     "28\" is read as 51: the text from byte 0x" + c.first +
                                     " on is not read"));
    }
}

// Values at the very edge of what is right, and the forms that look odd but are read
// as meant.
TEST(Checks, CorrectScriptsGiveNoWarning) {
    const char* scripts[] = {
        // unread: every character read; "'" for ":", an exponent letter without digits
        "VOR 40 51'29'13 -0:27:59 24 -2.5 113.60 1 LON LONDON\n"
        "OM 47:30E +8:33:11 -12\n",
        // range and bounds: on the bounds, and a scenery across the 180th meridian
        "SCENERY 1 52:00 51:00 0:15 -1:15\nOM 52:00 -1:15 24\nMM 51:00 0:15 24\n"
        "LAT_RANGE 51 52\n",
        "SCENERY 1 -16:00 -19:00 -179:00 178:00\nNDB 23 -17:45 179:30 6 344.5 NN NADI\n"
        "NDB 23 -17:45 -179:30 6 344.5 NN NADI\nLAT_RANGE -90 90\n",
        // truncated: texts of their field's width, integers at the ends of their range
        "VOR 255 51:29:13 -0:27:59 -32768 0 113.60 255 ABCDE ABCDEFGHIJKLMNOPQRSTUVWX\n"
        "LOC_AREA ABCDEFGHIJKLMNOPQRST\n"
        "LOC_AIRPORT 51:28:39 -0:27:41 25.3 269.7 1850 0950 -1 1030 65535 "
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD\n"
        "SYNTH 6 -32768\nBLOCK 65535 FF -80 FFFF -32768\nBLOCK -32768 0 0 0 65535\n"
        "SYNTH 3 100\nBLOCK 7 01 02 0304 150\n"
        "LOC_AIRPORT 51:28:39 -0:27:41 8388607.99 0 1850 0950 0 1030 0 A\n"
        "LOC_AIRPORT 51:28:39 -0:27:41 -8388608.003 0 1850 0950 0 1030 0 A\n"
        "ILS 23 51:27:53 -0:26:15 23 0 109.50 192 I I 269.72 30\n"
        "ILS 23 51:27:53 -0:26:15 23 0 109.50 192 I I 269.72 -14.4\n"
        "ILS 23 51:27:53 -0:26:15 23 0 1.095e2 192 I I 269.72 3e0\n"
        "LOC_AIRPORT 51:28:39 -0:27:41 2.53D1 0 1850 0950 0 1030 0 A\n"
        "ATIS 511 51:28:39 -0:27:41 128.07 255 -128 0 0 CALM ! the comment after a blank\n",
        // frequency: the ends of each band and grid
        "VOR 40 51:29:13 -0:27:59 24 0 108.00 1 A A\nVOR 40 51:29:13 -0:27:59 24 0 108.05 1 A A\n"
        "VOR 40 51:29:13 -0:27:59 24 0 111.85 1 A A\nVOR 40 51:29:13 -0:27:59 24 0 117.95 1 A A\n"
        "ILS 23 51:27:53 -0:26:15 23 0 108.10 192 I I 269.72 3.0\n"
        "ILS 23 51:27:53 -0:26:15 23 0 111.95 192 I I 269.72 3.0\n"
        "NDB 23 51:31:05 -0:40:43 40 190 BUR BURNHAM\nNDB 23 51:31:05 -0:40:43 40 1750.0 BUR B\n"
        "NDB 23 51:31:05 -0:40:43 40 0000000000000000000000000000344.5 BUR B\n"
        "NDB 23 51:31:05 -0:40:43 40 +344.5 BUR B\nNDB 23 51:31:05 -0:40:43 40 0x344.5 BUR B\n"
        "ATIS 40 51:28:39 -0:27:41 136.97 0 0 0 0 A\nATIS 40 51:28:39 -0:27:41 118 0 0 0 0 A\n",
        // encoding: tabs, and any byte at all in a comment
        "LOC_AREA\tUNITED_KINGDOM\t! Gro\xC3\x9F"
        "britannien\n",
        "LOC_AREA\t UK\n", // a blank right behind a tab, near the end of the line
        // unused: every SYNTH with its blocks
        "SYNTH 1 7\nBLOCK 1 0 0 0 1\nSYNTH 2 3\nBLOCK 1 0 0 0 1\nSYNTH 1 9\nBLOCK 1 0 0 0 1\n",
    };
    for (const char* script : scripts) {
        const RunResult run = run_script_with(line_checks, script, false);
        EXPECT_EQ(run.errors, "") << script;
        EXPECT_EQ(run.status, 0) << script;
    }
}

// A BLOCK's altitude is 16 bits wide and stored either way round: a valid script must
// pass --strict -W -Werror and be compiled exactly as without the checks.
TEST(Checks, StrictRunOfAValidScriptWritesItsFile) {
    const std::string script = "SYNTH 3 100\nBLOCK 7 01 02 0304 150\n";
    const RunResult plain = run_script_with("", script);
    const RunResult strict = run_script_with("--strict -W -Werror", script);
    EXPECT_EQ(strict.errors, "");
    EXPECT_EQ(strict.status, 0);
    ASSERT_TRUE(strict.output_exists);
    EXPECT_EQ(strict.output, plain.output);
}

TEST(Checks, ExamplesGiveNoWarning) {
    int examples = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VESKAR_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() != ".vsk") continue;
        const RunResult run = run_script_with("-W", read_file(entry.path().string()));
        EXPECT_EQ(run.errors, "") << entry.path();
        EXPECT_EQ(run.status, 0) << entry.path();
        ++examples;
    }
    EXPECT_GE(examples, 2);
}

// The checks only read: a script full of mistakes compiles to the same bytes, with the
// same console text, whether they speak or not.
TEST(Checks, NeverChangeWhatIsCompiled) {
    std::string script;
    for (const WarningCase& c : warning_cases)
        script += c.script;
    const RunResult plain = run_script_with("", script);
    const RunResult checked = run_script_with("-W", script);
    ASSERT_TRUE(plain.output_exists);
    EXPECT_EQ(checked.output, plain.output);
    EXPECT_EQ(checked.console, plain.console);
    EXPECT_NE(checked.errors.find("[-Wunused]"), std::string::npos);
}

} // namespace

namespace {

// The bounds of the whole scenery, judged after its last line against the SCENERY and
// LAT_RANGE that count (the last ones), wherever they stand.
TEST(Checks, BoundsThatLoad) {
    const struct {
        const char* options;
        std::string script;
        std::string errors;
    } cases[] = {
        // A VOR before the bounds it lies outside of.
        {"--check -W",
         "VOR 40 53:20 -4:45 0 0 113.60 1 A A\nSCENERY 1 53:30 52 5 4\nLAT_RANGE 52 54\n",
         "script.vsk:2:1: warning: 1 of the 1 positioned record lies outside the SCENERY box (52 "
         "to 53.5, 4 to 5): VOR at line 1:1; the simulator loads the scenery only inside its box; "
         "a longitude's sign may be wrong: west longitudes are negative; mend the positions, or "
         "take the records in with SCENERY 1 53.84 52.83 -4.25 -5.25 [-Wbounds]\n"},
        // A placeholder SCENERY first: the last one counts.
        {"--check -W -Wno-unused",
         "SCENERY 1 1 0 1 0\nVOR 40 53:20 -6:15 0 0 113.60 1 A A\nSCENERY 1 54 53 -6 -7\nLAT_RANGE "
         "53 54\n",
         ""},
        // East and west swapped.
        {"--check -W", "SCENERY 1 53 52 4 5\nVOR 40 52:30 4:45 0 0 113.60 1 A A\nLAT_RANGE 52 53\n",
         "script.vsk:1:1: warning: SCENERY east bound 4 lies west of its west bound 5, which makes "
         "a box 359 degrees of longitude wide across the 180th meridian: east and west may be "
         "swapped; west longitudes are negative (east comes first) [-Wbounds]\nscript.vsk:1:1: "
         "warning: 1 of the 1 positioned record lies outside the SCENERY box (52 to 53, 5 to 4): "
         "VOR at line 2:1; the simulator loads the scenery only inside its box; mend the "
         "positions, or take the records in with SCENERY 1 53 52 5.25 4.25 [-Wbounds]\n"},
        // West written positive.
        {"--check -W",
         "SCENERY 1 38:00 37:15 122:00 123:00\nVOR 40 37:37 -122:22 0 0 113.60 1 A A\nLAT_RANGE 37 "
         "38\n",
         "script.vsk:1:1: warning: SCENERY east bound 122 lies west of its west bound 123, which "
         "makes a box 359 degrees of longitude wide across the 180th meridian: east and west may "
         "be swapped; west longitudes are negative (east comes first) [-Wbounds]\n"},
        // A box wider than half the world.
        {"--check -W",
         "SCENERY 1 53 52 5 -179\nVOR 40 52:30 4:45 0 0 113.60 1 A A\nLAT_RANGE 52 53\n",
         "script.vsk:1:1: warning: SCENERY box is 184 degrees of longitude wide (-179 to 5), more "
         "than 180: west longitudes are negative [-Wbounds]\n"},
        // A box of every longitude is meant so.
        {"--check -W",
         "SCENERY 1 53 52 180 -180\nVOR 40 52:30 4:45 0 0 113.60 1 A A\nLAT_RANGE 52 53\n", ""},
        // No SCENERY, no LAT_RANGE.
        {"--check -W", "VOR 40 52:30 4:45 0 0 113.60 1 A A\n",
         "script.vsk:1:1: warning: no SCENERY bounds: the file's header holds none (all 0), and "
         "the simulator does not load the scenery; add SCENERY 1 53 52 5.25 4.25 "
         "[-Wbounds]\nscript.vsk:1:1: warning: no LAT_RANGE line: the file's data blocks hold no "
         "latitude band, and the simulator receives no station from them; add LAT_RANGE 52 54 "
         "[-Wbounds]\n"},
        // Records at the poles: the band offered stops at them.
        {"--check -W", "SCENERY 1 52 51 1 0\nLAT_RANGE 51 52\nMM 90 0 0\nIM -90 0 0\n",
         "script.vsk:1:1: warning: 2 of the 2 positioned records lie outside the SCENERY box (51 "
         "to 52, 0 to 1): MM at line 3:1, IM at line 4:1; the simulator loads the scenery only "
         "inside its box; mend the positions, or take the records in with SCENERY 1 90 -90 0.5 "
         "-0.5 [-Wbounds]\nscript.vsk:2:1: warning: LAT_RANGE band (51 to 52) leaves out 2 of the "
         "2 positioned records: MM at line 3:1, IM at line 4:1; the simulator uses the data only "
         "inside the band; set it to LAT_RANGE -90 90 [-Wbounds]\n"},
        // Records either side of the 180th meridian: the box runs across it.
        {"--check -W",
         "LAT_RANGE -19 -17\nNDB 23 -17:45 179:30 6 344.5 NN NADI\nNDB 23 -17:30 -179:30 6 345.5 "
         "NM "
         "MOALA\n",
         "script.vsk:1:1: warning: no SCENERY bounds: the file's header holds none (all 0), and "
         "the simulator does not load the scenery; add SCENERY 1 -17 -18.25 -179 179 "
         "[-Wbounds]\n"},
        // Every bound 0; a band that misses the station.
        {"--check -W", "SCENERY 0 0 0 0 0\nLAT_RANGE 50 51\nVOR 40 52:20 4:45 0 0 113.60 1 A A\n",
         "script.vsk:1:1: warning: no SCENERY bounds: the file's header holds none (all 0), and "
         "the simulator does not load the scenery; add SCENERY 1 52.84 51.83 5.25 4.25 "
         "[-Wbounds]\nscript.vsk:2:1: warning: LAT_RANGE band (50 to 51) leaves out 1 of the 1 "
         "positioned record: VOR at line 3:1; the simulator uses the data only inside the band; "
         "set it to LAT_RANGE 51 53 [-Wbounds]\n"},
        // Many outside: the first few named, the rest counted.
        {"--check -W",
         "SCENERY 1 53 52 5 4\nLAT_RANGE 52 53\nOM 52:30 4:30 0\nOM 50 4:30 0\nMM 52:30 6 0\nIM "
         "52:30 -4:30 0\nNDB 23 51 1 6 344.5 NN N\n",
         "script.vsk:1:1: warning: 4 of the 5 positioned records lie outside the SCENERY box (52 "
         "to 53, 4 to 5): OM at line 4:1, MM at line 5:1, IM at line 6:1 and 1 more; the simulator "
         "loads the scenery only inside its box; a longitude's sign may be wrong: west longitudes "
         "are negative; mend the positions, or take the records in with SCENERY 1 53 49.5 6.5 -5 "
         "[-Wbounds]\nscript.vsk:2:1: warning: LAT_RANGE band (52 to 53) leaves out 2 of the 5 "
         "positioned records: OM at line 4:1, NDB at line 7:1; the simulator uses the data only "
         "inside the band; set it to LAT_RANGE 49 54 [-Wbounds]\n"},
        // Across the 180th meridian, the records on both sides of it; and on the bounds.
        {"--check -W",
         "SCENERY 1 -16:00 -19:00 -179:00 178:00\nNDB 23 -17:45 179:30 6 344.5 NN NADI\nNDB 23 "
         "-17:45 -179:30 6 344.5 NN NADI\nLAT_RANGE -19 -16\n",
         ""},
        // Records all around a pole: a box of the whole world is what they need.
        {"--check -W",
         "SCENERY 1 -60 -90 180 -180\nLAT_RANGE -90 -60\nNDB 23 -70 0 6 344.5 NN A\nNDB 23 -75 120 "
         "6 344.5 NN B\nNDB 23 -80 -120 6 344.5 NN C\n",
         ""},
        {"--check -W",
         "SCENERY 1 52:00 51:00 0:15 -1:15\nOM 52:00 -1:15 24\nMM 51:00 0:15 24\nLAT_RANGE 51 52\n",
         ""},
        // An area shares its section with the airports, and has no position itself.
        {"--check -W",
         "SCENERY 1 53 52 5 4\nLAT_RANGE 52 53\nLOC_AREA IRELAND\nLOC_AIRPORT 52:30 4:30 0 0 1850 "
         "0 0 0 0 A\nLOC_AREA X\nLOC_AIRPORT 50:15 4:30 0 0 1850 0 0 0 0 B\n",
         "script.vsk:1:1: warning: 1 of the 2 positioned records lies outside the SCENERY box (52 "
         "to 53, 4 to 5): LOC_AIRPORT at line 6:1; the simulator loads the scenery only inside its "
         "box; mend the positions, or take the records in with SCENERY 1 53 49.75 5 4 "
         "[-Wbounds]\nscript.vsk:2:1: warning: LAT_RANGE band (52 to 53) leaves out 1 of the 2 "
         "positioned records: LOC_AIRPORT at line 6:1; the simulator uses the data only inside the "
         "band; set it to LAT_RANGE 49 53 [-Wbounds]\n"},
        // A script cut short at an unknown keyword is not judged as a whole.
        {"--check -W -Wno-unused", "VOR 40 52:30 4:45 0 0 113.60 1 A A\nFOO\n",
         "script.vsk:2:1: error: unknown command 'FOO'; did you mean VOR?\nFOO\n^~~\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = run_script_with(c.options, c.script, false);
        EXPECT_EQ(run.errors, c.errors) << c.script;
    }
    // The warnings speak of the file that is written: the same bytes without them.
    for (const auto& c : cases)
        EXPECT_EQ(run_script_with("-W", c.script).output, run_script_with("", c.script).output);
}

// Radios that can be told apart: each case a few stations, checked with -Wradio alone
// (the scripts have no SCENERY or LAT_RANGE, which -Wbounds would tell).
TEST(Checks, RadiosThatCanBeToldApart) {
    const struct {
        std::string script;
        std::string errors;
    } cases[] = {
        // Two VORs on one channel whose ranges overlap.
        {"VOR 40 52:20 4:30 0 0 113.60 1 ABC ALPHA\nVOR 40 52:40 4:40 0 0 113.60 1 DEF DELTA\n",
         "script.vsk:2:1: warning: VOR DEF on 113.60 MHz shares its NAV channel with VOR ABC at "
         "line 1:1, 38.7 km away: their ranges (40 and 40, 163.8 km together) overlap, and the "
         "simulator receives both where they do; give one a different frequency, or lower the "
         "ranges together to at most 18 (the distance in units of 2048 m) [-Wradio]\n"},
        // The same two, their ranges short of each other.
        {"VOR 10 52:00 4:30 0 0 113.60 1 ABC ALPHA\nVOR 10 52:30 4:30 0 0 113.60 1 DEF DELTA\n",
         ""},
        // A VOR and an ILS share the NAV band: one channel is one section.
        {"VOR 40 52:20 4:30 0 0 110.30 1 ABC ALPHA\nILS 16 52:22 4:32 0 0 110.30 193 IAA EHAA_27 "
         "270 3\n",
         "script.vsk:2:1: warning: ILS IAA on 110.30 MHz shares its NAV channel with VOR ABC at "
         "line 1:1, 4.3 km away: their ranges (16 and 40, 114.7 km together) overlap, and the "
         "simulator receives both where they do; give one a different frequency, or lower the "
         "ranges together to at most 2 (the distance in units of 2048 m) [-Wradio]\n"},
        // The localizers of a runway's two ends share a frequency by design.
        {"ILS 16 52:30 4:30 0 0 110.30 193 IAA EHAA_27 270 3\nILS 16 52:30 4:33 0 0 110.30 193 IAB "
         "EHAA_09 90 3\n",
         ""},
        // Localizers of two airports 18 km apart on one channel.
        {"ILS 16 52:30 4:30 0 0 110.30 193 IAA EHAA_27 270 3\nILS 16 52:40 4:30 0 0 110.30 193 IBB "
         "EHBB_27 270 3\n",
         "script.vsk:2:1: warning: ILS IBB on 110.30 MHz shares its NAV channel with ILS IAA at "
         "line 1:1, 18.5 km away: their ranges (16 and 16, 65.5 km together) overlap, and the "
         "simulator receives both where they do; give one a different frequency, or lower the "
         "ranges together to at most 9 (the distance in units of 2048 m) [-Wradio]\n"},
        // NDBs: one frequency is the same kHz and tenths; 344.0 is another.
        {"NDB 23 52:30 4:30 0 344.5 AB ONE\nNDB 23 52:35 4:50 0 344.5 CD TWO\nNDB 23 52:40 4:30 0 "
         "344.0 EF THREE\n",
         "script.vsk:2:1: warning: NDB CD on 344.5 kHz shares its frequency with NDB AB at line "
         "1:1, 24.4 km away: their ranges (23 and 23, 94.2 km together) overlap, and the simulator "
         "receives both where they do; give one a different frequency, or lower the ranges "
         "together to at most 11 (the distance in units of 2048 m) [-Wradio]\n"},
        // An airport's two locators, 6 km apart.
        {"NDB 23 52:30 4:30 0 344.5 AB ONE\nNDB 23 52:33 4:34 0 344.5 CD TWO\n", ""},
        // One ident on two VORs within each other's range.
        {"VOR 40 52:20 4:30 0 0 113.60 1 ABC ALPHA\nVOR 40 52:25 4:30 0 0 114.10 1 ABC ALPHA_TWO\n",
         "script.vsk:2:1: warning: VOR ABC on 114.10 MHz has the ident of VOR ABC on 113.60 MHz at "
         "line 1:1, 9.3 km away, and each lies within the other's range (40 and 40): a pilot "
         "cannot tell them apart by their ident; give one a different ident, or lower the range of "
         "one to at most 4 (the distance in units of 2048 m) [-Wradio]\n"},
        // The same, each outside the other's range.
        {"VOR 5 52:20 4:30 0 0 113.60 1 ABC ALPHA\nVOR 5 52:26:30 4:30 0 0 114.10 1 ABC "
         "ALPHA_TWO\n",
         ""},
        // A crowd on one channel: one warning for each, against the nearest earlier one (the first
        // line of those as near).
        {"VOR 40 52:20 4:30 0 0 113.60 1 A A\nVOR 40 52:20 4:30 0 0 113.60 1 B B\nVOR 40 52:20 "
         "4:30 0 0 113.60 1 C C\n",
         "script.vsk:2:1: warning: VOR B on 113.60 MHz shares its NAV channel with VOR A at line "
         "1:1, 0.0 km away: their ranges (40 and 40, 163.8 km together) overlap, and the simulator "
         "receives both where they do; give one a different frequency, or leave one out "
         "[-Wradio]\nscript.vsk:3:1: warning: VOR C on 113.60 MHz shares its NAV channel with VOR "
         "A at line 1:1, 0.0 km away: their ranges (40 and 40, 163.8 km together) overlap, and the "
         "simulator receives both where they do; give one a different frequency, or leave one out "
         "[-Wradio]\n"},
        // A station of range 0 is received nowhere.
        {"VOR 0 52:20 4:30 0 0 113.60 1 ABC ALPHA\nVOR 40 52:20 4:30 0 0 113.60 1 ABC ALPHA\n", ""},
        // Across the 180th meridian.
        {"VOR 10 -17:00 179:55 0 0 113.60 1 AB A\nVOR 10 -17:00 -179:55 0 0 113.60 1 CD C\n",
         "script.vsk:2:1: warning: VOR CD on 113.60 MHz shares its NAV channel with VOR AB at line "
         "1:1, 17.7 km away: their ranges (10 and 10, 41.0 km together) overlap, and the simulator "
         "receives both where they do; give one a different frequency, or lower the ranges "
         "together to at most 8 (the distance in units of 2048 m) [-Wradio]\n"},
        // A short range beside a long one: the long one reaches it.
        {"VOR 1 52:00 4:30 0 0 113.60 1 A SHORT\nVOR 100 53:00 4:30 0 0 113.60 1 B LONG\n",
         "script.vsk:2:1: warning: VOR B on 113.60 MHz shares its NAV channel with VOR A at line "
         "1:1, 111.2 km away: their ranges (100 and 1, 206.8 km together) overlap, and the "
         "simulator receives both where they do; give one a different frequency, or lower the "
         "ranges together to at most 54 (the distance in units of 2048 m) [-Wradio]\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = run_script_with("--check -Wradio", c.script, false);
        EXPECT_EQ(run.errors, c.errors) << c.script;
        EXPECT_EQ(run.status, 0) << c.script;
        EXPECT_EQ(run_script_with("--check -W -Wno-radio", c.script, false).errors.find("-Wradio"),
                  std::string::npos)
            << c.script;
    }
    // The warnings speak of the file that is written: the same bytes without them.
    for (const auto& c : cases)
        EXPECT_EQ(run_script_with("-W", c.script).output, run_script_with("", c.script).output);
}

} // namespace

namespace {

// A runway of 10000 ft (3048 m) lying east and west, its 09 threshold 1524 m west of
// its centre; at 51:28 a thousandth of a degree of longitude is about 69 m.
const std::string approach_head = "SCENERY 1 52 51 1 -1\nLAT_RANGE 51 52\n"
                                  "RUNWAY 100 51:28 0 24 90 10000 150 FF 9 0 0 000 000 0 0 0 0\n";
// The ILS of 09 where its glide path meets the runway, 300 m in from the threshold.
const std::string ils_09 = "ILS 23 51:28 -0.01768 24 0 109.50 192 ITT TEST_09 90 3.0\n";

// Each ILS against the runway end it serves, each marker against the ILS whose approach
// it lies on.
TEST(Checks, ApproachesThatLineUp) {
    const struct {
        std::string script;
        std::string errors;
    } cases[] = {
        // The ILS at its touchdown point, the markers 5, 0.6 and 0.2 NM out.
        {approach_head + ils_09 +
             "OM 51:28 -0.15572 20\nMM 51:28 -0.03805 24\nIM 51:28 -0.02735 24\n",
         ""},
        // At the localizer's antenna beyond the far end: the glide path would end there.
        {approach_head + "ILS 23 51:28 0.02634 24 0 109.50 192 ITT TEST_09 90 3.0\n",
         "script.vsk:4:1: warning: ILS stands 3349 m in from the threshold of the runway end "
         "it serves (RUNWAY at line 3:1, landing on 90.00): an ILS with a glide slope stands "
         "where the glide path meets the runway, abeam the glide-slope antenna, some 300 m in "
         "from the threshold (at most 1500 m, and in the runway's first half) [-Wapproach]\n"},
        // A magnetic course.
        {approach_head + "ILS 23 51:28 -0.01768 24 0 109.50 192 ITT TEST_09 100 3.0\n",
         "script.vsk:4:1: warning: ILS course 100.00 differs by 10.0 degrees from the runway end "
         "it serves (RUNWAY at line 3:1, landing on 90.00): both are true; a magnetic course "
         "differs by the variation; mend the course or the runway's heading, or name the "
         "approach an LDA or SDF when it is offset by design [-Wapproach]\n"},
        {approach_head + "ILS 23 51:28 -0.01768 24 0 109.50 192 ITT TEST_09 140 3.0\n",
         "script.vsk:4:1: warning: ILS course 140.00 lines up with no runway: no RUNWAY within "
         "3000 m of it has an end whose heading is within 30 degrees of the course; mend the "
         "course (true, as a runway's heading is) or the position, or add the runway it serves "
         "[-Wapproach]\n"},
        // 10 seconds of latitude north of the centre line, which is left landing east.
        {approach_head + "ILS 23 51:28:10 -0.01768 24 0 109.50 192 ITT TEST_09 90 3.0\n",
         "script.vsk:4:1: warning: ILS stands 308 m left of the extended centre line of the "
         "runway end it serves (RUNWAY at line 3:1, landing on 90.00): put it on the centre "
         "line where the glide path meets the runway (within 200 m), or name the approach an "
         "LDA or SDF when it is offset by design [-Wapproach]\n"},
        // Named an LDA, offset by design: 20 degrees off and 308 m aside pass, 13 degrees
        // of latitude more than 600 m aside do not.
        {approach_head + "ILS 23 51:28:10 -0.01768 24 0 109.50 192 ITT TEST_09_LDA-GS 110 3.0\n",
         ""},
        {approach_head + "ILS 23 51:28:23 -0.01768 24 0 109.50 192 ITT TEST_09_LDA-GS 90 3.0\n",
         "script.vsk:4:1: warning: ILS stands 710 m left of the extended centre line of the "
         "runway end it serves (RUNWAY at line 3:1, landing on 90.00): put it on the centre "
         "line where the glide path meets the runway (within 600 m), or name the approach an "
         "LDA or SDF when it is offset by design [-Wapproach]\n"},
        // A name that only holds the letters is no offset approach.
        {approach_head + "ILS 23 51:28 -0.01768 24 0 109.50 192 ITT KSDF_09 110 3.0\n",
         "script.vsk:4:1: warning: ILS course 110.00 differs by 20.0 degrees from the runway end "
         "it serves (RUNWAY at line 3:1, landing on 90.00): both are true; a magnetic course "
         "differs by the variation; mend the course or the runway's heading, or name the "
         "approach an LDA or SDF when it is offset by design [-Wapproach]\n"},
        // The steepest real approaches are 6 degrees; one typed a tenth as steep, or a
        // little steeper than those, is a mistake.
        {approach_head + "ILS 23 51:28 -0.01768 24 0 109.50 192 ITT TEST_09 90 6\n", ""},
        {approach_head + "ILS 23 51:28 -0.01768 24 0 109.50 192 ITT TEST_09 90 6.5\n",
         "script.vsk:4:1: warning: ILS glide slope of 6.50 degrees is outside the usual 2 to "
         "6: mend the angle (3 is usual) [-Wapproach]\n"},
        {approach_head + "ILS 23 51:28 -0.01768 24 0 109.50 192 ITT TEST_09 90 0.3\n",
         "script.vsk:4:1: warning: ILS glide slope of 0.30 degrees is outside the usual 2 to "
         "6: mend the angle (3 is usual) [-Wapproach]\n"},
        // A localizer alone may serve an offset approach: its antenna beyond the far end,
        // its course 20 degrees off.
        {approach_head + "ILS 23 51:28 0.02634 24 0 109.50 128 ITT TEST_09 110 0\n", ""},
        // An outer marker where the middle one stands, a middle one 927 m off the course
        // line; an inner one on the runway, before no threshold of the ILS (it may serve
        // the other end), is not judged.
        {approach_head + ils_09 +
             "OM 51:28 -0.03805 20\nMM 51:28:30 -0.03805 24\nIM 51:28 0.01 24\n",
         "script.vsk:5:1: warning: OM stands 0.60 NM before the threshold of the approach it lies "
         "on (ILS at line 4:1, RUNWAY at line 3:1, landing on 90.00): an outer marker stands 1.5 "
         "to 10 NM out; mend its position or its kind [-Wapproach]\nscript.vsk:6:1: warning: "
         "MM stands 927 m left of the course line of the approach it lies on (ILS at line 4:1): "
         "markers stand on the extended centre line, within 600 m; mend its position "
         "[-Wapproach]\n"},
        // A middle marker where the outer one stands, 2.92 NM out.
        {approach_head + ils_09 + "MM 51:28 -0.1 24\n",
         "script.vsk:5:1: warning: MM stands 2.92 NM before the threshold of the approach it lies "
         "on (ILS at line 4:1, RUNWAY at line 3:1, landing on 90.00): a middle marker stands 0.15 "
         "to 1.6 NM out; mend its position or its kind [-Wapproach]\n"},
        // Across the 180th meridian: the runway's centre east of it, the touchdown point of
        // its 27 end and the approach west of it (its outer marker 5 NM out); then with a
        // course 10 degrees off and an outer marker 0.61 NM out.
        {"SCENERY 1 -17 -18 -179 179\nLAT_RANGE -18 -17\nRUNWAY 100 -17.75 179.995 6 90 10000 "
         "150 FF 9 0 0 000 000 0 0 0 0\nILS 23 -17.75 -179.993442 6 0 109.50 192 ITT TEST_27 "
         "270 3.0\nOM -17.75 -179.903169 6\n",
         ""},
        {"SCENERY 1 -17 -18 -179 179\nLAT_RANGE -18 -17\nRUNWAY 100 -17.75 179.995 6 90 10000 "
         "150 FF 9 0 0 000 000 0 0 0 0\nILS 23 -17.75 -179.993442 6 0 109.50 192 ITT TEST_27 "
         "280 3.0\nOM -17.75 -179.98 6\n",
         "script.vsk:4:1: warning: ILS course 280.00 differs by 10.0 degrees from the runway end "
         "it serves (RUNWAY at line 3:1, landing on 270.00): both are true; a magnetic course "
         "differs by the variation; mend the course or the runway's heading, or name the "
         "approach an LDA or SDF when it is offset by design [-Wapproach]\nscript.vsk:5:1: "
         "warning: OM stands 0.61 NM "
         "before the threshold of the approach it lies on (ILS at line 4:1, RUNWAY at line 3:1, "
         "landing on 270.00): an outer marker stands 1.5 to 10 NM out; mend its position or its "
         "kind [-Wapproach]\n"},
        // No runway near: the ILS serves one of the simulator's own scenery.
        {"SCENERY 1 52 51 1 -1\nLAT_RANGE 51 52\nILS 23 51:28 0.02634 24 0 109.50 192 ITT "
         "TEST_09 140 3.0\nOM 51:28 -0.5 20\n",
         ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_script_with("--check -W", c.script, false).errors, c.errors) << c.script;
        EXPECT_EQ(run_script_with("--check -W -Wno-approach", c.script, false).errors, "")
            << c.script;
        // The warnings speak of the file that is written: the same bytes without them.
        EXPECT_EQ(run_script_with("-W", c.script).output, run_script_with("", c.script).output);
    }
}

} // namespace

// The runways of a scenery against their headings, their pair and their airport: Madrid
// (40.5 degrees north, where a number stands within 30 degrees of its true heading),
// Dublin (52.5, within 40) and Svalbard (78, not judged).
TEST(Checks, RunwaysThatAgree) {
    const std::string madrid = "SCENERY 1 41 40 -3 -4\nLAT_RANGE 40 42\n"
                               "LOC_AIRPORT 40:30 -3:30 0 0 1850 0 0 0 0 A\n";
    const std::string dublin = "SCENERY 1 53 52 -6 -7\nLAT_RANGE 52 54\n"
                               "LOC_AIRPORT 52:30 -6:30 0 0 1850 0 0 0 0 A\n";
    const std::string svalbard = "SCENERY 1 79 77 16 15\nLAT_RANGE 77 79\n"
                                 "LOC_AIRPORT 78:15 15:30 0 0 1850 0 0 0 0 A\n";
    const std::string ending = " 9000 150 FF ";
    const struct {
        std::string lines;
        std::string errors;
    } cases[] = {
        // 09L north of 09R, numbers 9 degrees of variation off: clean.
        {dublin + "RUNWAY 100 52:30:20 -6:30 0 81 9000 150 FF 73 0 0 000 000 2 3 2 3\n"
                  "RUNWAY 100 52:29:40 -6:30 0 81 9000 150 FF 137 0 0 000 000 2 3 2 3\n",
         ""},
        // 30 degrees off is taken at Madrid, 36 is not; at Dublin 36 is taken, 45 not.
        {madrid + "RUNWAY 100 40:30 -3:30 0 90" + ending + "12 0 0 000 000 2 3 2 3\n", ""},
        // 50 is stored a step below 50 degrees: 08 is still 30 off.
        {madrid + "RUNWAY 100 40:30 -3:30 0 50" + ending + "8 0 0 000 000 2 3 2 3\n", ""},
        {madrid + "RUNWAY 100 40:30 -3:30 0 94" + ending + "13 0 0 000 000 2 3 2 3\n",
         "script.vsk:4:1: warning: runway 13 on a true heading of 94: its number is 36 degrees "
         "from the heading, more than the 30 that magnetic variation reaches at its latitude; a "
         "runway's number is its magnetic heading in tens of degrees, for the end the heading "
         "looks from; write 09 (the number of the heading) or mend the heading [-Wrunway]\n"},
        {dublin + "RUNWAY 100 52:30 -6:30 0 94" + ending + "13 0 0 000 000 2 3 2 3\n", ""},
        {dublin + "RUNWAY 100 52:30 -6:30 0 45" + ending + "137 0 0 000 000 2 3 2 3\n",
         "script.vsk:4:1: warning: runway 09R on a true heading of 45: its number is 45 degrees "
         "from the heading, more than the 40 that magnetic variation reaches at its latitude; a "
         "runway's number is its magnetic heading in tens of degrees, for the end the heading "
         "looks from; write 05R (the number of the heading) or mend the heading [-Wrunway]\n"},
        // A number of the other end: 31L on 145.9 is this end's 13R.
        {madrid + "RUNWAY 100 40:30 -3:30 0 145.9" + ending + "95 0 0 000 000 2 3 2 3\n",
         "script.vsk:4:1: warning: runway 31L on a true heading of 145.9: its number is 164 "
         "degrees from the heading, more than the 30 that magnetic variation reaches at its "
         "latitude, and it is the number of the other end; a runway's number is its magnetic "
         "heading in tens of degrees, for the end the heading looks from; write 13R (the number "
         "of this end) or mend the heading [-Wrunway]\n"},
        // Poleward of 70 degrees the numbers are not judged.
        {svalbard + "RUNWAY 100 78:15 15:30 0 200" + ending + "9 0 0 000 000 2 3 2 3\n", ""},
        // Looking east, 09L south of 09R: the letters the other way round.
        {dublin + "RUNWAY 100 52:29:40 -6:30 0 90 9000 150 FF 73 0 0 000 000 2 3 2 3\n"
                  "RUNWAY 100 52:30:20 -6:30 0 90 9000 150 FF 137 0 0 000 000 2 3 2 3\n",
         "script.vsk:5:1: warning: runway 09R stands 1236 m to the left of runway 09L at line "
         "4:1, looking along the heading 90: L is the left one of a pair; write 09L here and 09R "
         "there, or swap the positions [-Wrunway]\n"},
        // The airport 15 km from its only runway; the other airport has none.
        {"SCENERY 1 53 52 -6 -7\nLAT_RANGE 52 54\n"
         "LOC_AIRPORT 52:38 -6:30 0 0 1850 0 0 0 0 A\n"
         "RUNWAY 100 52:30 -6:30 0 90 9000 150 FF 9 0 0 000 000 2 3 2 3\n"
         "LOC_AIRPORT 52:50 -6:30 0 0 1850 0 0 0 0 B\n",
         "script.vsk:3:1: warning: airport stands 14.8 km from the nearest of its runways "
         "(RUNWAY at line 4:1): an airport's reference point lies among its runways; mend its "
         "position or theirs [-Wrunway]\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = run_script_with("--check -W", c.lines, false);
        EXPECT_EQ(run.errors, c.errors) << c.lines;
        EXPECT_EQ(run_script_with("--check -W -Wno-runway", c.lines, false).errors, "") << c.lines;
    }
}
