// Every integer and hexadecimal parameter of every directive, at the edges of 8, 16, 32
// and 64 bits of either sign and far beyond them: the check of -W warns that a value
// does not fit exactly when the bytes its handler stores do not hold the value. Each
// line goes through the checks and its handler in this process, as the compiler runs
// them, and the bytes are read back from the section store (or the file header).
#include "base/console.h"
#include "base/diagnostics.h"
#include "directives/handlers.h"
#include "directives/script_checks.h"
#include "driver/command_table.h"
#include "driver/line_splitter.h"
#include "format/airport_records.h"
#include "format/atis_record.h"
#include "format/beacon_records.h"
#include "format/nav_records.h"
#include "format/runway_block.h"
#include "format/synth_records.h"
#include "image/scenery_writer.h"
#include "image/section_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// How the stored bytes hold a value, as the README and the manual describe the field.
enum class Reading {
    unsigned_value, // a count, a code or flags
    signed_value,   // an elevation
    either,         // a value whose sign the simulator's reading leaves open
    halved,         // ATIS parameter 1: half of it, either sign
    runway_length,  // either reading, and the VASI offset along the runway made of it
    runway_width,   // either reading, and the VASI offset to the side made of it
    level,          // SYNTH: not stored; the section that takes the entry
};

constexpr int header_place = -1; // the section of a field of the file header
constexpr int runway_record = position_size + static_cast<int>(sizeof runway_header_record) +
                              static_cast<int>(sizeof runway_length_record);
// The first block of a section's first entry: behind the header and its zero byte.
constexpr int first_block = synth_header_size + 1;

struct FieldCase {
    const char* before; // a line that comes first, or nullptr
    const char* line;   // the directive with values that fit everywhere
    int parameter;      // the one that takes each value
    bool hexadecimal;
    int section; // where the record lands, header_place for the header
    int offset;  // of the field there
    int bytes;   // 1 or 2; 4 for the runway elevation with the word that carries its sign
    Reading reading;
};

constexpr const char* airport_line =
    "LOC_AIRPORT 51:28:39 -0:27:41 25.3 269.7 1850 0950 270 1030 270 LONDON_HEATHROW";
constexpr const char* runway_line =
    "RUNWAY 100 51:28:39 -0:27:41 24 89.67 12802 164 FF 73 0 0 000 000 2 3.0 2 3.0";
constexpr const char* vor_line = "VOR 40 51:29:13 -0:27:59 24 0 113.60 1 LON LONDON";
constexpr const char* ils_line =
    "ILS 23 51:27:53 -0:26:15 23 0 109.50 192 ILL HEATHROW_27L 269.72 3.0";
constexpr const char* atis_line = "ATIS 40 51:28:39 -0:27:41 128.07 0 0 0 0 INFORMATION_ALPHA";
constexpr const char* ndb_line = "NDB 23 51:31:05 -0:40:43 40 421.0 BUR BURNHAM";
constexpr const char* synth_line = "SYNTH 3 100";
constexpr const char* block_line = "BLOCK 7 01 02 0304 150";
constexpr int vor_section = nav_first_section + 112; // 113.60 MHz
constexpr int ils_section = nav_first_section + 30;  // 109.50 MHz

