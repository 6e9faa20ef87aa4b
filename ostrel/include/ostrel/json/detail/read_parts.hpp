// The parts of a read that value forms name: syntax messages, where failures are placed, expectation texts,
// numbers with their kind, accepted names, and the outcomes of asking for a next item or an optional value.
#pragma once

#include "ostrel/json/describe.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::json::detail {

/// The reader's fixed syntax messages.
enum class Syntax : std::uint8_t {
    eof_list,
    eof_object,
    eof_string,
    eof_value,
    expected_colon,
    expected_list_comma_or_end,
    expected_object_comma_or_end,
    expected_ident,
    expected_value,
    invalid_escape,
    invalid_number,
    number_out_of_range,
    invalid_unicode_code_point,
    control_character,
    key_must_be_a_string,
    lone_leading_surrogate,
    trailing_comma,
    trailing_characters,
    unexpected_end_of_hex_escape,
    recursion_limit_exceeded,
};

[[nodiscard]] std::string_view syntax_message(Syntax s) noexcept;

/// Where a failure is placed in the text: one byte past the reader's place (the offending byte was only
/// looked at), at the reader's place (the offending bytes were consumed), or not at all (raised above the
/// reader; the innermost enclosing array or object being read from text places it when it closes).
enum class Where : std::uint8_t { peek, here, late };

/// An expectation text made of two parts ("struct " and a type name), joined only when a failure is built.
struct Expect {
    std::string_view head;
    std::string_view tail = {};
    // NOLINTNEXTLINE(google-explicit-constructor)
    constexpr Expect(std::string_view h, std::string_view t = {}) : head(h), tail(t) {}
    // NOLINTNEXTLINE(google-explicit-constructor)
    constexpr Expect(const char* h) : head(h) {}
};

/// A JSON number with its kind: non-negative integer, negative integer or anything else.
struct Number {
    enum class Kind : std::uint8_t { u64, i64, f64 };
    Kind kind = Kind::u64;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0.0;

    [[nodiscard]] Unexpected unexpected() const {
        switch (kind) {
            case Kind::u64:
                return Unexpected::of_u64(u);
            case Kind::i64:
                return Unexpected::of_i64(i);
            case Kind::f64:
                return Unexpected::of_f64(f);
        }
        return Unexpected::null();
    }
    [[nodiscard]] double to_f64() const {
        switch (kind) {
            case Kind::u64:
                return static_cast<double>(u);
            case Kind::i64:
                return static_cast<double>(i);
            case Kind::f64:
                return f;
        }
        return 0.0;
    }
};

/// One accepted name of a by-name enumeration and the variant it stands for.
struct NameEntry {
    std::string_view name;
    std::uint16_t variant = 0;
};

/// Whether two short texts are equal, compared eight bytes at a time (keys and names are short).
[[nodiscard]] [[gnu::always_inline]] inline bool same_text(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&x, p + i, 8);
            std::memcpy(&y, q + i, 8);
            if (x != y) {
                return false;
            }
        }
        std::memcpy(&x, p + n - 8, 8);
        std::memcpy(&y, q + n - 8, 8);
        return x == y;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != q[i]) {
            return false;
        }
    }
    return true;
}

/// "unknown variant `found`, expected ..." listing every accepted name in order.
[[nodiscard]] std::string unknown_variant_message(std::string_view found, std::span<const NameEntry> names);

/// Ends a collection gathered on one of the read's stacks: when `ok`, its items from `base` on are moved into
/// `out` as a C of exactly that size; either way they leave the stack.
template <class C, class Out, class E>
void settle_gathered(bool ok, std::vector<E>& stack, std::size_t base, Out& out) {
    if (ok) {
        out = Out(C(std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(base)),
                    std::make_move_iterator(stack.end())));
    }
    stack.resize(base);
}

/// The defaults of an object's read: every key is accepted, and nothing is checked after the last member.
struct AnyKey {
    bool operator()(std::string_view /*key*/) const noexcept { return true; }
};
struct NoEnd {
    bool operator()() const noexcept { return true; }
};

/// The result of asking an object or array for its next member or element.
enum class Next : std::uint8_t { item, end, error };

/// Result of reading an optional value: null, something else to be read, or a failure.
enum class Opt : std::uint8_t { none, some, error };

}  // namespace ostrel::json::detail
