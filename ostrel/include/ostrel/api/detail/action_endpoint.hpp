// What the six action requests share as request types: POST, their fixed path, the record as body, and the
// debug form.
#pragma once

#include <optional>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>

#include "ostrel/api/detail/request_body.hpp"
#include "ostrel/error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/types/action.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/types/rest.hpp"
#include "ostrel/url.hpp"

namespace ostrel::api::detail {

/// The request-type half of an action A, which names its `path` (relative to the base URL) and `type_name`
/// and declares its fields with `request_fields`.
template <class A>
struct ActionEndpoint {
    /// One status per object the action touched.
    using Reply = types::query::ResultsWrapper<types::action::StatusResponse>;

    /// Always POST.
    [[nodiscard]] types::rest::HttpMethod method() const noexcept { return types::rest::HttpMethod::Post; }
    /// The base URL joined with the action's path; fails with `CouldNotParseUrlFragment`.
    [[nodiscard]] error::Result<boost::urls::url> url(const boost::urls::url_view& base_url) const {
        return ostrel::url::join(base_url, A::path);
    }
    /// The record itself as compact JSON, with its debug form; always present, never fails.
    [[nodiscard]] error::Result<std::optional<types::rest::RequestBody>> request_body() const {
        return std::optional<types::rest::RequestBody>(action_body(static_cast<const A&>(*this)));
    }

    /// Debug form: the type name, then every field in declaration order.
    friend void debug_value(json::DebugWriter& w, const A& action) { debug_request(w, action); }

    friend bool operator==(const ActionEndpoint&, const ActionEndpoint&) = default;
};

}  // namespace ostrel::api::detail
