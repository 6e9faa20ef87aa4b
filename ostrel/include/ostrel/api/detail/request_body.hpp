// Writing request records as compact JSON bodies and as their multi-line debug form, from one field list.
//
// An action declares its fields once, in declaration order, in a member template
//
//     template <class V> void for_each_field(V& v) const {
//         v("author", author);                // text, flag, number, name, enumeration, record; optional: left
//         v.timestamp("expiry", expiry);      //   out when absent
//         v.whole_seconds("ttl", ttl);
//         v.filter(filter);                   // the filter's three entries, at the end
//     }
//
// and both writers below walk it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "ostrel/json/debug.hpp"
#include "ostrel/json/json.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/types/rest.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::api::detail {

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

/// Writes each present field as one member of the body object; absent optional fields are left out.
class BodyEntryWriter {
public:
    explicit BodyEntryWriter(json::TextWriter& w) : w_(w) {}

    template <class T>
    void operator()(std::string_view key, const T& value) {
        if constexpr (is_optional_v<T>) {
            if (value) {
                w_.key(key);
                json::write(w_, *value);
            }
        } else {
            w_.key(key);
            json::write(w_, value);
        }
    }
    void timestamp(std::string_view key, const wire::Timestamp& value) {
        w_.key(key);
        wire::serialize_icinga_timestamp(w_, value);
    }
    void timestamp(std::string_view key, const std::optional<wire::Timestamp>& value) {
        if (value) {
            w_.key(key);
            wire::serialize_optional_icinga_timestamp(w_, value);
        }
    }
    void whole_seconds(std::string_view key, const std::optional<wire::Duration>& value) {
        if (value) {
            w_.key(key);
            wire::serialize_optional_duration_as_seconds(w_, value);
        }
    }
    void filter(const std::optional<types::filter::IcingaFilter>& value) {
        if (value) {
            types::filter::write_entries(w_, *value);
        }
    }

private:
    json::TextWriter& w_;
};

/// Writes each field, present or not, by its name with its value's debug form.
class DebugFieldWriter {
public:
    explicit DebugFieldWriter(json::DebugWriter& w) : w_(w) {}

    template <class T>
    void operator()(std::string_view name, const T& value) {
        w_.field(name);
        json::write_debug(w_, value);
    }
    template <class T>
    void timestamp(std::string_view name, const T& value) {
        (*this)(name, value);
    }
    template <class T>
    void whole_seconds(std::string_view name, const T& value) {
        (*this)(name, value);
    }
    void filter(const std::optional<types::filter::IcingaFilter>& value) { (*this)("filter", value); }

private:
    json::DebugWriter& w_;
};

/// The action as one compact JSON object: its present fields in declaration order, then the filter's entries.
template <class A>
[[nodiscard]] std::string action_json(const A& action) {
    std::string out;
    json::TextWriter w(out);
    w.begin_object();
    BodyEntryWriter entries(w);
    action.for_each_field(entries);
    w.end_object();
    return out;
}

/// The action's debug form: its type name, then every field in declaration order.
template <class A>
void debug_action(json::DebugWriter& w, const A& action) {
    w.begin_struct(A::type_name);
    DebugFieldWriter fields(w);
    action.for_each_field(fields);
    w.end_struct();
}

/// The body of an action: the compact JSON text and the multi-line debug form of the record.
template <class A>
[[nodiscard]] types::rest::RequestBody action_body(const A& action) {
    types::rest::RequestBody body;
    body.json = action_json(action);
    json::DebugWriter w(body.debug, true);
    debug_action(w, action);
    return body;
}

/// The body of a query: the filter as the whole JSON object, and the filter record's debug form.
[[nodiscard]] inline std::optional<types::rest::RequestBody> filter_body(
    const std::optional<types::filter::IcingaFilter>& filter) {
    if (!filter) {
        return std::nullopt;
    }
    return types::rest::RequestBody{types::filter::to_body(*filter), json::diagnostic_pretty(*filter)};
}

}  // namespace ostrel::api::detail
