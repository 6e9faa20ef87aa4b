// A closed list of command-line values: each value with its command-line name, help and debug name. The
// lists live with their values (filters, output formats, command-line arguments); the parser reads them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace trelm_quorvix {

/// One value of a value list.
template <class E>
struct ValueListEntry {
    E value;
    std::string_view name;        ///< the command-line name, lower kebab case
    std::string_view help;        ///< one line of help, may be empty
    std::string_view debug_name;  ///< the value's name in the debug form
};

/// All values of one list in declaration order; entry i holds the value numbered i.
template <class E, std::size_t N>
using ValueList = std::array<ValueListEntry<E>, N>;

/// The entry of `value` in `list`.
template <class E, std::size_t N>
[[nodiscard]] constexpr const ValueListEntry<E>& entry_of(const ValueList<E, N>& list, E value) noexcept {
    return list[static_cast<std::size_t>(value)];
}

/// The value whose command-line name equals `text` exactly, or nothing.
template <class E, std::size_t N>
[[nodiscard]] constexpr std::optional<E> from_name(const ValueList<E, N>& list, std::string_view text) noexcept {
    for (const auto& e : list) {
        if (e.name == text) {
            return e.value;
        }
    }
    return std::nullopt;
}

}  // namespace trelm_quorvix
