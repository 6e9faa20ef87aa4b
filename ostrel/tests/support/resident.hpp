// How many of the whole pages inside a range are resident in memory, as mincore tells.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace ostrel::test {

inline std::size_t resident_pages(const void* begin, const void* end) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (to <= from) {
        return 0;
    }
    std::vector<unsigned char> resident((to - from) / page);
    EXPECT_EQ(::mincore(reinterpret_cast<void*>(from), to - from, resident.data()), 0);
    std::size_t n = 0;
    for (const unsigned char r : resident) {
        n += r & 1U;
    }
    return n;
}

}  // namespace ostrel::test
