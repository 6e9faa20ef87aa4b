// Records declared once as a field table, and written and shown from it (detail/record_reader.hpp reads them).
//
// A record lists its fields in declaration order in a static member function:
//
//     struct IcingaObject {
//         std::string name;
//         IcingaObjectType object_type{};
//
//         static constexpr auto json_record() {
//             using R = IcingaObject;
//             return json::record("IcingaObject",
//                                 json::field<&R::name>("name"),
//                                 json::field<&R::object_type>("object_type").key("type"));
//         }
//     };
//
// field<&R::m, Form>("name"): the form defaults from the member's type (text, bool, u64, i64, f64, lists,
// optionals, maps, records, enumerations, typed names); `.key("k")` gives a JSON key other than the field
// name; `.optional()` lets a missing key (and a missing element of the array form) give the form's empty
// value. A plain std::optional field takes a missing key as none without `.optional()`.
// flatten<&R::part>("part") embeds a record whose keys stand among this record's keys.
#pragma once

#include "ostrel/json/debug.hpp"
#include "ostrel/json/forms.hpp"
#include "ostrel/json/writer.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ostrel::json {

namespace detail {
template <class M>
struct member_traits;
template <class C, class T>
struct member_traits<T C::*> {
    using owner = C;
    using value = T;
};
template <auto Member>
using member_value_t = typename member_traits<decltype(Member)>::value;
}  // namespace detail

/// One field of a record: its name, its JSON key, its value form and whether it may be absent.
template <auto Member, class Form>
class Field {
public:
    using form = Form;
    using value_type = detail::member_value_t<Member>;
    static_assert(std::is_same_v<value_type, typename Form::value_type>,
                  "the field's C++ type differs from the value_type of its form");
    static constexpr auto member = Member;
    static constexpr bool flattened = false;

    constexpr explicit Field(std::string_view name) : name_(name), key_(name) {}

    /// The JSON key, where it differs from the field name.
    [[nodiscard]] constexpr Field key(std::string_view k) const {
        Field f = *this;
        f.key_ = k;
        return f;
    }
    /// A missing key, or a missing element of the array form, gives the form's empty value.
    [[nodiscard]] constexpr Field optional() const {
        Field f = *this;
        f.optional_ = true;
        return f;
    }

    [[nodiscard]] constexpr std::string_view name() const { return name_; }
    [[nodiscard]] constexpr std::string_view key_text() const { return key_; }
    [[nodiscard]] constexpr bool absent_is_none() const { return optional_ || form_absent_is_none<Form>(); }
    [[nodiscard]] constexpr bool element_optional() const { return optional_; }

private:
    std::string_view name_;
    std::string_view key_;
    bool optional_ = false;
};

/// A record embedded flattened: its keys stand among the keys of the record that holds it.
template <auto Member>
class Flattened {
public:
    using value_type = detail::member_value_t<Member>;
    static_assert(detail::has_record<value_type>, "a flattened part must be a record");
    static constexpr auto member = Member;
    static constexpr bool flattened = true;

    constexpr explicit Flattened(std::string_view name) : name_(name) {}
    [[nodiscard]] constexpr std::string_view name() const { return name_; }

private:
    std::string_view name_;
};

/// Declares a field; the form defaults from the member's type.
template <auto Member, class Form = default_form_t<detail::member_value_t<Member>>>
[[nodiscard]] constexpr Field<Member, Form> field(std::string_view name) {
    return Field<Member, Form>(name);
}

/// Declares the flattened part.
template <auto Member>
[[nodiscard]] constexpr Flattened<Member> flatten(std::string_view name) {
    return Flattened<Member>(name);
}

/// A record's table: its type name and its fields in declaration order.
template <class... Fs>
struct RecordDecl {
    std::string_view type_name;
    std::tuple<Fs...> fields;
};

template <class... Fs>
[[nodiscard]] constexpr RecordDecl<Fs...> record(std::string_view type_name, Fs... fields) {
    return RecordDecl<Fs...>{type_name, std::tuple<Fs...>(fields...)};
}

