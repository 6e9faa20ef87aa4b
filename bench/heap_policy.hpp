// What the C library's allocator does with the memory a decode released, for the length of one benchmark row.
//
// With glibc's defaults, a block above the mmap threshold (a results vector of tens of MB) is mapped for each
// decode and unmapped when it is released, and the top of the heap goes back to the kernel once more than
// 128 KiB of it is free. Every decode then faults all of its memory in afresh, and in a virtual machine that
// hands freed pages back to the host those faults cost more than the parsing. A parser that keeps its buffers
// (simdjson's reused parser) pays none of that, so rows that compare decoding speed also run with the memory
// kept by the process, as a long-running program that decodes again and again would have it.
#pragma once

#include <malloc.h>

#include <climits>

namespace bench {

enum class Heap {
    /// The allocator's defaults.
    returned,
    /// Every block comes from the heap, and freed memory stays with the process.
    kept,
};

/// Sets the policy for the row in scope; the defaults come back, and the kept memory is handed back to the
/// kernel, when it ends. (glibc no longer moves its mmap threshold by itself once a threshold was set; the
/// blocks these rows allocate are either far below or far above it, so that makes no difference here.)
class HeapPolicy {
public:
    explicit HeapPolicy(Heap heap) : heap_(heap) {
        if (heap_ == Heap::kept) {
            mallopt(M_MMAP_MAX, 0);
            mallopt(M_TRIM_THRESHOLD, INT_MAX);
        }
    }
    HeapPolicy(const HeapPolicy&) = delete;
    HeapPolicy& operator=(const HeapPolicy&) = delete;
    ~HeapPolicy() {
        if (heap_ == Heap::kept) {
            mallopt(M_MMAP_MAX, 65536);
            mallopt(M_TRIM_THRESHOLD, 128 * 1024);
            malloc_trim(0);
        }
    }
    [[nodiscard]] bool kept() const noexcept { return heap_ == Heap::kept; }

private:
    Heap heap_;
};

}  // namespace bench
