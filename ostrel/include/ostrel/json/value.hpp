// The generic JSON value: objects keep their keys in ascending byte order, numbers keep their kind.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ostrel::json {

/// Any JSON value. A non-negative integer is held as u64, a negative one as i64, every other number as f64;
/// an object maps each key once, in ascending byte order (inserting an existing key replaces its value).
class Value {
public:
    using Array = std::vector<Value>;
    using Object = std::map<std::string, Value, std::less<>>;
    enum class Kind : std::uint8_t { null, boolean, u64, i64, f64, string, array, object };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
    Value(bool b) : data_(b) {}        // NOLINT(google-explicit-constructor)
    /// An integer; a non-negative one is held as u64 whatever its C++ type.
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Value(I i) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_signed_v<I>) {
            if (i < 0) {
                data_ = static_cast<std::int64_t>(i);
                return;
            }
        }
        data_ = static_cast<std::uint64_t>(i);
    }
    /// A floating-point number; a value that is not finite becomes null, as JSON has no form for it.
    Value(double d);                                          // NOLINT(google-explicit-constructor)
    Value(std::string s) : data_(std::move(s)) {}             // NOLINT(google-explicit-constructor)
    Value(std::string_view s) : data_(std::string(s)) {}      // NOLINT(google-explicit-constructor)
    Value(const char* s) : data_(std::string(s)) {}           // NOLINT(google-explicit-constructor)
    Value(Array a) : data_(std::move(a)) {}                   // NOLINT(google-explicit-constructor)
    Value(Object o) : data_(std::move(o)) {}                  // NOLINT(google-explicit-constructor)

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
    [[nodiscard]] bool is_null() const noexcept { return kind() == Kind::null; }
    [[nodiscard]] bool is_number() const noexcept {
        return kind() == Kind::u64 || kind() == Kind::i64 || kind() == Kind::f64;
    }

    // Accessors; each requires the value to be of that kind.
    [[nodiscard]] bool as_bool() const { return std::get<bool>(data_); }
    [[nodiscard]] std::uint64_t as_u64() const { return std::get<std::uint64_t>(data_); }
    [[nodiscard]] std::int64_t as_i64() const { return std::get<std::int64_t>(data_); }
    [[nodiscard]] double as_f64() const { return std::get<double>(data_); }
    [[nodiscard]] const std::string& as_string() const { return std::get<std::string>(data_); }
    [[nodiscard]] const Array& as_array() const { return std::get<Array>(data_); }
    [[nodiscard]] Array& as_array() { return std::get<Array>(data_); }
    [[nodiscard]] const Object& as_object() const { return std::get<Object>(data_); }
    [[nodiscard]] Object& as_object() { return std::get<Object>(data_); }

    /// Any number converted to double (integers beyond 2^53 are rounded).
    [[nodiscard]] double to_f64() const;
    /// The member under `key` of an object, or nullptr (also when this is no object).
    [[nodiscard]] const Value* find(std::string_view key) const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data_;
};

}  // namespace ostrel::json