namespace detail {

template <class R>
struct RecordInfo {
    static constexpr auto decl = R::json_record();
    using Tuple = std::remove_cvref_t<decltype(decl.fields)>;
    static constexpr std::size_t count = std::tuple_size_v<Tuple>;
    template <std::size_t I>
    using field_t = std::tuple_element_t<I, Tuple>;

    static constexpr std::size_t flatten_count = []<std::size_t... I>(std::index_sequence<I...>) {
        return (std::size_t{0} + ... + (field_t<I>::flattened ? 1 : 0));
    }(std::make_index_sequence<count>{});
    static_assert(flatten_count <= 1, "a record flattens at most one part");
    static constexpr bool has_flatten = flatten_count == 1;
    static constexpr std::size_t flatten_index = []<std::size_t... I>(std::index_sequence<I...>) {
        std::size_t at = 0;
        (void)((field_t<I>::flattened ? (at = I, true) : false) || ...);
        return at;
    }(std::make_index_sequence<count>{});
    static constexpr std::size_t keyed_count = count - flatten_count;
    /// The tuple positions of the fields that have a key, in declaration order.
    static constexpr std::array<std::size_t, keyed_count> keyed = []<std::size_t... I>(std::index_sequence<I...>) {
        std::array<std::size_t, keyed_count> k{};
        std::size_t n = 0;
        ((field_t<I>::flattened ? void() : void(k[n++] = I)), ...);
        return k;
    }(std::make_index_sequence<count>{});
    static constexpr std::array<std::string_view, keyed_count> keys = [] {
        std::array<std::string_view, keyed_count> k{};
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            ((k[K] = std::get<keyed[K]>(decl.fields).key_text()), ...);
        }(std::make_index_sequence<keyed_count>{});
        return k;
    }();

    template <std::size_t K>
    static constexpr const auto& keyed_field() {
        return std::get<keyed[K]>(decl.fields);
    }
};

// ---- writing and showing ----

template <class R, class Visit>
void for_each_field(Visit&& visit) {
    using I = RecordInfo<R>;
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        (visit(std::get<K>(I::decl.fields)), ...);
    }(std::make_index_sequence<I::count>{});
}

template <class R>
void write_entries(TextWriter& w, const R& v) {
    for_each_field<R>([&](const auto& f) {
        using F = std::remove_cvref_t<decltype(f)>;
        if constexpr (F::flattened) {
            write_entries(w, v.*F::member);
        } else {
            w.key(f.key_text());
            F::form::write(w, v.*F::member);
        }
    });
}

template <class R>
void insert_entries(Value::Object& o, const R& v) {
    for_each_field<R>([&](const auto& f) {
        using F = std::remove_cvref_t<decltype(f)>;
        if constexpr (F::flattened) {
            insert_entries(o, v.*F::member);
        } else {
            o.insert_or_assign(std::string(f.key_text()), F::form::to_value(v.*F::member));
        }
    });
}

template <class R>
void debug_record(DebugWriter& w, const R& v) {
    w.begin_struct(RecordInfo<R>::decl.type_name);
    for_each_field<R>([&](const auto& f) {
        using F = std::remove_cvref_t<decltype(f)>;
        w.field(f.name());
        write_debug(w, v.*F::member);
    });
    w.end_struct();
}

}  // namespace detail

/// Writes a record's entries into an object the caller has opened (and will close) with `w`.
template <class R>
void write_record_entries(TextWriter& w, const R& v) {
    detail::write_entries(w, v);
}

/// Adds a record's entries to an object value.
template <class R>
void insert_record_entries(Value::Object& o, const R& v) {
    detail::insert_entries(o, v);
}

namespace form {

/// A record: a JSON object, or (without a flattened part) an array of its field values.
template <class R>
struct Record {
    using value_type = R;
    /// Defined with the reading machinery (detail/record_reader.hpp), which the reading sources include.
    template <class B>
    [[nodiscard]] static bool read(B& b, R& out);
    static void write(TextWriter& w, const R& v) {
        w.begin_object();
        detail::write_entries(w, v);
        w.end_object();
    }
    [[nodiscard]] static Value to_value(const R& v) {
        Value::Object o;
        detail::insert_entries(o, v);
        return Value(std::move(o));
    }
};

}  // namespace form

}  // namespace ostrel::json
