// What a read of a spent document gave back: the text of whole elements of one array, returned to the system.
#pragma once

#include "ostrel/json/error.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ostrel::json {

/// The elements of the first array inside a document's root value whose text a read gave back as it went:
/// the bytes [begin, end) hold `elements` whole elements, each with the comma after it, and can no longer be
/// read. Nothing was given back while `elements` is 0.
struct GivenBack {
    /// The step from the root value to the array.
    PathSegment array;
    /// The offset of the array's first element.
    std::size_t begin = 0;
    /// The offset of the first element still held.
    std::size_t end = 0;
    std::uint64_t elements = 0;
    /// The line ends within [begin, end), and the offset of the last of them.
    std::uint64_t newlines = 0;
    std::optional<std::size_t> last_newline;
};

}  // namespace ostrel::json
