// UTF-8 validation with the position and length of the first invalid sequence.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::utf8 {

/// The first invalid sequence of a byte string.
struct Utf8Error {
    /// Bytes before it that are valid UTF-8.
    std::size_t valid_up_to = 0;
    /// Its length, or absent when the input ends inside an incomplete sequence.
    std::optional<std::size_t> error_len;

    /// "invalid utf-8 sequence of {n} bytes from index {i}" or "incomplete utf-8 byte sequence from index {i}".
    [[nodiscard]] std::string message() const;
    friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};

/// Absent when `bytes` is valid UTF-8 (no surrogates, no overlong forms, at most U+10FFFF).
[[nodiscard]] std::optional<Utf8Error> validate(std::string_view bytes) noexcept;

/// The bytes as a byte-string literal: b"..." with \n, \r, \t, \\, \", \0 and \xNN escapes.
[[nodiscard]] std::string debug_bytes(std::string_view bytes);

}  // namespace ostrel::utf8
