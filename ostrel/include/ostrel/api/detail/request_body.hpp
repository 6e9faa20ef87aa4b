// Writing requests as compact JSON bodies and as their multi-line debug form, from their field tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "ostrel/api/detail/request_builder.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/json/json.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/types/rest.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::api::detail {

/// Writes one field as a member of the body object: an absent optional one is left out, a duration goes in
/// whole seconds toward zero, and a filter's own entries stand among the request's.
template <class T>
void write_body_entry(json::TextWriter& w, std::string_view key, const T& value) {
    if constexpr (is_optional_v<T>) {
        if (value) {
            write_body_entry(w, key, *value);
        }
    } else if constexpr (std::is_same_v<T, types::filter::IcingaFilter>) {
        types::filter::write_entries(w, value);
    } else if constexpr (std::is_same_v<T, wire::Duration>) {
        w.key(key);
        w.i64(value.whole_seconds());
    } else {
        w.key(key);
        json::write(w, value);
    }
}

/// The request as one compact JSON object: its present fields in table order.
template <class R>
[[nodiscard]] std::string request_json(const R& request) {
    std::string out;
    json::TextWriter w(out);
    w.begin_object();
    for_each_request_field<R>([&](const auto& f) { write_body_entry(w, f.name, request.*(f.member)); });
    w.end_object();
    return out;
}

/// The request's debug form: its type name, then every field, present or not, in table order.
template <class R>
void debug_request(json::DebugWriter& w, const R& request) {
    w.begin_struct(R::type_name);
    for_each_request_field<R>([&](const auto& f) {
        w.field(f.name);
        json::write_debug(w, request.*(f.member));
    });
    w.end_struct();
}

/// The body of an action: the compact JSON text and the multi-line debug form of the record.
template <class R>
[[nodiscard]] types::rest::RequestBody action_body(const R& request) {
    types::rest::RequestBody body;
    body.json = request_json(request);
    json::DebugWriter w(body.debug, true);
    debug_request(w, request);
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
