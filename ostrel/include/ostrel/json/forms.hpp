// Value forms: how one field's value is read from JSON and written back (text, numbers, lists, maps, ...).
//
// A form is a type with
//   using value_type = ...;                                   the C++ type it holds
//   template <class B> static bool read(B& b, value_type&);  reads one value from a reader (text or content)
//   static void write(TextWriter&, const value_type&);       writes compact JSON text
//   static Value to_value(const value_type&);                writes a generic value
// and optionally `static constexpr bool absent_is_none = true;` when a missing key means none.
// A reader B offers read_bool, read_number, read_string, read_option, read_unit, read_list, read_map,
// read_value, read_content, read_by_name and the fail_* functions (see detail/reader.hpp and detail/content_reader.hpp).
#pragma once

#include "ostrel/json/content.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/json/error.hpp"
#include "ostrel/json/detail/read_parts.hpp"
#include "ostrel/json/value.hpp"
#include "ostrel/json/writer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace ostrel::json {

namespace detail {
class TextReader;
class ContentReader;
}  // namespace detail

/// The names a hand-written form meets: a number and its kind, where a failure is placed, whether an optional
/// value is null, an accepted name of a by-name enumeration, and the readers of text and of buffered content.
using Number = detail::Number;
using Where = detail::Where;
using Opt = detail::Opt;
using NameEntry = detail::NameEntry;
using TextReader = detail::TextReader;
using ContentReader = detail::ContentReader;

/// Reads an optional value: null is none, and anything else is read by `read_some` (which sets `out`).
template <class B, class T, class ReadSome>
[[nodiscard]] [[gnu::always_inline]] inline bool read_null_or(B& b, std::optional<T>& out, ReadSome&& read_some) {
    switch (b.read_option()) {
        case Opt::none:
            out.reset();
            return true;
        case Opt::error:
            return false;
        case Opt::some:
            break;
    }
    return read_some();
}

namespace form {
template <class R>
struct Record;
template <class U>
struct Untagged;
template <class E>
struct ByNumber;
template <class E, class Table>
struct ByName;
template <class E>
struct DefaultNames;
}  // namespace form

/// The form a field of type T takes when its declaration names none.
template <class T>
struct DefaultForm;
template <class T>
using default_form_t = typename DefaultForm<T>::type;

/// Reads a T from buffered content, as a part read from a parsed value (defined in json.hpp).
template <class T, class Form = default_form_t<T>>
[[nodiscard]] Result<T> read_from_content(const Content& content);

/// Set to true for types whose optional fields must name their wire form (timestamps, durations), so that
/// "0 = none" and "null = none" are never confused.
template <class T>
inline constexpr bool explicit_optional_form = false;


template <class F>
constexpr bool form_absent_is_none() {
    if constexpr (requires { F::absent_is_none; }) {
        return F::absent_is_none;
    } else {
        return false;
    }
}

