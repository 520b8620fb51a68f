// Each directive's records, byte for byte, from scripts that fill one section.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// Offsets of the sections stand in the file header as two runs of 32-bit values: sections 1 to 15
// from byte 26, sections 16 and up from byte 102. Section 9 is read at 26 + 4 * 8 = 58, section 16
// at 102. The runs do not meet, as section 15 ends at byte 86, so one formula cannot serve both.
std::uint32_t slot_of(const Bytes& file, int section) {
    return section <= 15 ? le32(file, 26 + 4 * (section - 1))
                         : le32(file, 102 + 4 * (section - 16));
}

// The records of the one section a script filled, without prefix and terminator.
Bytes records_in(const RunResult& run, int section) {
    // An offset of zero marks a section that no line filled, so an empty result here means that
    // nothing was written.
    const std::uint32_t offset = slot_of(run.output, section);
    if (offset == 0) return {};
    // Sections from 7 up, except 11, open with the ten-byte latitude prefix that LAT_RANGE sets;
    // the lower sections and 11 start with their first record.
    const std::size_t start = offset + ((section >= 7 && section != 11) ? 10 : 0);
    // The five bytes dropped at the end are the section's terminator and the four bytes that close
    // the file. This holds only when the section is the last thing in the output, so a script read
    // through this helper must fill no later section.
    return slice(run.output, start, run.output.size() - 5 - start);
}

// The records of the one NAV channel a script filled.
Bytes channel_records(const RunResult& run) {
    // The records start at 224: a header of 208 bytes, six of channel index and ten of prefix. Six
    // more bytes follow them. An output too short for all of that gives an empty result, which
    // also keeps the unsigned subtraction below from wrapping.
    if (run.output.size() < 208 + 16 + 6) return {};
    return slice(run.output, 224, run.output.size() - 6 - 224);
}

// Name fields are padded with spaces, not zeros, so expected records spell their padding out with
// this.
Bytes blanks(int count) {
    return Bytes(static_cast<std::size_t>(count), 0x20);
}

// Puts an expected record together from hexadecimal runs, texts and padding, in file order.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Gives the characters alone, without a closing zero; where a record stores one, the expectation
// adds it as its own byte.
Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// ---- Lines read by the checks

// Under -W the checks read each parameter and the handler takes their readings: the
// records must be those of the plain compile, for numbers written in every way.
TEST(CheckedLines, GiveTheRecordsOfThePlainCompile) {
    // The spellings are chosen to part one number reader from another: hexadecimal with and
    // without 0x, exponents written with e, E and d, signs, leading zeros, trailing letters, and
    // values too large for their fields. The runways are split between two scripts so that a
    // difference points at few lines.
    const char* const scripts[] = {
        "SCENERY 0x1F 47.5e0 -0:30 4:52 -122:21:30\nLAT_RANGE -0'30 47:30:00.5\n",
        "LOC_AREA SOMEWHERE_WITH_A_LONG_NAME\n"
        "LOC_AIRPORT 47:30 -122 123.456 359.99 1850 0x950 -5 +0950z 400 NAME\n",
        "RUNWAY 100 50:08:36.56 1:49:54.81 -67 21.71e1 4098 75 FF 0x12 70000 -1 123 4567 1 3.5 "
        "0 9\n",
        "RUNWAY 1 0 0 0 0 0 0 0 0 0 0 0 0 127 2.75d0 128 3\n",
        "VOR 40x 47:30 90 1400 -2.5 110.30 1 ABC LAKE\n"
        "ILS 0x10 47:30 -90 -14 2E1 109.35 193 IXYZ RWY 359.5 3.25\n",
        "NDB 25 47:30 90 1400 344.5 XY NAME\nNDB -1 0 0 0 1A.9 XY N\n",
        "IM 47 8 -3\nMM 47:1 8:2 70000\nOM -47 -8 1e2\n",
        "ATIS 7 47:30 8 126.85 1 -2 300 0x4 HELLO_%a%B\n",
        "SYNTH 2 7\nBLOCK 100 1F 2 ABCD 200\nSYNTH 2x 9\nBLOCK -1 0x 0 0 1.5\n",
    };
    for (const char* script : scripts) {
        const RunResult plain = run_script_with("", script);
        const RunResult checked = run_script_with("-W", script);
        // Two empty outputs would compare equal, so the plain compile must first have written
        // something.
        EXPECT_FALSE(plain.output.empty()) << script;
        EXPECT_EQ(checked.output, plain.output) << script;
    }
}

