// Whole pages given back with madvise(MADV_DONTNEED): private anonymous memory reads as zeros afterwards and
// costs nothing until it is written again.
#include "ostrel/pages.hpp"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace ostrel::pages {

void give_back(void* begin, void* end) noexcept {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (to > from) {
        // A refusal only leaves the memory where it is.
        static_cast<void>(::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED));
    }
}

}  // namespace ostrel::pages
