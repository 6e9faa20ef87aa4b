// The objects of a long reply move out of its records while the records' storage behind them goes back to the
// system: at no point are the records and the objects both held whole.

#include "trelm_quorvix/commands/queries.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "support/resident.hpp"

namespace {

namespace detail = trelm_quorvix::commands::detail;

struct Record;

/// The records being emptied, the moves of objects seen, and the most pages of the records' storage found
/// resident at a move beyond the remaining records and one give-back step of slack.
const std::vector<Record>* watched = nullptr;
std::size_t worst_resident = 0;
std::size_t moves_watched = 0;

void look_at_storage();

/// An object that looks at the records' storage whenever it moves.
struct Object {
    std::size_t id = 0;

    explicit Object(std::size_t i) : id(i) {}
    Object(Object&& other) noexcept : id(other.id) { look_at_storage(); }
    Object& operator=(Object&& other) noexcept {
        id = other.id;
        look_at_storage();
        return *this;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() = default;
};

/// A record of a reply: its object and the rest of what was read with it, 4 KiB in all.
struct Record {
    Object attrs;
    std::array<unsigned char, 4096 - sizeof(Object)> rest{};

    explicit Record(std::size_t i) : attrs(i) { rest.fill(static_cast<unsigned char>(i | 1U)); }
};

void look_at_storage() {
    if (watched == nullptr) {
        return;
    }
    // Every 32nd move is looked at, well inside one give-back step, which keeps mincore's cost small.
    if (++moves_watched % 32 != 0) {
        return;
    }
    const Record* data = watched->data();
    const Record* from = data + watched->size() + detail::records_per_give_back;
    const Record* end = data + watched->capacity();
    if (from < end) {
        worst_resident = std::max(worst_resident, ostrel::test::resident_pages(from, end));
    }
}

TEST(TakeObjects, TheRecordsStorageBehindTheRemainingOnesLeavesWhileTheObjectsMoveOut) {
    // Record counts on and off the give-back step; every storage is far past the allocator's largest mmap
    // threshold (32 MiB), so it is pages of its own.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const std::size_t count : {std::size_t{10240}, std::size_t{10240 + 100}, std::size_t{12000 + 1}}) {
        SCOPED_TRACE(count);
        std::vector<Record> records;
        records.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            records.emplace_back(i);
        }
        const std::size_t pages = records.capacity() * sizeof(Record) / page;
        ASSERT_GE(pages, 256U) << "the storage spans too few pages to tell";
        // Every page was written; nearly all of it must be resident for the check below to mean anything.
        ASSERT_GT(ostrel::test::resident_pages(records.data(), records.data() + records.capacity()), pages * 3 / 4);

        worst_resident = 0;
        moves_watched = 0;
        watched = &records;
        std::vector<Object> objects = detail::take_objects(records);
        watched = nullptr;

        ASSERT_GE(moves_watched, count);
        // Behind the remaining records and one step of slack nothing is resident: without the give-back all of
        // the storage would stay, with a rare one most of it for a long while.
        EXPECT_LE(worst_resident, 2U) << "of " << pages << " pages of records' storage";
        EXPECT_TRUE(records.empty());
        ASSERT_EQ(objects.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(objects[i].id, i);
        }
    }
}

}  // namespace
