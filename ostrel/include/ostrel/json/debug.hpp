// Diagnostic text of values for trace logs: records as Name { field: value, .. }, Some(..)/None, lists in
// brackets, maps in braces; on one line, or one field or element per line indented by four blanks.
#pragma once

#include "ostrel/json/describe.hpp"
#include "ostrel/json/value.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ostrel::json {

/// Writes diagnostic text into a string. Every begin_* is matched by its end_*; before each field, element,
/// map key or tuple element the matching call announces it.
class DebugWriter {
public:
    DebugWriter(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}

    void raw(std::string_view s) { out_ += s; }
    void quoted(std::string_view s) { append_debug_quoted(out_, s); }

    /// Name { a: 1, b: 2 }
    void begin_struct(std::string_view name);
    void field(std::string_view name);
    void end_struct();
    /// Name(1, 2)
    void begin_tuple(std::string_view name);
    void tuple_element();
    void end_tuple();
    /// [1, 2]
    void begin_list();
    void list_element();
    void end_list();
    /// {"a": 1}
    void begin_map();
    void map_key();
    void map_value();
    void end_map();

private:
    enum class Frame : std::uint8_t { structure, tuple, list, map };
    struct Open {
        Frame frame;
        bool any;
    };
    void next_line();
    void element(const char* compact_first, const char* compact_next, const char* pretty_first);
    void close(const char* compact_tail, char closer);

    std::string& out_;
    bool pretty_;
    std::vector<Open> open_;
};

template <class T>
void write_debug(DebugWriter& w, const T& v);

namespace detail {
// Defined with the record and untagged machinery.
template <class R>
void debug_record(DebugWriter& w, const R& r);
template <class U>
void debug_untagged(DebugWriter& w, const U& u);
template <class E>
void debug_enum(DebugWriter& w, E e);

template <class T>
concept has_record = requires { T::json_record(); };
template <class T>
concept has_untagged = requires { T::json_untagged(); };
template <class E>
concept has_enum_table = std::is_enum_v<E> && requires(E e) { json_enum(e); };
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_string_map : std::false_type {};
template <class V, class C, class A>
struct is_string_map<std::map<std::string, V, C, A>> : std::true_type {};
template <>
struct is_string_map<Value::Object> : std::true_type {};
}  // namespace detail

/// Writes a floating-point number as the JSON writer does ("1.0", "1e-7"); NaN and inf as such.
void debug_f64(DebugWriter& w, double d);

/// The diagnostic text of a generic value: Null, Bool(true), Number(1), String("x"), Array [..], Object {..}.
void debug_value(DebugWriter& w, const Value& v);

/// Writes the diagnostic text of any value: records, untagged alternatives, enumerations, optionals,
/// lists, maps, texts, booleans, numbers, and every type with an overload of debug_value(DebugWriter&, const T&)
/// found by argument-dependent lookup (timestamps, durations, typed names, addresses).
template <class T>
void write_debug(DebugWriter& w, const T& v) {
    if constexpr (detail::has_record<T>) {
        detail::debug_record(w, v);
    } else if constexpr (detail::has_untagged<T>) {
        detail::debug_untagged(w, v);
    } else if constexpr (detail::has_enum_table<T>) {
        detail::debug_enum(w, v);
    } else if constexpr (detail::is_optional<T>::value) {
        if (v) {
            w.begin_tuple("Some");
            w.tuple_element();
            write_debug(w, *v);
            w.end_tuple();
        } else {
            w.raw("None");
        }
    } else if constexpr (detail::is_vector<T>::value) {
        w.begin_list();
        for (const auto& e : v) {
            w.list_element();
            write_debug(w, e);
        }
        w.end_list();
    } else if constexpr (detail::is_string_map<T>::value) {
        w.begin_map();
        for (const auto& [k, e] : v) {
            w.map_key();
            w.quoted(k);
            w.map_value();
            write_debug(w, e);
        }
        w.end_map();
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        w.quoted(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        w.raw(v ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
        w.raw(std::to_string(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        debug_f64(w, static_cast<double>(v));
    } else {
        debug_value(w, v);
    }
}

/// The one-line diagnostic text of a value.
template <class T>
[[nodiscard]] std::string diagnostic(const T& v) {
    std::string out;
    DebugWriter w(out, false);
    write_debug(w, v);
    return out;
}

/// The multi-line diagnostic text of a value: one field or element per line, four blanks per level.
template <class T>
[[nodiscard]] std::string diagnostic_pretty(const T& v) {
    std::string out;
    DebugWriter w(out, true);
    write_debug(w, v);
    return out;
}

}  // namespace ostrel::json