// ---- SCENERY and LAT_RANGE

TEST(Scenery, FillsTheHeaderBounds) {
    // Latitudes go in as metre forms and longitudes as full 32-bit units, low byte first. 47:30 is
    // 5278701 metres, 0x508BED, hence ED 8B 50 00; 4:52 is 58061594 units, 0x0375F31A, hence 1A F3
    // 75 03.
    const RunResult run = compile_script("SCENERY 1F 47:30 -0:30 4:52 -122:21:30\n");
    EXPECT_EQ(slice(run.output, 0, 18),
              hex_bytes("1F 00 ED 8B 50 00 F3 26 FF FF 1A F3 75 03 5F 58 FD A8"));
}

TEST(Scenery, TheLastLineCountsAndParameterOneIsHexadecimal) {
    // Parameter one is 344 without a 0x and must still come out as 0x0344, bytes 44 03. The bounds
    // at 90 and -90 are 10001749 metres and its negative, and no byte of the first line may
    // remain.
    const RunResult run =
        compile_script("SCENERY 1F 47:30 -0:30 4:52 -122:21:30\nSCENERY 344 90 -90 0 0\n");
    EXPECT_EQ(slice(run.output, 0, 18),
              hex_bytes("44 03 55 9D 98 00 AB 62 67 FF 00 00 00 00 00 00 00 00"));
    const RunResult zero = compile_script("SCENERY 0 0 0 0 0\n");
    EXPECT_EQ(slice(zero.output, 0, 18), Bytes(18, 0));
}

TEST(LatRange, SetsEveryPrefixWhereverItStands) {
    // Both LAT_RANGE lines come after the records they apply to, and the first is overridden by
    // the second, so the prefixes have to take their values once the whole script is read.
    const RunResult run = compile_script("VOR 40 47:30 90 1400 2 110.30 1 ABC LAKE_VIEW\n"
                                         "NDB 25 47:30 90 1400 344.5 XY LAKE_VIEW\n"
                                         "RUNWAY 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                         "LAT_RANGE 0 0\n"
                                         "LAT_RANGE 47:30 -0:30\n");
    // After the 15 come the high words of the two latitudes: 0x2845 for 47:30 and 0xFF93 for
    // -0:30. The next value is 0x0A, the ten bytes of the prefix itself; in the NAV block it is
    // 0x10, as the first record lies 16 bytes past 208, behind the index as well.
    const Bytes prefix = hex_bytes("15 45 28 93 FF 0A 00 00 00 00");
    EXPECT_EQ(slice(run.output, 214, 10), hex_bytes("15 45 28 93 FF 10 00 00 00 00"));
    EXPECT_EQ(slice(run.output, slot_of(run.output, 9), 10), prefix);
    EXPECT_EQ(slice(run.output, slot_of(run.output, 14), 10), prefix);
}

// ---- SYNTH and BLOCK

TEST(Synth, InsertsHeadersAheadOfTheBlockLists) {
    // The offset in each header counts from the start of the section. Two headers of 7 bytes and
    // the list end make 15, so the first list is at 0x0F; its block of 10 bytes and its end put
    // the second at 26, 0x1A. The second SYNTH line therefore moves the first list, whose offset
    // would be 8 with one header.
    const RunResult run = compile_script("SYNTH 1 7\n"
                                         "BLOCK 100 1F 2 ABCD 200\n"
                                         "SYNTH 1 9\n"
                                         "BLOCK 1 0 0 0 -1\n");
    EXPECT_EQ(run.console, banner_lines() + "DONE\n");
    EXPECT_EQ(slot_of(run.output, 1), 208u);
    // The block altitude keeps 16 bits: 200 m is C8 00.
    EXPECT_EQ(
        slice(run.output, 208, 37),
        hex_bytes("16 07 00 0F 00 00 00 16 09 00 1A 00 00 00 00 04 64 00 1F 02 CD AB 00 C8 00 00 "
                  "04 01 00 00 00 00 00 00 FF FF 00"));
    EXPECT_EQ(run.output.size(), 208u + 37 + 4);
}

