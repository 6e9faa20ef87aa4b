// Pages given back: the memory leaves, the objects around it stay as they were.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/pages.hpp"
#include "support/resident.hpp"

namespace {

using ostrel::test::resident_pages;
using Block = std::array<std::uint64_t, 64>;

// Both tests compare memory before and after a give-back: the first counts resident pages behind a
// shrunken vector, the second checks bytes around ranges too small to hold a whole page.
TEST(Pages, AVectorGivesBackTheStorageBehindItsLastElementAndKeepsItsElements) {
    std::vector<Block> v(8192);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i].fill(i + 1);
    }
    v.resize(1000);
    const Block* tail = v.data() + v.size();
    const Block* end = v.data() + v.capacity();
    // Filling all 8192 blocks touched these pages, so the zero expected below comes from the
    // give-back.
    ASSERT_GT(resident_pages(tail, end), 0U);

    ostrel::pages::give_back_unused(v);
    EXPECT_EQ(resident_pages(tail, end), 0U);
    for (std::size_t i = 0; i < v.size(); ++i) {
        ASSERT_EQ(v[i].front(), i + 1);
        ASSERT_EQ(v[i].back(), i + 1);
    }
    // The new element lands in the storage just given back, which must still be writable.
    v.emplace_back().fill(7);
    EXPECT_EQ(v.back().back(), 7U);
}

TEST(Pages, ARangeWithinOnePageIsLeftAlone) {
    std::vector<char> bytes(1 << 16, 'x');
    ostrel::pages::give_back(bytes.data() + 10, bytes.data() + 20);
    ostrel::pages::give_back(bytes.data() + 30, bytes.data() + 30);
    for (const char c : bytes) {
        ASSERT_EQ(c, 'x');
    }
}

}  // namespace