namespace form {

/// Text: a JSON string.
struct Text {
    using value_type = std::string;
    template <class B>
    [[nodiscard]] static bool read(B& b, std::string& out) {
        std::string_view s;
        if (!b.read_string(s, "a string")) {
            return false;
        }
        out.assign(s.data(), s.size());
        return true;
    }
    static void write(TextWriter& w, const std::string& v) { w.string(v); }
    [[nodiscard]] static Value to_value(const std::string& v) { return Value(v); }
};

/// A type holding one text, made from a std::string and giving it back through text(): a JSON string.
template <class T>
struct TextAs {
    using value_type = T;
    template <class B>
    [[nodiscard]] static bool read(B& b, T& out) {
        std::string_view s;
        if (!b.read_string(s, "a string")) {
            return false;
        }
        out = T(std::string(s));
        return true;
    }
    static void write(TextWriter& w, const T& v) { w.string(v.text()); }
    [[nodiscard]] static Value to_value(const T& v) { return Value(v.text()); }
};

/// A boolean: true or false.
struct Boolean {
    using value_type = bool;
    template <class B>
    [[nodiscard]] static bool read(B& b, bool& out) {
        return b.read_bool(out);
    }
    static void write(TextWriter& w, bool v) { w.boolean(v); }
    [[nodiscard]] static Value to_value(bool v) { return Value(v); }
};

/// An unsigned 64-bit integer: a negative integer is an invalid value, any other number an invalid type.
struct U64 {
    using value_type = std::uint64_t;
    template <class B>
    [[nodiscard]] static bool read(B& b, std::uint64_t& out) {
        detail::Number n;
        if (!b.read_number(n, "u64")) {
            return false;
        }
        switch (n.kind) {
            case detail::Number::Kind::u64:
                out = n.u;
                return true;
            case detail::Number::Kind::i64:
                return b.fail_invalid_value(n.unexpected(), "u64", detail::Where::here);
            case detail::Number::Kind::f64:
                break;
        }
        return b.fail_invalid_type(n.unexpected(), "u64", detail::Where::here);
    }
    static void write(TextWriter& w, std::uint64_t v) { w.u64(v); }
    [[nodiscard]] static Value to_value(std::uint64_t v) { return Value(v); }
};

/// A signed 64-bit integer: an integer beyond its range is an invalid value, a non-integer an invalid type.
struct I64 {
    using value_type = std::int64_t;
    template <class B>
    [[nodiscard]] static bool read(B& b, std::int64_t& out) {
        detail::Number n;
        if (!b.read_number(n, "i64")) {
            return false;
        }
        switch (n.kind) {
            case detail::Number::Kind::u64:
                if (n.u > static_cast<std::uint64_t>(INT64_MAX)) {
                    return b.fail_invalid_value(n.unexpected(), "i64", detail::Where::here);
                }
                out = static_cast<std::int64_t>(n.u);
                return true;
            case detail::Number::Kind::i64:
                out = n.i;
                return true;
            case detail::Number::Kind::f64:
                break;
        }
        return b.fail_invalid_type(n.unexpected(), "i64", detail::Where::here);
    }
    static void write(TextWriter& w, std::int64_t v) { w.i64(v); }
    [[nodiscard]] static Value to_value(std::int64_t v) { return Value(v); }
};

/// A 64-bit floating-point number: any JSON number, an integer converted; written null when not finite.
struct F64 {
    using value_type = double;
    template <class B>
    [[nodiscard]] static bool read(B& b, double& out) {
        detail::Number n;
        if (!b.read_number(n, "f64")) {
            return false;
        }
        out = n.to_f64();
        return true;
    }
    static void write(TextWriter& w, double v) { w.f64(v); }
    [[nodiscard]] static Value to_value(double v) { return Value(v); }
};

/// Any JSON value, held as a generic value.
struct AnyValue {
    using value_type = Value;
    template <class B>
    [[nodiscard]] static bool read(B& b, Value& out) {
        return b.read_value(out);
    }
    static void write(TextWriter& w, const Value& v) { w.value(v); }
    [[nodiscard]] static Value to_value(const Value& v) { return v; }
};

/// A map from text to any JSON value: a JSON object; a repeated key keeps its last value.
struct Map {
    using value_type = Value::Object;
    template <class B>
    [[nodiscard]] static bool read(B& b, Value::Object& out) {
        if constexpr (requires { b.read_object_value("a map", out); }) {
            return b.read_object_value("a map", out);
        } else {
            // Collected on the read's member stack, then moved into an object of the exact size.
            std::vector<Value::Object::value_type>& pending = b.context().value_members;
            const std::size_t base = pending.size();
            const bool ok = b.read_map("a map", [&pending](std::string_view key, auto& vb) {
                Value v;
                if (!vb.read_value(v)) {
                    return false;
                }
                pending.emplace_back(std::string(key), std::move(v));
                return true;
            });
            detail::settle_gathered<Value::Object>(ok, pending, base, out);
            return ok;
        }
    }
    static void write(TextWriter& w, const Value::Object& v) {
        w.begin_object();
        for (const auto& [k, e] : v) {
            w.key(k);
            w.value(e);
        }
        w.end_object();
    }
    [[nodiscard]] static Value to_value(const Value::Object& v) { return Value(v); }
};

/// Any JSON value, held as content (document order and repeated keys kept).
struct AnyContent {
    using value_type = Content;
    template <class B>
    [[nodiscard]] static bool read(B& b, Content& out) {
        return b.read_content(out);
    }
    static void write(TextWriter& w, const Content& c);
    [[nodiscard]] static Value to_value(const Content& c) { return c.to_value(); }
};

namespace list_detail {

/// Elements up to this size are gathered on a stack first, so that each list gets storage of its exact
/// size in one allocation; larger ones (whole query results) are read in place.
inline constexpr std::size_t gathered_element_bytes = 256;

/// The lists of T being read on this thread, innermost last. A stack that grew large is released after
/// its outermost list, so that one huge list does not pin memory for the life of the thread.
template <class T>
std::vector<T>& gathered_elements() {
    static thread_local std::vector<T> stack;
    return stack;
}

/// The capacity a list read in place grows to once `out` is full: the elements still expected, judged
/// from the bytes the elements so far took and the bytes left, with some slack; at least half as many
/// again (so that growth stays geometric), and never more records than twice the bytes left could need.
template <class T>
std::size_t estimated_capacity(std::size_t have, std::size_t bytes_used, std::size_t bytes_left) {
    const std::size_t per_element = bytes_used / have + 1;
    std::size_t more = bytes_left / per_element + 1;
    more += more / 16;
    more = std::min(more, 2 * bytes_left / sizeof(T) + 1);
    return have + std::max(more, have / 2 + 1);
}

}  // namespace list_detail

/// A list of X: a JSON array.
template <class F>
struct List {
    using value_type = std::vector<typename F::value_type>;
    using element_type = typename F::value_type;
    template <class B>
    [[nodiscard]] static bool read(B& b, value_type& out) {
        out.clear();
        if constexpr (sizeof(element_type) <= list_detail::gathered_element_bytes) {
            std::vector<element_type>& stack = list_detail::gathered_elements<element_type>();
            const std::size_t base = stack.size();
            const bool ok = b.read_list("a sequence", [&stack](auto& eb) {
                element_type element{};
                if (!F::read(eb, element)) {
                    return false;
                }
                stack.push_back(std::move(element));
                return true;
            });
            detail::settle_gathered<value_type>(ok, stack, base, out);
            if (base == 0 && stack.capacity() * sizeof(element_type) > (std::size_t{1} << 20)) {
                std::vector<element_type>().swap(stack);
            }
            return ok;
        } else if constexpr (requires { b.cursor(); b.document_end(); }) {
            // Large elements are read where they will stay; the storage is sized from the text, so that a
            // query reply's results are neither moved nor held twice while the vector grows.
            const char* start = b.cursor();
            return b.read_list("a sequence", [&out, start](auto& eb) {
                if (!out.empty() && out.size() == out.capacity()) {
                    out.reserve(list_detail::estimated_capacity<element_type>(
                        out.size(), static_cast<std::size_t>(eb.cursor() - start),
                        static_cast<std::size_t>(eb.document_end() - eb.cursor())));
                }
                out.emplace_back();
                return F::read(eb, out.back());
            });
        } else {
            return b.read_list("a sequence", [&out](auto& eb) {
                out.emplace_back();
                return F::read(eb, out.back());
            });
        }
    }
    static void write(TextWriter& w, const value_type& v) {
        w.begin_array();
        for (const auto& e : v) {
            F::write(w, e);
        }
        w.end_array();
    }
    [[nodiscard]] static Value to_value(const value_type& v) {
        Value::Array a;
        a.reserve(v.size());
        for (const auto& e : v) {
            a.push_back(F::to_value(e));
        }
        return Value(std::move(a));
    }
};

/// An optional X: null (or, in a record, a missing key) is none; written as null when none.
template <class F>
struct Optional {
    using value_type = std::optional<typename F::value_type>;
    static constexpr bool absent_is_none = true;
    template <class B>
    [[nodiscard]] static bool read(B& b, value_type& out) {
        return read_null_or(b, out, [&] { return F::read(b, out.emplace()); });
    }
    static void write(TextWriter& w, const value_type& v) {
        if (v) {
            F::write(w, *v);
        } else {
            w.null();
        }
    }
    [[nodiscard]] static Value to_value(const value_type& v) { return v ? F::to_value(*v) : Value(); }
};

/// A marker without content: only null is accepted ("unit"); used as Optional<Unit>.
struct Unit {
    using value_type = std::monostate;
    template <class B>
    [[nodiscard]] static bool read(B& b, std::monostate&) {
        return b.read_unit("unit");
    }
    static void write(TextWriter& w, std::monostate) { w.null(); }
    [[nodiscard]] static Value to_value(std::monostate) { return Value(); }
};

}  // namespace form

