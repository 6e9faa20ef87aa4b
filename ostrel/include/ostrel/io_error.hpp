// The I/O error of a stream item: a kind and a message.
#pragma once

#include <string>

#include <fmt/format.h>

namespace ostrel::io {

/// What went wrong while reading a stream.
enum class ErrorKind {
    /// A transport failure or a line that does not decode.
    Other,
    /// Bytes that are not valid UTF-8.
    InvalidData,
};

/// One failed stream item; displayed as its message.
struct Error {
    ErrorKind kind = ErrorKind::Other;
    std::string message;
    friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace ostrel::io

template <>
struct fmt::formatter<ostrel::io::Error> : fmt::formatter<std::string_view> {
    auto format(const ostrel::io::Error& e, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.message, ctx);
    }
};