const FieldCase field_cases[] = {
    {nullptr, "SCENERY 1 52:00 51:00 0:15 -1:15", 1, true, header_place, header_scenery_word, 2,
     Reading::either},
    {nullptr, airport_line, 5, true, airport_section, airport_com, 2, Reading::either},
    {nullptr, airport_line, 6, true, airport_section, airport_nav_1, 2, Reading::either},
    {nullptr, airport_line, 7, false, airport_section, airport_course_1, 2, Reading::either},
    {nullptr, airport_line, 8, true, airport_section, airport_nav_2, 2, Reading::either},
    {nullptr, airport_line, 9, false, airport_section, airport_course_2, 2, Reading::either},
    {nullptr, runway_line, 1, false, runway_section, position_power, 1, Reading::unsigned_value},
    {nullptr, runway_line, 4, false, runway_section, runway_record + runway_elevation, 4,
     Reading::signed_value},
    {nullptr, runway_line, 6, false, runway_section, runway_record + runway_length, 2,
     Reading::runway_length},
    {nullptr, runway_line, 7, false, runway_section, runway_record + runway_width, 2,
     Reading::runway_width},
    {nullptr, runway_line, 8, true, runway_section, runway_record + runway_markings, 1,
     Reading::either},
    {nullptr, runway_line, 9, false, runway_section, runway_record + runway_ident, 1,
     Reading::unsigned_value},
    {nullptr, runway_line, 10, false, runway_section, runway_record + runway_surface, 2,
     Reading::unsigned_value},
    {nullptr, runway_line, 11, false, runway_section, runway_record + runway_lights, 2,
     Reading::unsigned_value},
    {nullptr, runway_line, 14, false, runway_section, runway_record + runway_group_1 + group_count,
     1, Reading::either},
    {nullptr, runway_line, 16, false, runway_section, runway_record + runway_group_2 + group_count,
     1, Reading::either},
    {nullptr, vor_line, 1, false, vor_section, station_range, 1, Reading::unsigned_value},
    {nullptr, vor_line, 4, false, vor_section, station_elevation, 2, Reading::signed_value},
    {nullptr, vor_line, 7, false, vor_section, station_flags, 1, Reading::unsigned_value},
    {nullptr, ils_line, 1, false, ils_section, station_range, 1, Reading::unsigned_value},
    {nullptr, ils_line, 4, false, ils_section, station_elevation, 2, Reading::signed_value},
    {nullptr, ils_line, 7, false, ils_section, station_flags, 1, Reading::unsigned_value},
    {nullptr, atis_line, 1, false, atis_section, atis_half, 1, Reading::halved},
    {nullptr, atis_line, 5, false, atis_section, atis_small_1, 1, Reading::either},
    {nullptr, atis_line, 6, false, atis_section, atis_small_1 + 1, 1, Reading::either},
    {nullptr, atis_line, 7, false, atis_section, atis_small_1 + 2, 1, Reading::either},
    {nullptr, atis_line, 8, false, atis_section, atis_small_1 + 3, 1, Reading::either},
    {nullptr, ndb_line, 1, false, ndb_section, ndb_range, 1, Reading::unsigned_value},
    {nullptr, ndb_line, 4, false, ndb_section, ndb_elevation, 2, Reading::signed_value},
    {nullptr, "IM 51:28:39 -0:27:41 24", 3, false, marker_section, marker_elevation, 2,
     Reading::signed_value},
    {nullptr, "MM 51:28:39 -0:27:41 24", 3, false, marker_section, marker_elevation, 2,
     Reading::signed_value},
    {nullptr, "OM 51:28:39 -0:27:41 24", 3, false, marker_section, marker_elevation, 2,
     Reading::signed_value},
    {nullptr, synth_line, 1, false, 0, 0, 0, Reading::level},
    {nullptr, synth_line, 2, false, 3, synth_value, 2, Reading::either},
    {synth_line, block_line, 1, false, 3, first_block + block_column, 2, Reading::either},
    {synth_line, block_line, 2, true, 3, first_block + block_seed_low, 1, Reading::either},
    {synth_line, block_line, 3, true, 3, first_block + block_seed_high, 1, Reading::either},
    {synth_line, block_line, 4, true, 3, first_block + block_class, 2, Reading::either},
    {synth_line, block_line, 5, false, 3, first_block + block_altitude, 2, Reading::either},
};

