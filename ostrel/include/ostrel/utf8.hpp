// UTF-8 decoding one sequence at a time, and validation with the position and length of the first invalid sequence.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::utf8 {

/// One step of UTF-8 decoding: a code point and its byte length, or the fault of an invalid sequence.
struct Decoded {
    enum class Status : unsigned char {
        valid,
        /// Not well-formed: a byte that cannot start a sequence, a continuation byte out of range, an overlong
        /// form, a surrogate or a value above U+10FFFF.
        invalid,
        /// The bytes end inside a sequence that was well-formed so far.
        truncated,
    };

    /// The code point; 0 unless valid.
    char32_t code_point = 0;
    /// The bytes of the sequence when valid; else the lead byte and the continuation bytes that were valid
    /// before the fault (at least 1).
    std::size_t length = 1;
    Status status = Status::invalid;

    [[nodiscard]] constexpr bool valid() const noexcept { return status == Status::valid; }
    /// The bytes a reader that takes each invalid byte on its own moves on by: `length` when valid, else 1.
    [[nodiscard]] constexpr std::size_t per_byte_length() const noexcept { return valid() ? length : 1; }
};

/// Decodes the sequence that starts at `bytes[i]` (`i < bytes.size()`); only well-formed UTF-8 is valid.
/// Inline: the text output decodes every character through it.
[[nodiscard]] constexpr Decoded decode_one(std::string_view bytes, std::size_t i) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        return {b0, 1, Decoded::Status::valid};
    }
    std::size_t width = 0;
    char32_t value = 0;
    // The range of the second byte; it alone rules out overlong forms, surrogates and values above U+10FFFF.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        width = 2;
        value = b0 & 0x1FU;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        width = 3;
        value = b0 & 0x0FU;
        if (b0 == 0xE0) {
            lo = 0xA0;
        } else if (b0 == 0xED) {
            hi = 0x9F;
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        width = 4;
        value = b0 & 0x07U;
        if (b0 == 0xF0) {
            lo = 0x90;
        } else if (b0 == 0xF4) {
            hi = 0x8F;
        }
    } else {
        return {};
    }
    for (std::size_t k = 1; k < width; ++k) {
        if (i + k >= bytes.size()) {
            return {0, k, Decoded::Status::truncated};
        }
        const unsigned char c = byte(i + k);
        if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) {
            return {0, k, Decoded::Status::invalid};
        }
        value = (value << 6U) | (c & 0x3FU);
    }
    return {value, width, Decoded::Status::valid};
}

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
