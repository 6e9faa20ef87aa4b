// The failure of a JSON read: its message, the place in the text where it arose and the path of the element.
#pragma once

#include <fmt/format.h>
#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::json {

/// A place in JSON text: the line counted from 1 and the column in bytes consumed on that line.
struct Position {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

/// One step from a value to an element inside it.
class PathSegment {
public:
    enum class Kind : std::uint8_t { index, key, variant, unknown };

    /// An array position, counted from 0.
    [[nodiscard]] static PathSegment index(std::uint64_t i);
    /// An object key, as received after unescaping.
    [[nodiscard]] static PathSegment key(std::string text);
    /// The variant name of an enumeration written as a one-entry object.
    [[nodiscard]] static PathSegment variant(std::string text);
    /// A step that cannot be named (a failure inside an object key or between entries).
    [[nodiscard]] static PathSegment unknown();

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    /// The array position of an index segment.
    [[nodiscard]] std::uint64_t position() const noexcept { return index_; }
    /// The text of a key or variant segment.
    [[nodiscard]] const std::string& text() const noexcept { return text_; }

    friend bool operator==(const PathSegment&, const PathSegment&) = default;

private:
    Kind kind_ = Kind::unknown;
    std::uint64_t index_ = 0;
    std::string text_;
};

/// The steps from the outermost value down to a failing element.
class Path {
public:
    Path() = default;
    explicit Path(std::vector<PathSegment> segments) : segments_(std::move(segments)) {}

    [[nodiscard]] const std::vector<PathSegment>& segments() const noexcept { return segments_; }
    [[nodiscard]] bool empty() const noexcept { return segments_.empty(); }
    /// True when the path has no segment or only unknown ones: such a path is not shown before a message.
    [[nodiscard]] bool is_only_unknown() const noexcept;
    /// Keys joined by ".", indexes as "[i]" after the step before, "?" for unknown steps; "." when empty.
    [[nodiscard]] std::string to_string() const;

    friend bool operator==(const Path&, const Path&) = default;

private:
    std::vector<PathSegment> segments_;
};

/// A read failure: one message, the place in the text (absent for failures found after the text was read)
/// and the path of the failing element (empty where the reader does not track it).
class Error {
public:
    explicit Error(std::string message, std::optional<Position> position = std::nullopt, Path path = {})
        : message_(std::move(message)), position_(position), path_(std::move(path)) {}

    /// The bare message, e.g. "missing field `name`".
    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    [[nodiscard]] const std::optional<Position>& position() const noexcept { return position_; }
    [[nodiscard]] const Path& path() const noexcept { return path_; }

    /// The message followed by " at line L column C" when there is a position.
    [[nodiscard]] std::string error_text() const;
    /// The full text: "path: " (left out for an empty or all-unknown path), then error_text().
    [[nodiscard]] std::string to_string() const;

    friend bool operator==(const Error&, const Error&) = default;

private:
    std::string message_;
    std::optional<Position> position_;
    Path path_;
};

/// The result of a JSON read.
template <class T>
using Result = tl::expected<T, Error>;

}  // namespace ostrel::json

template <>
struct fmt::formatter<ostrel::json::Error> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const ostrel::json::Error& e, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(e.to_string(), ctx);
    }
};

template <>
struct fmt::formatter<ostrel::json::Path> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const ostrel::json::Path& p, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(p.to_string(), ctx);
    }
};