TEST(Synth, SectionNumbersOutsideOneToSixAreRefused) {
    // A refused SYNTH line leaves the current section as it was, while a BLOCK with no accepted
    // SYNTH ahead of it is an error. 65537 is 0x10001, whose low 16 bits are 1; -1 stays outside
    // the range.
    const RunResult run = compile_script("SYNTH 0 1\n"
                                         "BLOCK 1 0 0 0 0\n"
                                         "SYNTH 2 3\n"
                                         "SYNTH 7 1\n"
                                         "BLOCK 2 0 0 0 100\n"
                                         "SYNTH 65537 5\n"
                                         "SYNTH -1 5\n");
    EXPECT_EQ(after_banner(run.console), error_at(1, "Synth section number must be 1..6") +
                                             error_at(2, "BLOCK needs a SYNTH line before it") +
                                             error_at(4, "Synth section number must be 1..6") +
                                             error_at(7, "Synth section number must be 1..6") +
                                             "DONE\n");
    // The block after SYNTH 7 still belongs to section 2; 65537 selects section 1.
    EXPECT_EQ(slot_of(run.output, 1), 208u);
    // Section 1 is written first although its SYNTH line stands later in the script. It takes 9
    // bytes (header, list end and an empty list), so section 2 begins at 208 + 9 = 217.
    EXPECT_EQ(slice(run.output, 208, 9), hex_bytes("16 05 00 08 00 00 00 00 00"));
    EXPECT_EQ(slice(run.output, 217, 19),
              hex_bytes("16 03 00 08 00 00 00 00 04 02 00 00 00 00 00 00 64 00 00"));
}

TEST(Synth, EntriesWithoutBlocksAndSwitchingSections) {
    // Three headers and the list end take 22 bytes, so the lists start at 0x16. The empty list is
    // one byte, which puts the next at 0x17, and a list of one block is 11 bytes, which puts the
    // third at 0x22. Section 1 ends after 45 bytes, and section 2 counts its offsets from its own
    // start.
    const RunResult run = compile_script("SYNTH 1 1\n"
                                         "SYNTH 1 2\n"
                                         "BLOCK 11 0 0 0 0\n"
                                         "SYNTH 2 3\n"
                                         "BLOCK 22 0 0 0 0\n"
                                         "SYNTH 1 4\n"
                                         "BLOCK 33 0 0 0 0\n");
    // Section 1: three headers, the list end, an empty list, two lists of one block.
    // Then section 2: its header, the list end, one block, the list end.
    EXPECT_EQ(slice(run.output, 208, 64),
              hex_bytes("16 01 00 16 00 00 00 16 02 00 17 00 00 00 16 04 00 22 00 00 00 00 "
                        "00 04 0B 00 00 00 00 00 00 00 00 00 04 21 00 00 00 00 00 00 00 00 00"
                        " 16 03 00 08 00 00 00 00 04 16 00 00 00 00 00 00 00 00 00"));
}

// ---- LOC_AREA and LOC_AIRPORT

TEST(Airports, AreaRecord) {
    // Underscores become spaces and the name is padded to 20 characters. With 7 bytes ahead and 2
    // behind, the record is 29 bytes long, the 0x1D in its head.
    const RunResult run = compile_script("LOC_AREA NORTH_HOLLAND\n");
    EXPECT_EQ(records_in(run, 11),
              joined({hex_bytes("01 1C 00 1D 00 00 00"), text_bytes("NORTH HOLLAND"), blanks(7),
                      hex_bytes("00 00")}));
}

TEST(Airports, AreaNamesAreCutAtTwentyCharacters) {
    // In both names the twentieth character is the last one kept. The second record is read 29
    // bytes on, so a name that ran over its field would also shift that check.
    const RunResult run =
        compile_script("LOC_AREA ABCDEFGHIJ_LMNOPQRSTUVWXY\nLOC_AREA ABCDEFGHIJKLMNOPQRST\n");
    const Bytes records = records_in(run, 11);
    EXPECT_EQ(slice(records, 7, 22),
              joined({text_bytes("ABCDEFGHIJ LMNOPQRST"), hex_bytes("00 00")}));
    EXPECT_EQ(slice(records, 29 + 7, 22),
              joined({text_bytes("ABCDEFGHIJKLMNOPQRST"), hex_bytes("00 00")}));
}

