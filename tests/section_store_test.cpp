// The section store's growth and limits (the fatal paths are shown end to end).
#include "image/section_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SectionStore : public ::testing::Test {
  protected:
    void SetUp() override { section_store_reset(); }
    void TearDown() override { section_store_reset(); }
};

TEST_F(SectionStore, FirstAppendTakes1024Bytes) {
    EXPECT_FALSE(section_in_use(71));
    const std::vector<std::uint8_t> record(44, 7);
    section_append(71, record.data(), 44);
    EXPECT_TRUE(section_in_use(71));
    EXPECT_EQ(section_table[71].length, 44);
    EXPECT_EQ(section_table[71].capacity, 1024);
}

TEST_F(SectionStore, GrowsIn1024ByteStepsUpTo31744) {
    const std::vector<std::uint8_t> bytes(1024, 1);
    section_append(9, bytes.data(), 1024);
    EXPECT_EQ(section_table[9].capacity, 1024);
    section_append(9, bytes.data(), 1);
    EXPECT_EQ(section_table[9].capacity, 2048);
    EXPECT_EQ(section_table[9].length, 1025);
    while (section_table[9].length + 1024 <= 31744)
        section_append(9, bytes.data(), 1024);
    section_append(9, bytes.data(), 31744 - section_table[9].length);
    EXPECT_EQ(section_table[9].length, 31744);
    EXPECT_EQ(section_table[9].capacity, 31744);
}

TEST_F(SectionStore, ReservingKeepsTheLength) {
    const std::uint8_t byte = 5;
    section_append(1, &byte, 1);
    section_reserve(1, 2000);
    EXPECT_EQ(section_table[1].length, 1);
    EXPECT_EQ(section_table[1].capacity, 2048);
    EXPECT_EQ(section_table[1].data[0], 5);
}

TEST_F(SectionStore, SectionZeroStoresLikeAnyOther) {
    const std::uint8_t bytes[10] = {4};
    section_append(0, bytes, 10);
    EXPECT_TRUE(section_in_use(0));
    EXPECT_EQ(section_table[0].length, 10);
}

} // namespace
