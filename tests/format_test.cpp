// The format's rules read both ways: what the compiler stores and what the dump reads
// back from it must be one rule, not two that drift apart.
#include "format/atis_record.h"
#include "format/bgl_format.h"
#include "format/record_bytes.h"
#include "format/runway_block.h"

#include <gtest/gtest.h>

namespace {

// Checks the format helpers with fixed values and, where a rule has two directions, by sending a
// value through one helper and back through its partner. The cases cover runway identifiers, VASI
// offsets, ATIS halves and letter codes, packed digits and coordinate forms. The tests share no
// state, so they can run in any order.
TEST(Format, RunwayIdentifierHoldsTheNumberAndItsSide) {
    const struct {
        int ident;
        int number;
        RunwaySide side;
        char letter;
        const char* shown;
    } cases[] = {
        {36, 36, RunwaySide::none, 'X', ""},    {73, 9, RunwaySide::left, 'L', "L"},
        {155, 27, RunwaySide::right, 'R', "R"}, {210, 18, RunwaySide::centre, 'C', "C"},
        {64, 0, RunwaySide::left, 'L', "L"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ident);
        const RunwayDesignator read = runway_designator(c.ident);
        EXPECT_EQ(read.number, c.number);
        EXPECT_EQ(read.side, c.side);
        EXPECT_EQ(runway_side_of_letter(c.letter), c.side);
        EXPECT_STREQ(runway_side_letter(c.side), c.shown);
        // The identifier is a plain sum of number and side value: left adds 64, right 128 and
        // centre 192, so 9 left is 73 and 18 centre is 210.
        EXPECT_EQ(c.number + runway_side_value(runway_side_of_letter(c.letter)), c.ident);
    }
    EXPECT_EQ(runway_side_of_letter('l'),
              RunwaySide::none); // the importer's letters are upper case
    // The range check is separate from decoding: identifier 64 above still decodes to number 0,
    // which this rejects.
    EXPECT_TRUE(is_runway_number(1));
    EXPECT_TRUE(is_runway_number(36));
    EXPECT_FALSE(is_runway_number(0));
    EXPECT_FALSE(is_runway_number(37));
}

TEST(Format, VasiOffsetsAreHalvedTowardZeroAndNegatedForTheSecondEnd) {
    const struct {
        std::int32_t length, width;
        std::int32_t side, along; // the first end's
    } cases[] = {
        {10000, 150, -125, -4800},
        {-3, -3, -49, 201}, // halves toward zero: -1, not -2
        {401, 1, -50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The first end's side is -(width / 2 + 50) and its along is 200 - length / 2: width 150
        // gives -125, length 10000 gives -4800.
        EXPECT_EQ(vasi_side_offset(c.width, group_end_sign[0]), c.side);
        EXPECT_EQ(vasi_along_offset(c.length, group_end_sign[0]), c.along);
        EXPECT_EQ(vasi_side_offset(c.width, group_end_sign[1]), -c.side);
        EXPECT_EQ(vasi_along_offset(c.length, group_end_sign[1]), -c.along);
    }
}

TEST(Format, AtisHalfAndLetterCodesGoBothWays) {
    EXPECT_EQ(atis_half_of(7), 3);
    EXPECT_EQ(atis_half_of(-7), -3);
    // Only even parameters survive the round trip, since halving drops the odd unit: -8 goes to -4
    // and back, while 7 and 6 both halve to 3.
    EXPECT_EQ(atis_parameter_of_half(atis_half_of(-8)), -8);
    EXPECT_EQ(atis_code_of_letter('A'), 0x80);
    EXPECT_EQ(atis_code_of_letter('Z'), 0x99);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        EXPECT_TRUE(is_atis_code(atis_code_of_letter(letter)));
        EXPECT_EQ(atis_letter_of_code(atis_code_of_letter(letter)), letter);
    }
    EXPECT_FALSE(is_atis_code(0x7F));
    EXPECT_FALSE(is_atis_code(0x9A));
    EXPECT_EQ(atis_record_size(0), 17);
}

TEST(Format, PackedDigitsAreReadHighestFirst) {
    EXPECT_EQ(packed_digit(0x1850, 3), 1u);
    // Positions count from the low end, so digit 3 is the leading 1 and digit 0 the trailing 0.
    EXPECT_EQ(packed_digit(0x1850, 0), 0u);
    EXPECT_TRUE(packed_digits_are_decimal(0x1850, packed_frequency_digits));
    EXPECT_FALSE(packed_digits_are_decimal(0x18A0, packed_frequency_digits));
    EXPECT_TRUE(packed_digits_are_decimal(0xA1850, packed_frequency_digits)); // only four
}

// Each stored form, read back as units, gives the same stored value again: the units
// the dump takes a field for lie among those that store it.
TEST(Format, StoredCoordinateFormsReadBackToUnitsThatStoreThem) {
    for (const std::int64_t value : {-70000, -2, -1, 0, 1, 2, 70000}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(metre_form(static_cast<std::int32_t>(units_of_metre_form(value))), value);
        EXPECT_EQ(coord24_form(static_cast<std::int32_t>(units_of_coord24(value))), value);
        // A high word has 16 bits, so the value is first reduced to fit, keeping its sign: -70000
        // becomes -4464.
        EXPECT_EQ(static_cast<std::int16_t>(
                      high_word_form(static_cast<std::int32_t>(units_of_high_word(value % 32768)))),
                  value % 32768);
    }
    // The minimum is written as a subtraction because 2147483648 doesn't fit an int, and the
    // braced list needs one type throughout.
    for (const std::int32_t units : {-2147483647 - 1, -257, -256, -1, 0, 255, 256, 2147483647}) {
        std::uint8_t bytes[3];
        put_coord24(bytes, units);
        EXPECT_EQ(get_coord24(bytes), coord24_form(units)) << units;
    }
}

} // namespace