template <>
struct DefaultForm<std::string> {
    using type = form::Text;
};
template <>
struct DefaultForm<bool> {
    using type = form::Boolean;
};
template <>
struct DefaultForm<std::uint64_t> {
    using type = form::U64;
};
template <>
struct DefaultForm<std::int64_t> {
    using type = form::I64;
};
template <>
struct DefaultForm<double> {
    using type = form::F64;
};
template <>
struct DefaultForm<Value> {
    using type = form::AnyValue;
};
template <>
struct DefaultForm<Value::Object> {
    using type = form::Map;
};
template <>
struct DefaultForm<Content> {
    using type = form::AnyContent;
};
template <class T>
struct DefaultForm<std::vector<T>> {
    using type = form::List<default_form_t<T>>;
};
template <class T>
struct DefaultForm<std::optional<T>> {
    static_assert(!explicit_optional_form<T>,
                  "an optional timestamp or duration must name its wire form (wire::OptionalIcingaTimestamp, "
                  "wire::OptionalSecondsAsDuration, or form::Optional<...> for null = none)");
    using type = form::Optional<default_form_t<T>>;
};
template <class T>
    requires detail::has_record<T>
struct DefaultForm<T> {
    using type = form::Record<T>;
};
template <class T>
    requires detail::has_untagged<T>
struct DefaultForm<T> {
    using type = form::Untagged<T>;
};
template <class T>
    requires requires { typename T::json_form; }
struct DefaultForm<T> {
    using type = typename T::json_form;
};

}  // namespace ostrel::json