TEST(Airports, AirportRecord) {
    // The altitude is stored in 1/256 units: 432.5 * 256 = 110720, 0x0001B080. The angle 2.5 is a
    // fraction of a full turn of 65536: 455, 0x01C7. 1185, 1210 and 1275 keep their decimal digits
    // as hexadecimal ones (85 11), while 22 and 10 are plain binary (16 00, 0A 00).
    const RunResult run =
        compile_script("LOC_AIRPORT 47:27:29 8:33:11 432.5 2.5 1185 1210 22 1275 10 NORTH_FIELD\n");
    EXPECT_EQ(records_in(run, 11),
              joined({hex_bytes("03 44 00 0A DC 3C 28 47 09 15 06 80 B0 01 00 C7 01 85 11 10 12 16 "
                                "00 75 12 0A 00"),
                      text_bytes("NORTH FIELD"), blanks(29), hex_bytes("00")}));
}

TEST(Airports, AltitudeDecimalFieldsAndLongNames) {
    const RunResult run = compile_script(
        "LOC_AREA A\n"
        "LOC_AIRPORT 0 0 -0.01 0 0 0 70000 0 0 A_B_C_DEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDE\n"
        "LOC_AIRPORT 0 0 high 0 0 0 0 0 0 X\n");
    const Bytes records = records_in(run, 11);
    // One area record of 29 bytes and two airport records of 68, so the airports start at 29 and
    // 97.
    ASSERT_EQ(records.size(), 165u);
    // -0.01 * 256 is -2.56, which is cut toward zero to -2; rounding down would give FD.
    EXPECT_EQ(slice(records, 29 + 11, 4), hex_bytes("FE FF FF FF"));
    // 70000 keeps its low 16 bits: 70000 - 65536 = 4464, 0x1170.
    EXPECT_EQ(slice(records, 29 + 21, 2), hex_bytes("70 11"));
    EXPECT_EQ(slice(records, 29 + 27, 41),
              joined({text_bytes("A B C DEFGHIJKLMNOPQRSTUVWXYZ0123456789A"), hex_bytes("00")}));
    // An altitude that is no number is stored as zero, and the line still makes its record.
    EXPECT_EQ(slice(records, 97 + 11, 4), hex_bytes("00 00 00 00"));
}

// ---- RUNWAY

TEST(Runway, BlockOfFiveRecords) {
    // The block is 88 bytes, the 0x58 in its first record. Heading 137.5 becomes 0x61C7 of a 65536
    // turn, and 100 and 150 are stored in the opposite order. The group of the first end has a
    // count of 2 and is filled in: 3.0 degrees is 0x0222, then -(30 + 50) = -80 from half the
    // width and -(1650 - 200) = -1450 from half the length. The other end's count is 0, so its
    // group stays zero.
    const RunResult run = compile_script(
        "RUNWAY 1 47:27:29 8:33:11 432 137.5 3300 60 2 4 100 150 123 321 2 3.0 0 3.0\n");
    EXPECT_EQ(records_in(run, 9),
              joined({hex_bytes("0B B8 79 50 00 47 09 15 06 01 58 00"),
                      hex_bytes("74 00 0A 00 18 00"), hex_bytes("0D 00 46 00"),
                      hex_bytes("44 00 00 00 B8 79 50 00 00 00 47 09 15 06 00 00 B0 01 00 00 C7 61 "
                                "E4 0C 3C 00 02 04 "
                                "96 00 64 00"),
                      Bytes(8, 0), hex_bytes("01 02 03 02 22 02 B0 FF 56 FA 1E 00"),
                      hex_bytes("03 02 01 00"), Bytes(8, 0), hex_bytes("22 00")}));
}

