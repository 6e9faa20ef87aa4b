// A value that is one of several declared kinds, and the overload set that visits such a value.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace ostrel {

/// Holds one alternative of `Kinds::Variant`. `Kinds` declares the alternatives as nested types, `Kind` with one
/// enumerator for each in the same order, and `Variant`; they are reached through the class itself
/// (`Error::JsonError`, `Error::Kind`).
template <class Kinds>
class OneOf : public Kinds {
public:
    using typename Kinds::Kind;
    using typename Kinds::Variant;

    /// Any one of the alternatives.
    template <class T>
        requires std::is_constructible_v<Variant, T&&> && (!std::is_base_of_v<OneOf, std::remove_cvref_t<T>>)
    OneOf(T&& value) : value_(std::forward<T>(value)) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(value_.index()); }
    [[nodiscard]] const Variant& variant() const noexcept { return value_; }
    /// The held kind's payload, or nullptr when another kind is held.
    template <class T>
    [[nodiscard]] const T* get_if() const noexcept {
        return std::get_if<T>(&value_);
    }

    friend bool operator==(const OneOf& a, const OneOf& b) { return a.value_ == b.value_; }

private:
    Variant value_;
};

/// The call operators of all `F` in one object, for `std::visit`.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace ostrel
