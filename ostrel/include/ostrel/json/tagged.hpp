// Values tagged from inside: an object naming its kind in one member, or an array naming it first.
#pragma once

#include "ostrel/json/content.hpp"
#include "ostrel/json/error.hpp"
#include "ostrel/json/forms.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace ostrel::json {

/// The kind a tagged value names and everything else it holds, kept for the kind's own read.
struct TaggedValue {
    std::size_t variant = 0;
    /// The object without its tag member, or the array without its first element.
    Content held;
};

/// Reads one tagged value from the start of `text`, tracking paths: an object whose member `tag_key` (a string
/// read before any later member) names one of `tags`, or an array whose first element does. Anything else
/// fails as an invalid type expecting `expected`; a missing, repeated or unknown tag fails as such.
[[nodiscard]] Result<TaggedValue> read_tagged(std::string_view text, std::string_view tag_key,
                                              std::span<const NameEntry> tags, std::string_view expected);

}  // namespace ostrel::json
