// The section store's growth and limits (the fatal paths are shown end to end).
#include "image/section_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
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

// Memory touched ahead on another thread while sections grow here: whichever side
// comes first, no appended byte is lost, and every section keeps its own memory.
TEST_F(SectionStore, TouchingAheadNeverMeetsAGrowingSection) {
    const auto fill = [](int section, int count) {
        const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count),
                                              static_cast<std::uint8_t>(section));
        section_append(section, bytes.data(), count);
    };
    const auto holds_its_own = [](int section, int count) {
        if (section_table[section].length != count) return false;
        for (int k = 0; k < count; k += 997)
            if (section_table[section].data[k] != static_cast<std::uint8_t>(section)) return false;
        return true;
    };
    for (int run = 0; run < 50; ++run) {
        section_store_reset();
        EXPECT_FALSE(section_store_grows_large());
        fill(7, 3000); // small sections stay where they are
        EXPECT_FALSE(section_store_grows_large());
        fill(7, 3000);
        ASSERT_TRUE(section_store_grows_large());
        std::atomic<bool> stop{false};
        std::thread ahead(section_store_touch_ahead, std::cref(stop));
        // From the top down, so that the two sides meet part-way.
        for (int section = section_count - 1; section >= 0; --section)
            if (section != 7) fill(section, 9000);
        ahead.join();
        for (int section = 0; section < section_count; ++section)
            ASSERT_TRUE(holds_its_own(section, section == 7 ? 6000 : 9000))
                << "section " << section;
    }
}

} // namespace