TEST(Runway, ElevationBelowSeaLevelKeepsItsSign) {
    // The elevation is cut to 16 bits and then widened with its sign. -3 therefore reads FD FF FF
    // FF, and 40000, 0x9C40, comes out as a negative value with FF FF above it.
    const RunResult run =
        compile_script("RUNWAY 100 52:18:00 4:45:50 -3 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    const Bytes records = records_in(run, 9);
    EXPECT_EQ(slice(records, 22 + 14, 6), hex_bytes("00 00 FD FF FF FF"));
    const RunResult high = compile_script("RUNWAY 100 0 0 40000 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    EXPECT_EQ(slice(records_in(high, 9), 22 + 14, 6), hex_bytes("00 00 40 9C FF FF"));
}

TEST(Runway, GroupsAreFilledOnlyForPositiveCounts) {
    // The count is tested as a signed byte: 200 is -56 there, so its group stays empty though C8
    // is stored, while 127 is the largest that fills one. Names give three digits: 7 is padded
    // with zeros, 1234 is cut to 123, and the letters of A1B count as 0.
    const RunResult run =
        compile_script("RUNWAY 1 -0:30 0 0 0 40000 -45 0 0 0 0 7 A1B 200 90 -1 90\n"
                       "RUNWAY 1 0 0 0 0 100 45 0 0 0 0 1234 12 127 90 1 45\n");
    const Bytes records = records_in(run, 9);
    const Bytes first = slice(records, 22, 64);
    EXPECT_EQ(slice(first, 4, 4), hex_bytes("F3 26 FF FF")); // -55565: the metre form truncates
    EXPECT_EQ(slice(first, 40, 24),
              hex_bytes("07 00 00 C8 00 00 00 00 00 00 00 00 00 01 00 FF 00 00 00 00 00 00 00 00"));
    // With halves of 22 and 50 the first end has -(22 + 50) = -72, B8 FF, and 200 - 50 = 150, 96
    // 00. The other end has the same two values with their signs turned.
    const Bytes second = slice(records, 88 + 22, 64);
    // W = 45: half 22; L = 100: half 50
    EXPECT_EQ(slice(second, 40, 24),
              hex_bytes("01 02 03 7F 00 40 B8 FF 96 00 1E 00 01 02 00 01 00 20 48 00 6A FF 1E 00"));
    const RunResult wide = compile_script("RUNWAY 1 0 0 0 0 40000 -45 0 0 0 0 0 0 1 0 1 0\n");
    // W = -45: half -22, L = 40000 read back as -25536: half -12768
    EXPECT_EQ(slice(records_in(wide, 9), 22 + 46, 4), hex_bytes("E4 FF A8 32"));
    // The halves of -22 and -12768 give 28 and -12968 here, the negatives of the pair at the first
    // end.
    EXPECT_EQ(slice(records_in(wide, 9), 22 + 58, 4), hex_bytes("1C 00 58 CD"));
}

// ---- VOR and ILS

TEST(Vor, RecordFiledUnderItsChannel) {
    // The channel is the distance from 108 in steps of 0.05: (110.30 - 108) * 20 = 46. The bearing
    // 2 is stored as 364, 0x016C, and the position as the upper 24 bits of each unit count.
    const RunResult run = compile_script("VOR 40 47:30 90 1400 2 110.30 1 ABC LAKE_VIEW\n");
    EXPECT_EQ(after_banner(run.console),
              "NAV 110.300000 = 46\nFrequency range: 46 - 46 = 110.30 - 110.30\nDONE\n");
    EXPECT_EQ(le16(run.output, 22), 46);
    EXPECT_EQ(channel_records(run),
              joined({hex_bytes("04 28 6C 01 01 F6 45 28 FF FF 3F 78 05 00 00 41 42 43 20 20"),
                      text_bytes("LAKE VIEW"), blanks(15)}));
}

TEST(Ils, RecordRepeatsThePositionAndAddsTheGlideSlope) {
    // The ILS line shares the VOR's channel, so its record follows the 44 bytes of the VOR record.
    // It is 54 bytes long: the same 44-byte shape with the heading 250 as 0xB1C7 behind the
    // altitude, then position, altitude and glide slope again.
    const RunResult run = compile_script("VOR 40 47:30 90 1400 2 110.30 1 ABC LAKE_VIEW\n"
                                         "ILS 40 47:30 90 1400 2 110.30 1 IABC LAKE_VIEW 250 3\n");
    const Bytes records = channel_records(run);
    ASSERT_EQ(records.size(), 98u);
    EXPECT_EQ(
        slice(records, 44, 54),
        joined({hex_bytes("05 28 6C 01 01 F6 45 28 FF FF 3F 78 05 C7 B1 49 41 42 43 20"),
                text_bytes("LAKE VIEW"), blanks(15), hex_bytes("F6 45 28 FF FF 3F 78 05 CB 1A")}));
}

// One script, so that a value kept from the ILS line before shows when it is stale:
// the angles alternate, and each record is checked.
TEST(Ils, GlideSlopeValues) {
    // The stored value is the sine of the angle times 131072, cut toward zero: for 3 degrees
    // 6859.8 gives 6859, 0x1ACB, and for -3 the negative, 0xE535. At 30 degrees the result is FF
    // FF, one below 65536, and must not turn into zero.
    const struct {
        const char* degrees;
        const char* bytes;
    } cases[] = {{"3", "CB 1A"},    {"2.5", "55 16"}, {"3", "CB 1A"}, {"30", "FF FF"},
                 {"3", "CB 1A"},    {"-3", "35 E5"},  {"3", "CB 1A"}, {"3.0", "CB 1A"},
                 {"flat", "00 00"}, {"2.5", "55 16"}, {"0", "00 00"}, {"-3", "35 E5"}};
    std::string script;
    for (const auto& c : cases)
        script += std::string("ILS 1 0 0 0 0 108.00 0 I N 0 ") + c.degrees + "\n";
    // The lines all name 108.00, so their records lie one after another in a single channel, in
    // script order.
    const RunResult run = compile_script(script);
    const Bytes records = channel_records(run);
    ASSERT_EQ(records.size(), 54u * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(slice(records, 54 * i + 52, 2), hex_bytes(cases[i].bytes))
            << "line " << i + 1 << ": " << cases[i].degrees;
}

TEST(Vor, FrequencyToChannel) {
    // The trace shows the channel before the range check, so refused frequencies appear there too.
    // 3385 gives 65540, whose low 16 bits are 4: the check has to see the whole number, or the
    // record would land on channel 4.
    const struct {
        const char* frequency;
        const char* trace;
        int channel;       // -1: out of range
        const char* range; // the channel's frequency as the range line shows it
    } cases[] = {
        {"108.00", "NAV 108.000000 = 0", 0, "108.00"},
        {"108.05", "NAV 108.050000 = 1", 1, "108.05"},
        {"113.90", "NAV 113.900000 = 118", 118, "113.90"},
        {"117.95", "NAV 117.950000 = 199", 199, "117.95"},
        // a product between -1 and 0 is truncated onto channel 0
        {"107.96", "NAV 107.960000 = 0", 0, "108.00"},
        {"108.049", "NAV 108.049000 = 1", 1, "108.05"},
        {"110.30abc", "NAV 110.300000 = 46", 46, "110.30"},
        {"118.00", "NAV 118.000000 = 200", -1, ""},
        {"107.94", "NAV 107.940000 = -1", -1, ""},
        {"3385", "NAV 3385.000000 = 65540", -1, ""},
        {"1.103e2", "NAV 110.300000 = 46", 46, "110.30"},
        {"-1e999", "NAV -inf = -2147483648", -1, ""},
        // 2^32 channels above channel 46: out of range, not wrapped onto 46
        {"214748475.1", "NAV 214748475.100000 = 2147483647", -1, ""},
    };
    // The record of "VOR 40 0 0 0 0 <frequency> 1 A B": the frequency is not in it.
    const Bytes record = joined({hex_bytes("04 28 00 00 01 00 00 00 00 00 00 00 00 00 00"),
                                 text_bytes("A    B"), blanks(23)});
    for (const auto& c : cases) {
        const RunResult run =
            compile_script(std::string("VOR 40 0 0 0 0 ") + c.frequency + " 1 A B\n");
        const std::string console = after_banner(run.console);
        EXPECT_EQ(console.substr(0, console.find('\n')), c.trace) << c.frequency;
        if (c.channel < 0) {
            EXPECT_EQ(console.substr(console.find('\n') + 1),
                      error_at(1, "Frequency out of range") + "DONE\n");
            // The header and the four closing bytes alone: a refused frequency leaves no index and
            // no block behind.
            EXPECT_EQ(run.output.size(), 212u);
            continue;
        }
        // Filed, not dropped: the index's one entry points at a block that holds the record.
        const std::string n = std::to_string(c.channel);
        EXPECT_EQ(console.substr(console.find('\n') + 1), "Frequency range: " + n + " - " + n +
                                                              " = " + c.range + " - " + c.range +
                                                              "\nDONE\n")
            << c.frequency;
        // 208 of header, 16 of index and prefix, 44 of record and 6 of ending. The two values
        // checked next are the lowest and highest channel used, equal here because one record was
        // filed.
        ASSERT_EQ(run.output.size(), 274u) << c.frequency;
        EXPECT_EQ(le16(run.output, 22), c.channel) << c.frequency;
        EXPECT_EQ(le16(run.output, 24), c.channel) << c.frequency;
        EXPECT_EQ(slice(run.output, 208, 6), hex_bytes("01 06 00 00 00 00")) << c.frequency;
        EXPECT_EQ(channel_records(run), record) << c.frequency;
    }
}

TEST(Vor, AFrequencyThatIsNoNumberIsReportedAndDropped) {
    // No NAV trace line comes before these errors, unlike the numeric frequencies that are merely
    // out of range.
    const RunResult run = compile_script("VOR 40 0 0 0 0 abc 1 A B\nILS 40 0 0 0 0 .x 1 A B 0 3\n");
    EXPECT_EQ(after_banner(run.console), error_at(1, "Frequency out of range") +
                                             error_at(2, "Frequency out of range") + "DONE\n");
    EXPECT_EQ(run.output.size(), 212u);
}

TEST(Vor, FieldsKeepTheirLowBitsAndTextsAreCut) {
    // 300 and 257 keep their low bytes, 44 and 1. The altitude -5 is 16 bits wide and the two
    // bytes after it stay zero, so the sign is not carried on. The identifier is cut at 5
    // characters and keeps its underscore, the name at 24.
    const RunResult run =
        compile_script("VOR 300 0 0 -5 0 108.00 257 A_BCDEFG ABCDEFGHIJKLMNOPQRSTUVWXYZ012\n");
    const Bytes record = channel_records(run);
    EXPECT_EQ(record[1], 44);
    EXPECT_EQ(record[4], 1);
    EXPECT_EQ(slice(record, 11, 4), hex_bytes("FB FF 00 00"));
    EXPECT_EQ(slice(record, 15, 29), text_bytes("A_BCDABCDEFGHIJKLMNOPQRSTUVWX"));
}

// ---- NDB and markers

TEST(Ndb, Record) {
    // The frequency is held as decimal digits, low pair first, with one decimal in a byte of its
    // own: 344.5 is 44 03 05.
    const RunResult run = compile_script("NDB 25 47:30 90 1400 344.5 XY LAKE_VIEW\n");
    EXPECT_EQ(records_in(run, 14),
              joined({hex_bytes("04 44 03 05 F6 45 28 FF FF 3F 78 05 19 58 59 20 20 20"),
                      text_bytes("LAKE VIEW"), blanks(15)}));
}

TEST(Ndb, Frequencies) {
    // Four digits of the whole part fit, so 12345 keeps 2345; only the first decimal is stored,
    // without rounding, so .75 gives 7. A part that has no digits gives zero.
    const struct {
        const char* frequency;
        const char* bytes;
    } cases[] = {{"344.5", "44 03 05"},  {"344", "44 03 00"},     {"1700.0", "00 17 00"},
                 {"278.75", "78 02 07"}, {"12345.6", "45 23 06"}, {"344.x", "44 03 00"},
                 {"344.", "44 03 00"},   {"khz", "00 00 00"}};
    for (const auto& c : cases) {
        const RunResult run =
            compile_script(std::string("NDB 300 0 0 0 ") + c.frequency + " A B\n");
        const Bytes record = records_in(run, 14);
        EXPECT_EQ(slice(record, 1, 3), hex_bytes(c.bytes)) << c.frequency;
        EXPECT_EQ(record.at(12), 44);
    }
}

TEST(Markers, TypeFromTheKeywordsFirstLetter) {
    const RunResult run = compile_script("OM 47:30 90 1400\nim 0 0 -1\nMm 0 0 0\noM 0 0 0\n");
    const Bytes records = records_in(run, 16);
    EXPECT_EQ(slice(records, 0, 11), hex_bytes("06 0B F6 45 28 FF FF 3F 78 05 00"));
    EXPECT_EQ(slice(records, 11, 11), hex_bytes("04 0B 00 00 00 00 00 00 FF FF 00"));
    EXPECT_EQ(records.at(22), 5);
    EXPECT_EQ(records.at(33), 6);
}

// ---- ATIS

TEST(Atis, Record) {
    // 30 is halved to 0F, and 126.85 loses its leading 1 and is packed as 85 26. The length 0x18
    // is 24: 16 bytes ahead of the message, 7 of message and the closing zero. %W becomes 0x80
    // plus the letter's place counted from A, 0x80 + 22 = 0x96.
    const RunResult run = compile_script("ATIS 30 47:30 90 126.85 1 2 3 4 CLEAR_%W\n");
    EXPECT_EQ(records_in(run, 13),
              hex_bytes("04 85 26 F6 45 28 FF FF 3F 0F 18 00 01 02 03 04 43 4C 45 41 52 20 96 00"));
}

TEST(Atis, MessageCodes) {
    // A percent sign with no letter after it ends the message there; what stood before it is kept,
    // the error is reported and the record is still filed. The last case puts a byte above 0x7F
    // after the sign, which must not pass for a letter.
    const struct {
        const char* message;
        const char* coded; // message bytes as stored
        bool illegal;
    } cases[] = {
        {"CLEAR_SKIES_%W", "43 4C 45 41 52 20 53 4B 49 45 53 20 96", false},
        {"%a%A%z", "80 80 99", false},
        {"X", "58", false},
        {"WIND%", "57 49 4E 44", true},
        {"A%%B", "41", true},
        {"A%5B", "41", true},
        {"A%_B", "41", true},
        {"\xE9%\xE9", "E9", true},
    };
    for (const auto& c : cases) {
        const RunResult run =
            compile_script(std::string("ATIS 0 0 0 118.00 0 0 0 0 ") + c.message + "\n");
        const Bytes coded = hex_bytes(c.coded);
        const Bytes record = records_in(run, 13);
        ASSERT_EQ(record.size(), coded.size() + 17) << c.message;
        EXPECT_EQ(le16(record, 10), coded.size() + 17);
        EXPECT_EQ(slice(record, 16, coded.size() + 1), joined({coded, hex_bytes("00")}))
            << c.message;
        EXPECT_EQ(after_banner(run.console),
                  (c.illegal ? error_at(1, "Illegal ATIS format") : "") + "DONE\n");
    }
}

TEST(Atis, HalvedParameterAndPackedFrequency) {
    // Halving cuts toward zero, so -3 gives -1, FF, and only the low byte is stored, so 512 gives
    // 256 and then 00. For the frequency the first character is dropped and two whole digits and
    // two decimals are packed; a missing digit or another character counts as 0, so 12 gives 00 20
    // and 1x2.y5 gives 05 02.
    const struct {
        const char* half;
        const char* frequency;
        const char* bytes; // offsets 1..2 and 9
    } cases[] = {
        {"25", "126.85", "85 26 0C"}, {"-3", "118.00", "00 18 FF"}, {"512", "135.975", "97 35 00"},
        {"65537", "12", "00 20 00"},  {"0", "1", "00 00 00"},       {"0", "1x2.y5", "05 02 00"},
    };
    for (const auto& c : cases) {
        const RunResult run =
            compile_script(std::string("ATIS ") + c.half + " 0 0 " + c.frequency + " 0 0 0 0 M\n");
        const Bytes record = records_in(run, 13);
        EXPECT_EQ(joined({slice(record, 1, 2), slice(record, 9, 1)}), hex_bytes(c.bytes))
            << c.frequency;
    }
}

} // namespace
