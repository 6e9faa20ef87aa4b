// Buffered JSON content: like a generic value, but objects keep document order and repeated keys.
#pragma once

#include "ostrel/json/value.hpp"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ostrel::json {

struct ContentMember;

/// A parsed JSON value held for a second reading pass (flattened parts, untagged alternatives, event
/// members). Numbers keep their kind as in Value; an object is the list of its members in document order.
class Content {
public:
    using List = std::vector<Content>;
    using Members = std::vector<ContentMember>;
    enum class Kind : std::uint8_t { null, boolean, u64, i64, f64, string, list, object };

    // The constructors are defined below ContentMember, which the object alternative needs complete.
    Content() noexcept;
    Content(std::nullptr_t) noexcept;  // NOLINT(google-explicit-constructor)
    Content(bool b);                   // NOLINT(google-explicit-constructor)
    /// An integer; a non-negative one is held as u64 whatever its C++ type.
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Content(I i);                 // NOLINT(google-explicit-constructor)
    Content(double d);            // NOLINT(google-explicit-constructor)
    Content(std::string s);       // NOLINT(google-explicit-constructor)
    Content(std::string_view s);  // NOLINT(google-explicit-constructor)
    Content(const char* s);       // NOLINT(google-explicit-constructor)
    Content(List l);              // NOLINT(google-explicit-constructor)
    Content(Members m);           // NOLINT(google-explicit-constructor)

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
    [[nodiscard]] bool is_null() const noexcept { return kind() == Kind::null; }

    // Accessors; each requires the content to be of that kind.
    [[nodiscard]] bool as_bool() const { return std::get<bool>(data_); }
    [[nodiscard]] std::uint64_t as_u64() const { return std::get<std::uint64_t>(data_); }
    [[nodiscard]] std::int64_t as_i64() const { return std::get<std::int64_t>(data_); }
    [[nodiscard]] double as_f64() const { return std::get<double>(data_); }
    [[nodiscard]] const std::string& as_string() const { return std::get<std::string>(data_); }
    [[nodiscard]] const List& as_list() const { return std::get<List>(data_); }
    [[nodiscard]] List& as_list() { return std::get<List>(data_); }
    [[nodiscard]] const Members& as_members() const { return std::get<Members>(data_); }
    [[nodiscard]] Members& as_members() { return std::get<Members>(data_); }

    /// The generic value of this content: objects sorted by key, the last of a repeated key winning.
    [[nodiscard]] Value to_value() const;

    friend bool operator==(const Content&, const Content&);

    // Content is complete only with ContentMember: the special members are defined below it.
    Content(const Content&);
    Content(Content&&) noexcept;
    Content& operator=(const Content&);
    Content& operator=(Content&&) noexcept;
    ~Content();

private:
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, List, Members> data_;
};

/// One member of an object held as content.
struct ContentMember {
    std::string key;
    Content value;
    friend bool operator==(const ContentMember&, const ContentMember&) = default;
};

inline Content::Content() noexcept = default;
inline Content::Content(std::nullptr_t) noexcept {}
inline Content::Content(bool b) : data_(b) {}
template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
Content::Content(I i) {
    if constexpr (std::is_signed_v<I>) {
        if (i < 0) {
            data_ = static_cast<std::int64_t>(i);
            return;
        }
    }
    data_ = static_cast<std::uint64_t>(i);
}
inline Content::Content(double d) : data_(d) {}
inline Content::Content(std::string s) : data_(std::move(s)) {}
inline Content::Content(std::string_view s) : data_(std::string(s)) {}
inline Content::Content(const char* s) : data_(std::string(s)) {}
inline Content::Content(List l) : data_(std::move(l)) {}
inline Content::Content(Members m) : data_(std::move(m)) {}
inline Content::Content(const Content&) = default;
inline Content::Content(Content&&) noexcept = default;
inline Content& Content::operator=(const Content&) = default;
inline Content& Content::operator=(Content&&) noexcept = default;
inline Content::~Content() = default;

inline bool operator==(const Content& a, const Content& b) { return a.data_ == b.data_; }

}  // namespace ostrel::json
