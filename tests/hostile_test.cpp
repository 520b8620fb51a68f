// Hostile scripts: whatever comes in, the run ends with its documented status and a
// clear message, and the output file is either complete or, after a fatal error, empty.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A complete file: header, signature and trailer, every offset inside the file and
// every section's offset behind the one before.
::testing::AssertionResult is_complete(const RunResult& run) {
    const Bytes& file = run.output;
    if (file.size() < 212)
        return ::testing::AssertionFailure() << "only " << file.size() << " bytes";
    if (slice(file, file.size() - 4, 4) != hex_bytes("3B 70 BB EF"))
        return ::testing::AssertionFailure() << "no trailer";
    if (slice(file, 128, 80) != signature_bytes())
        return ::testing::AssertionFailure() << "no signature";
    std::uint32_t previous = le32(file, 18) != 0 ? 208 : 0;
    for (int s = 1; s <= 21; ++s) {
        const std::uint32_t offset =
            s <= 15 ? le32(file, 26 + 4 * (s - 1)) : le32(file, 102 + 4 * (s - 16));
        if (offset == 0) continue;
        if (offset <= previous || offset >= file.size() - 4)
            return ::testing::AssertionFailure() << "section " << s << " at " << offset;
        previous = offset;
    }
    return ::testing::AssertionSuccess();
}

std::string repeated(const std::string& line, int count) {
    std::string all;
    for (int i = 0; i < count; ++i)
        all += line;
    return all;
}

// The directives with a valid line each, as tokens.
const std::vector<std::vector<std::string>> valid_lines = {
    {"SCENERY", "1", "47:30", "47", "8", "9"},
    {"LAT_RANGE", "47", "48"},
    {"LOC_AREA", "ZURICH"},
    {"LOC_AIRPORT", "47:27:29", "8:33:11", "432.5", "2.5", "1185", "1210", "22", "1275", "10",
     "KLOTEN"},
    {"RUNWAY", "1", "47:27:29", "8:33:11", "432", "137.5", "3300", "60", "2", "4", "100", "150",
     "123", "321", "2", "3.0", "1", "3.0"},
    {"VOR", "40", "47:30", "90", "1400", "2", "110.30", "1", "ABC", "LAKE_VIEW"},
    {"ILS", "40", "47:30", "90", "1400", "2", "110.30", "1", "IABC", "LAKE_VIEW", "250", "3"},
    {"ATIS", "30", "47:30", "90", "126.85", "1", "2", "3", "4", "CLEAR_%W"},
    {"NDB", "25", "47:30", "90", "1400", "344.5", "XY", "LAKE_VIEW"},
    {"IM", "47:30", "90", "1400"},
    {"MM", "47:30", "90", "1400"},
    {"OM", "47:30", "90", "1400"},
    {"SYNTH", "1", "7"},
    {"BLOCK", "100", "1F", "2", "ABCD", "200"},
};

std::string line_of(const std::vector<std::string>& tokens) {
    std::string line;
    for (const std::string& t : tokens)
        line += (line.empty() ? "" : " ") + t;
    return line + "\n";
}

TEST(Hostile, EveryNumberOddityInEveryField) {
    const char* oddities[] = {"1e999",    "-1e999",  "99999999999999999999",
                              "0x1p3",    "inf",     "nan",
                              "-",        ".",       "1e-999",
                              "-0",       "1e",      "+-1",
                              "9e18",     "-9.3e18", "1.8e308",
                              "4.9e-324", "%",       "\xFF"};
    for (const char* odd : oddities) {
        std::string script;
        for (const auto& tokens : valid_lines) {
            for (std::size_t k = 1; k < tokens.size(); ++k) {
                std::vector<std::string> changed = tokens;
                changed[k] = odd;
                script += line_of(changed);
            }
        }
        const RunResult run = compile_script(script);
        EXPECT_EQ(run.status, 0) << odd;
        EXPECT_TRUE(is_complete(run)) << odd;
        EXPECT_TRUE(run.console.ends_with("DONE\n")) << odd;
    }
}

TEST(Hostile, LongTokensInEveryField) {
    // A 255-character token fills the whole line buffer: the line is read in pieces.
    const std::string long_token(255, '7');
    std::string script;
    for (const auto& tokens : valid_lines) {
        for (std::size_t k = 1; k < tokens.size(); ++k) {
            std::vector<std::string> changed = tokens;
            changed[k] = long_token;
            script += line_of(changed);
        }
    }
    const RunResult run = compile_script(script);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(is_complete(run));
    // Tokens as long as fit a line, in every field.
    std::string fitting;
    for (const auto& tokens : valid_lines) {
        for (std::size_t k = 1; k < tokens.size(); ++k) {
            std::vector<std::string> changed = tokens;
            changed[k] = "";
            const std::size_t room = 254 - line_of(changed).size() + 1;
            changed[k] = std::string(room, k % 2 ? '9' : '_');
            fitting += line_of(changed);
        }
    }
    const RunResult fits = compile_script(fitting);
    EXPECT_EQ(fits.status, 0);
    EXPECT_TRUE(is_complete(fits));
    EXPECT_EQ(fits.console.find("needs"), std::string::npos);
}

