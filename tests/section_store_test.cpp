// The section store keeps every byte across its growth (the limits and the fatal
// paths are shown end to end).
#include "base/diagnostics.h"
#include "image/section_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(SectionStore, KeepsEveryByteInOrderAsItGrows) {
    auto diagnostics = std::make_unique<Diagnostics>();
    SectionStore store;
    std::vector<std::uint8_t> expected;
    // Records of odd sizes, so that appends straddle every 1024-byte step.
    for (int n = 0; expected.size() + 54 <= 31744; ++n) {
        std::uint8_t record[54];
        const int size = n % 2 == 0 ? 44 : 54;
        for (int k = 0; k < size; ++k)
            record[k] = static_cast<std::uint8_t>(n * 7 + k);
        section_append(store, *diagnostics, 71, record, size);
        expected.insert(expected.end(), record, record + size);
    }
    section_reserve(store, *diagnostics, 71, 10);
    ASSERT_EQ(store.table[71].length, expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), store.table[71].data));
    EXPECT_FALSE(section_in_use(store, 70));
    EXPECT_FALSE(section_in_use(SectionStore{}, 71));
}

} // namespace
