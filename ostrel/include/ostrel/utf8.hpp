// UTF-8 validation with the position and length of the first invalid sequence.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::utf8 {

/// Where a byte sequence stops being valid UTF-8.
struct Utf8Error {
    /// Length of the valid prefix.
    std::size_t valid_up_to = 0;
    /// Length of the invalid sequence found there, or nothing when the input ends in the middle of a sequence.
    std::optional<std::size_t> error_len;

    /// "invalid utf-8 sequence of {n} bytes from index {i}" or "incomplete utf-8 byte sequence from index {i}".
    [[nodiscard]] std::string message() const;
    friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};

/// The first invalid sequence of `bytes`, or nothing when all of it is valid UTF-8 (no surrogates, no overlongs).
[[nodiscard]] std::optional<Utf8Error> validate(std::string_view bytes) noexcept;

}  // namespace ostrel::utf8