// The edges of 8 and 16 bits of either sign, and of 32 and 64, leading zeros, signs, and
// numbers whose low bits hold a value that fits (2^32 + 150).
const char* const decimal_values[] = {
    "0",
    "1",
    "-1",
    "3",
    "6",
    "7",
    "63",
    "64",
    "127",
    "128",
    "-127",
    "-128",
    "-129",
    "150",
    "255",
    "256",
    "-255",
    "-256",
    "-257",
    "-258",
    "511",
    "512",
    "32767",
    "32768",
    "-32767",
    "-32768",
    "-32769",
    "65535",
    "65536",
    "65539",
    "-65535",
    "-65536",
    "+200",
    "+70000",
    "0000000000000000000000000150",
    "-0000000000000000000000000129",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "4294967295",
    "4294967296",
    "4294967299",
    "4294967446",
    "-4294967296",
    "4611686018427387904",
    "4611686018427387905",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775809",
    "18446744073709551616",
    "18446744073709551766",
    "3955555555555555559",
    "999999999999999999999999999999999999999999999999999999999999999999999999999999999999",
};

const char* const hexadecimal_values[] = {
    "0",
    "1",
    "-1",
    "7F",
    "80",
    "-7F",
    "-80",
    "-81",
    "96",
    "FF",
    "ff",
    "100",
    "-FF",
    "-100",
    "7FFF",
    "8000",
    "-7FFF",
    "-8000",
    "-8001",
    "FFFF",
    "10000",
    "-FFFF",
    "-10000",
    "+FF",
    "0x96",
    "0X8000",
    "-0x8001",
    "00000000000000000000000096",
    "7FFFFFFF",
    "80000000",
    "-80000000",
    "FFFFFFFF",
    "100000000",
    "100000096",
    "FFFFFFFFFFFFFFFF",
    "10000000000000000",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
};

// The value the text means, worked out here on its own; none for a magnitude beyond
// 15 significant digits, which no field of at most 32 bits holds.
std::optional<long long> meant(const std::string& text, bool hexadecimal) {
    std::size_t i = 0;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    if (hexadecimal && text.compare(i, 2, "0x") == 0) i += 2;
    if (hexadecimal && text.compare(i, 2, "0X") == 0) i += 2;
    long long magnitude = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        EXPECT_TRUE(digit >= 0 && digit < (hexadecimal ? 16 : 10)) << text;
        if (magnitude > 0 || digit > 0) ++significant;
        if (significant > 15) return std::nullopt;
        magnitude = magnitude * (hexadecimal ? 16 : 10) + digit;
    }
    return negative ? -magnitude : magnitude;
}

// The bytes of the field, little-endian, read without and with their sign.
struct StoredNumber {
    long long as_unsigned;
    long long as_signed;
};

StoredNumber stored_at(const std::uint8_t* at, int bytes) {
    unsigned long long value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    const unsigned long long half = 1ull << (8 * bytes - 1);
    const auto as_unsigned = static_cast<long long>(value);
    return StoredNumber{as_unsigned, value >= half ? as_unsigned - 2 * static_cast<long long>(half)
                                                   : as_unsigned};
}

std::int16_t signed_word(const std::uint8_t* at) {
    return static_cast<std::int16_t>(at[0] | at[1] << 8);
}

bool either_holds(const StoredNumber& stored, long long value) {
    return stored.as_unsigned == value || stored.as_signed == value;
}

// Whether the bytes of the record (from the section's start) hold the value.
bool holds(const FieldCase& c, const std::uint8_t* data, long long value) {
    const StoredNumber stored = stored_at(data + c.offset, c.bytes);
    const std::uint8_t* group = data + runway_record + runway_group_1;
    switch (c.reading) {
    case Reading::unsigned_value:
        return stored.as_unsigned == value;
    case Reading::signed_value:
        return stored.as_signed == value;
    case Reading::either:
        return either_holds(stored, value);
    case Reading::halved:
        return either_holds(stored, value / 2);
    case Reading::runway_length:
        // The first end's VASI stands 200 from its end of the runway.
        return either_holds(stored, value) && signed_word(group + group_along) == 200 - value / 2;
    case Reading::runway_width:
        return either_holds(stored, value) && signed_word(group + group_side) == -(value / 2 + 50);
    case Reading::level:
        break;
    }
    ADD_FAILURE() << "no bytes to read for a SYNTH level";
    return false;
}