TEST(Hostile, BytesThatAreNoText) {
    const struct {
        const char* name;
        std::string script;
        std::string console;
    } cases[] = {
        {"NUL inside a line", "OM 47:30 90 1400\0 garbage\nOM 1 2\0 3\n"s,
         error_at(2, "OM needs 3 parameters") + "DONE\n"},
        {"0x1A inside a line", "OM 47:30 90 1400\nOM 1 2 3\x1A 4 5\n", "DONE\n"},
        {"lone carriage returns", "OM 1 2 3\r\rOM 1 2 3\n",
         error_at(1, "OM needs 3 parameters") + "DONE\n"},
        {"high bytes", "\xC3\xA9VOR 1\n", error_at(1, "Unknown command: \xC3\xA9VOR") + "DONE\n"},
        {"127 tokens", "OM" + repeated(" 1", 126) + "\n",
         error_at(1, "OM needs 3 parameters") + "DONE\n"},
        {"200 tokens, read in three pieces", repeated("OM ", 200) + "\n",
         error_at(1, "OM needs 3 parameters") + error_at(2, "OM needs 3 parameters") +
             error_at(3, "OM needs 3 parameters") + "DONE\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = compile_script(c.script);
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(after_banner(run.console), c.console) << c.name;
        EXPECT_TRUE(is_complete(run)) << c.name;
    }
}

TEST(Hostile, AMebibyteLineWithoutLineFeed) {
    const RunResult run = compile_script(repeated("OM 1 2 3 ", 1 << 17).substr(0, 1 << 20));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(is_complete(run));
    EXPECT_TRUE(run.console.ends_with("DONE\n"));
}

TEST(Hostile, TenThousandLinesOfRandomBytes) {
    std::mt19937 random(3);
    // Each line begins with a keyword, or the first unknown word would end the reading
    // there; no line end or 0x1A byte among the random ones, for the same reason.
    for (int round = 0; round < 3; ++round) {
        std::string script;
        for (int line = 0; line < 10000; ++line) {
            script += valid_lines[random() % valid_lines.size()][0] + " ";
            const int length = static_cast<int>(random() % 80);
            for (int i = 0; i < length; ++i) {
                const char c = static_cast<char>(random() % 256);
                script += c == '\n' || c == '\r' || c == '\x1A' ? ' ' : c;
            }
            script += '\n';
        }
        const RunResult run = compile_script(script);
        EXPECT_EQ(run.status, 0) << round;
        EXPECT_TRUE(is_complete(run)) << round;
        EXPECT_TRUE(run.console.ends_with("DONE\n")) << round;
        EXPECT_EQ(run.console.find("Unknown command"), std::string::npos) << round;
    }
    // Random lines that begin with a keyword reach the handlers: in scripts of 2500 lines,
    // so that no section (RUNWAY's least of all, at 360 blocks) is filled before the end.
    for (int round = 0; round < 4; ++round) {
        std::string script;
        for (int line = 0; line < 2500; ++line) {
            const auto& tokens = valid_lines[random() % valid_lines.size()];
            script += tokens[0];
            for (std::size_t k = 1; k < tokens.size(); ++k) {
                script += ' ';
                const int length = 1 + static_cast<int>(random() % 12);
                for (int i = 0; i < length; ++i)
                    script += static_cast<char>(33 + random() % 94);
            }
            script += '\n';
        }
        const RunResult run = compile_script(script);
        EXPECT_EQ(run.status, 0) << round;
        EXPECT_TRUE(is_complete(run)) << round;
        EXPECT_TRUE(run.console.ends_with("DONE\n")) << round;
    }
}

TEST(Hostile, AtisMessages) {
    const struct {
        const char* message;
        std::string console;
    } cases[] = {
        {"END%", error_at(1, "Illegal ATIS format")},  {"%%", error_at(1, "Illegal ATIS format")},
        {"A%%%B", error_at(1, "Illegal ATIS format")}, {"\x80\xFF\xE9t\xE9", ""},
        {"%\x80", error_at(1, "Illegal ATIS format")},
    };
    for (const auto& c : cases) {
        const RunResult run =
            compile_script(std::string("ATIS 0 0 0 118.00 0 0 0 0 ") + c.message + "\n");
        EXPECT_EQ(after_banner(run.console), c.console + "DONE\n") << c.message;
        EXPECT_TRUE(is_complete(run));
    }
}

// Counts of records of two sizes that add up to total bytes exactly.
struct Mix {
    int first;
    int second;
};

Mix mix_of(int first_size, int second_size, int total) {
    for (int second = 0; second * second_size <= total; ++second)
        if ((total - second * second_size) % first_size == 0)
            return Mix{(total - second * second_size) / first_size, second};
    return Mix{-1, -1};
}

// A section holds 31744 bytes with the writer's zero byte behind its records (two zero
// bytes behind a NAV channel's). A record that does not fit fails where it is appended;
// records that fill all 31744 bytes fail at the zero byte. Either way the run ends in
// the fatal error and leaves an empty file.
TEST(Hostile, SectionsAtTheirLimitAndOneByteOver) {
    const std::string runway = "RUNWAY 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"; // 88 bytes
    const std::string airport = "LOC_AIRPORT 0 0 0 0 0 0 0 0 0 A\n";         // 68
    const std::string area = "LOC_AREA A\n";                                 // 29
    const std::string vor = "VOR 1 0 0 0 0 110.30 0 A A\n";                  // 44
    const std::string ils = "ILS 1 0 0 0 0 110.30 0 A A 0 3\n";              // 54
    const std::string ndb = "NDB 1 0 0 0 1 A A\n";                           // 42
    const std::string marker = "OM 0 0 0\n";                                 // 11
    auto atis = [](int record) { // a record of that many bytes: 17 and the message
        return "ATIS 0 0 0 118.00 0 0 0 0 " +
               std::string(static_cast<std::size_t>(record - 17), 'M') + "\n";
    };
    auto mixed = [](const std::string& a, const std::string& b, Mix m) {
        return repeated(a, m.first) + repeated(b, m.second);
    };
    // SYNTH entries take 8 bytes and blocks 10: 8 + 3172 * 10 + 2 * 8 = 31744.
    const std::string synth =
        "SYNTH 1 0\n" + repeated("BLOCK 1 0 0 0 0\n", 3172) + "SYNTH 1 0\nSYNTH 1 0\n";
    const Mix channel_fits = mix_of(44, 54, 31742);
    const Mix channel_full = mix_of(44, 54, 31744);
    const std::string range = "Frequency range: 46 - 46 = 110.30 - 110.30\n";
    const std::string too_long = fatal("Section too long");

    const struct {
        const char* name;
        std::string script;
        std::string console; // behind the banner
        std::size_t size;    // of the file; 0 after the fatal error
    } cases[] = {
        {"360 runway blocks", repeated(runway, 360), "DONE\n", 208 + 10 + 360 * 88 + 1 + 4},
        {"a 361st runway block", repeated(runway, 361), too_long, 0},
        {"synth entries and blocks of 31744 bytes", synth, too_long, 0},
        {"areas and airports of 31743 bytes", mixed(airport, area, mix_of(68, 29, 31743)), "DONE\n",
         208 + 31744 + 4},
        {"areas and airports of 31744 bytes", mixed(airport, area, mix_of(68, 29, 31744)), too_long,
         0},
        {"ATIS of 31743 bytes", repeated(atis(211), 150) + atis(93), "DONE\n",
         208 + 10 + 31744 + 4},
        {"ATIS of 31744 bytes", repeated(atis(211), 150) + atis(94), too_long, 0},
        {"ATIS of 31745 bytes", repeated(atis(211), 150) + atis(95), too_long, 0},
        {"755 NDB records", repeated(ndb, 755), "DONE\n", 208 + 10 + 755 * 42 + 1 + 4},
        {"756 NDB records", repeated(ndb, 756), too_long, 0},
        {"2885 markers", repeated(marker, 2885), "DONE\n", 208 + 10 + 2885 * 11 + 1 + 4},
        {"2886 markers", repeated(marker, 2886), too_long, 0},
        // Records of even sizes: a channel holds 31742 bytes of them, not 31744.
        {"a NAV channel of 31742 bytes", mixed(vor, ils, channel_fits),
         repeated("NAV 110.300000 = 46\n", channel_fits.first + channel_fits.second) + range +
             "DONE\n",
         208 + 6 + 10 + 31742 + 2 + 4},
        // Its first zero byte is already one too many: the range line is not reached.
        {"a NAV channel of 31744 bytes", mixed(vor, ils, channel_full),
         repeated("NAV 110.300000 = 46\n", channel_full.first + channel_full.second) + too_long, 0},
        // The channels are closed and the range line printed before the other sections.
        {"a channel in use and areas of 31744 bytes",
         vor + mixed(airport, area, mix_of(68, 29, 31744)),
         "NAV 110.300000 = 46\n" + range + too_long, 0},
    };
    for (const auto& c : cases) {
        const RunResult run = compile_script(c.script);
        EXPECT_EQ(after_banner(run.console), c.console) << c.name;
        EXPECT_TRUE(run.output_exists) << c.name;
        EXPECT_EQ(run.output.size(), c.size) << c.name;
        if (c.size != 0) {
            EXPECT_EQ(run.status, 0) << c.name;
            EXPECT_TRUE(is_complete(run)) << c.name;
        } else {
            EXPECT_EQ(run.status, 1) << c.name;
        }
    }
}

} // namespace
