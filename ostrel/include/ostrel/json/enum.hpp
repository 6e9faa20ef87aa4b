// Enumerations on the wire: the table of variants, and the by-number and by-name value forms.
//
// An enumeration declares its table with a function found by argument-dependent lookup:
//
//     enum class IcingaStateType : std::uint8_t { Soft = 0, Hard = 1 };
//     constexpr auto json_enum(IcingaStateType) {
//         using enum IcingaStateType;
//         return json::enum_table<IcingaStateType>("IcingaStateType", json::EnumWire::number,
//                                                   {{Soft, "Soft"}, {Hard, "Hard"}});
//     }
//
// The variant's number is the enumerator's value; the name is its diagnostic text and, by name, its wire
// name unless `wire` gives another; `alias` is a further accepted name listed before it.
#pragma once

#include "ostrel/json/debug.hpp"
#include "ostrel/json/forms.hpp"
#include "ostrel/json/detail/read_parts.hpp"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace ostrel::json {

/// How an enumeration travels: as its number, as a name, or not at all.
enum class EnumWire : std::uint8_t { number, name, none };

template <class E>
struct EnumVariant {
    E value;
    std::string_view name;
    std::string_view wire = {};
    std::string_view alias = {};

    /// The name written (and accepted) on the wire by name.
    [[nodiscard]] constexpr std::string_view wire_name() const { return wire.empty() ? name : wire; }
};

template <class E, std::size_t N>
struct EnumTable {
    std::string_view type_name;
    EnumWire wire;
    std::array<EnumVariant<E>, N> variants;

    [[nodiscard]] constexpr const EnumVariant<E>& variant(E e) const {
        for (const auto& v : variants) {
            if (v.value == e) {
                return v;
            }
        }
        return variants[0];
    }
    /// The accepted names in listing order: per variant its alias, then its wire name.
    [[nodiscard]] constexpr auto accepted_names() const {
        std::size_t count = 0;
        for (const auto& v : variants) {
            count += v.alias.empty() ? std::size_t{1} : std::size_t{2};
        }
        return count;
    }
};

/// Declares the table of an enumeration.
template <class E, std::size_t N>
[[nodiscard]] constexpr EnumTable<E, N> enum_table(std::string_view type_name, EnumWire wire,
                                                  const EnumVariant<E> (&variants)[N]) {
    EnumTable<E, N> t{type_name, wire, {}};
    for (std::size_t i = 0; i < N; ++i) {
        t.variants[i] = variants[i];
    }
    return t;
}

/// The table of E.
template <class E>
inline constexpr auto enum_table_of = json_enum(E{});

/// The variant name of e: its diagnostic text.
template <class E>
[[nodiscard]] constexpr std::string_view enum_name(E e) {
    return enum_table_of<E>.variant(e).name;
}

namespace detail {

template <class Table>
constexpr auto make_name_list() {
    constexpr auto& table = Table::table;
    std::array<NameEntry, table.accepted_names()> names{};
    std::size_t k = 0;
    for (std::size_t i = 0; i < table.variants.size(); ++i) {
        if (!table.variants[i].alias.empty()) {
            names[k++] = NameEntry{table.variants[i].alias, static_cast<std::uint16_t>(i)};
        }
        names[k++] = NameEntry{table.variants[i].wire_name(), static_cast<std::uint16_t>(i)};
    }
    return names;
}

template <class E>
void debug_enum(DebugWriter& w, E e) {
    w.raw(enum_name(e));
}

[[nodiscard]] std::string enum_number_message(unsigned found, const std::uint64_t* numbers, std::size_t count);

}  // namespace detail

namespace form {

/// The table of E as declared by json_enum.
template <class E>
struct DefaultNames {
    static constexpr auto table = enum_table_of<E>;
};

/// An enumeration by number: a JSON integer from 0 to 255 ("u8") that must be one of the variants' numbers.
template <class E>
struct ByNumber {
    using value_type = E;
    static constexpr auto& table = enum_table_of<E>;
    static constexpr auto numbers = [] {
        std::array<std::uint64_t, table.variants.size()> n{};
        for (std::size_t i = 0; i < n.size(); ++i) {
            n[i] = static_cast<std::uint64_t>(table.variants[i].value);
        }
        return n;
    }();

    template <class B>
    [[nodiscard]] static bool read(B& b, E& out) {
        detail::Number n;
        if (!b.read_number(n, "u8")) {
            return false;
        }
        switch (n.kind) {
            case detail::Number::Kind::u64:
                break;
            case detail::Number::Kind::i64:
                return b.fail_invalid_value(n.unexpected(), "u8", detail::Where::here);
            case detail::Number::Kind::f64:
                return b.fail_invalid_type(n.unexpected(), "u8", detail::Where::here);
        }
        if (n.u > 255) {
            return b.fail_invalid_value(n.unexpected(), "u8", detail::Where::here);
        }
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i] == n.u) {
                out = table.variants[i].value;
                return true;
            }
        }
        std::string m;
        if (b.context().quiet == 0) {
            m = detail::enum_number_message(static_cast<unsigned>(n.u), numbers.data(), numbers.size());
        }
        return b.fail_custom(std::move(m), detail::Where::late);
    }
    static void write(TextWriter& w, E v) { w.u64(static_cast<std::uint64_t>(v)); }
    [[nodiscard]] static Value to_value(E v) { return Value(static_cast<std::uint64_t>(v)); }
};

/// An enumeration by name, with the names of Table::table: a JSON string (or an object with the name as
/// its one key and null as value); written as the variant's wire name.
template <class E, class Table = DefaultNames<E>>
struct ByName {
    using value_type = E;
    static constexpr auto names = detail::make_name_list<Table>();

    template <class B>
    [[nodiscard]] static bool read(B& b, E& out) {
        std::size_t index = 0;
        if (!b.read_by_name(names, index)) {
            return false;
        }
        out = Table::table.variants[names[index].variant].value;
        return true;
    }
    static void write(TextWriter& w, E v) { w.string(Table::table.variant(v).wire_name()); }
    [[nodiscard]] static Value to_value(E v) { return Value(Table::table.variant(v).wire_name()); }
};

}  // namespace form

template <class E>
    requires detail::has_enum_table<E>
struct DefaultForm<E> {
    static_assert(enum_table_of<E>.wire != EnumWire::none, "this enumeration has no wire form");
    using type = std::conditional_t<enum_table_of<E>.wire == EnumWire::number, form::ByNumber<E>, form::ByName<E>>;
};

}  // namespace ostrel::json