// The line with one parameter replaced.
std::string with_parameter(const char* line, int parameter, const std::string& value) {
    std::vector<std::string> tokens;
    std::string rest = line;
    for (std::size_t at; (at = rest.find(' ')) != std::string::npos; rest.erase(0, at + 1))
        tokens.push_back(rest.substr(0, at));
    tokens.push_back(rest);
    tokens[static_cast<std::size_t>(parameter)] = value;
    std::string joined = tokens[0];
    for (std::size_t k = 1; k < tokens.size(); ++k)
        joined += " " + tokens[k];
    return joined;
}

// Runs one line as the compiler does with -W: the checks, then the handler.
void run_line(CompileState& run, const std::string& line) {
    std::string buffer = line;
    buffer.append(split_padding + 1, '\0');
    TokenTable tokens;
    split_line(buffer.data(), line.size(), tokens);
    const CommandEntry* row = find_command(tokens.token[0]);
    ASSERT_NE(row, nullptr) << line;
    ASSERT_EQ(tokens.count, row->parameter_count + 1) << line;
    LineReadings readings;
    check_directive(run.checks, run.diagnostics, static_cast<int>(row - command_table), tokens,
                    readings);
    checked_handlers.of[row - command_table](CheckedLine{tokens, readings}, run);
}

class CheckFields : public ::testing::Test {
  protected:
    // A run of its own for each case, as the compiler starts one, that wants the
    // truncated warnings and neither reports on the console nor pauses.
    static std::unique_ptr<CompileState> start_run() {
        auto run = std::make_unique<CompileState>();
        DiagnosticSettings& settings = run->diagnostics.settings;
        settings.console_reports = false;
        settings.pause = false;
        settings.wanted[static_cast<int>(WarningKind::truncated)] = true;
        console_show_trace(run->diagnostics.console, false);
        return run;
    }

    // The SYNTH level: the section that took the entry, or 0 when none did.
    static int section_taken(const CompileState& run) {
        for (int section = first_synth_section; section <= last_synth_section; ++section)
            if (section_in_use(run.sections, section)) return section;
        return 0;
    }

    // Compiles the case's line with the value and compares the check's word with the bytes.
    static void expect_warning_exactly_when_not_held(const FieldCase& c, const char* text) {
        const std::unique_ptr<CompileState> run = start_run();
        const DiagnosticCounts& counts = run->diagnostics.counts;
        if (c.before != nullptr) run_line(*run, c.before);
        const std::string line = with_parameter(c.line, c.parameter, text);
        testing::internal::CaptureStderr();
        const int warnings_before = counts.warnings;
        const int errors_before = counts.errors;
        run_line(*run, line);
        const bool warned = counts.warnings > warnings_before;
        const std::string said = testing::internal::GetCapturedStderr();
        const std::optional<long long> value = meant(text, c.hexadecimal);
        if (c.reading == Reading::level) {
            const int section = section_taken(*run);
            if (section == 0) {
                // Refused with an error; the value's fit is not told as well.
                EXPECT_EQ(counts.errors, errors_before + 1) << line;
                EXPECT_FALSE(warned) << line << "\n" << said;
                return;
            }
            EXPECT_EQ(warned, !value || *value != section) << line << "\n" << said;
            return;
        }
        const std::uint8_t* data = c.section == header_place ? run->header.scenery.bytes
                                                             : run->sections.table[c.section].data;
        ASSERT_NE(data, nullptr) << line;
        const bool held = value && holds(c, data, *value);
        EXPECT_EQ(warned, !held) << line << "\n"
                                 << (said.empty() ? "no warning\n" : said) << "field bytes "
                                 << stored_at(data + c.offset, c.bytes).as_unsigned;
    }
};

TEST_F(CheckFields, WarnExactlyWhenTheStoredBytesDoNotHoldTheValue) {
    for (const FieldCase& c : field_cases) {
        if (c.hexadecimal)
            for (const char* text : hexadecimal_values)
                expect_warning_exactly_when_not_held(c, text);
        else
            for (const char* text : decimal_values)
                expect_warning_exactly_when_not_held(c, text);
    }
}

} // namespace
