// `{}` formatting of a type as its `message()`, the display text of the error types.
#pragma once

#include <string_view>

#include <fmt/format.h>

namespace ostrel {

/// Base of a `fmt::formatter` specialization that writes a value's `message()` with the string format options.
struct MessageFormatter : fmt::formatter<std::string_view> {
    template <class T>
    auto format(const T& value, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(value.message(), ctx);
    }
};

}  // namespace ostrel
