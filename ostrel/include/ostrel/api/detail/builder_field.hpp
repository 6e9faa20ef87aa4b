// The state of one request builder field (never set, or set to a value), and the checks every build makes.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "ostrel/error.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"

namespace ostrel::api::detail {

/// One field of a builder. A field whose type is itself optional can be set to the explicit absence of a
/// value, which is different from never having been set.
template <class T>
class BuilderField {
public:
    void set(T value) { value_.emplace(std::move(value)); }
    [[nodiscard]] bool is_set() const noexcept { return value_.has_value(); }
    /// The value; only when `is_set()`.
    [[nodiscard]] const T& value() const { return *value_; }
    /// A copy of the value, or `fallback` when the field was never set.
    [[nodiscard]] T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }

private:
    std::optional<T> value_;
};

/// One required field for `require_set`: its name and whether it was set.
struct RequiredField {
    std::string_view name;
    bool set = false;
};

/// Fails with `UninitializedFieldInBuilder` naming the first field of `fields` (declaration order) left unset.
[[nodiscard]] inline error::Result<void> require_set(std::initializer_list<RequiredField> fields) {
    for (const RequiredField& field : fields) {
        if (!field.set) {
            return tl::unexpected(error::Error::UninitializedFieldInBuilder{std::string(field.name)});
        }
    }
    return {};
}

/// The filter set on a builder, when it was set to a filter (not never set, not set to absent).
[[nodiscard]] inline const types::filter::IcingaFilter* set_filter(
    const BuilderField<std::optional<types::filter::IcingaFilter>>& filter) noexcept {
    return filter.is_set() && filter.value().has_value() ? &*filter.value() : nullptr;
}

/// Fails with `FilterObjectTypeMismatch` when a filter is set whose object type is not one of `accepted`
/// (listed in the error in the given order).
[[nodiscard]] inline error::Result<void> check_filter_type(
    const BuilderField<std::optional<types::filter::IcingaFilter>>& filter,
    std::initializer_list<types::enums::object_type::IcingaObjectType> accepted) {
    const types::filter::IcingaFilter* set = set_filter(filter);
    if (set == nullptr) {
        return {};
    }
    for (const auto type : accepted) {
        if (type == set->object_type) {
            return {};
        }
    }
    return tl::unexpected(error::Error::FilterObjectTypeMismatch{
        std::vector<types::enums::object_type::IcingaObjectType>(accepted), set->object_type});
}

}  // namespace ostrel::api::detail
