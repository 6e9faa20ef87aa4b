// Text from bytes that may not be UTF-8: lossy conversion for display, and trimming Unicode white space.
#pragma once

#include <string>
#include <string_view>

namespace ostrel::utf8 {

/// `bytes` with each invalid sequence replaced by U+FFFD (one per maximal invalid part).
[[nodiscard]] std::string to_lossy(std::string_view bytes);

/// Valid UTF-8 `text` without leading and trailing Unicode white space.
[[nodiscard]] std::string_view trim(std::string_view text) noexcept;

}  // namespace ostrel::utf8
