// The interface of every request sent through the request executor, and of decoding its reply.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>
#include <tl/expected.hpp>

#include "ostrel/error.hpp"

namespace ostrel::types::rest {

/// The HTTP methods the requests use.
enum class HttpMethod { Get, Post };

/// "GET" or "POST".
[[nodiscard]] std::string_view to_string(HttpMethod method) noexcept;

/// A request body: its compact JSON text (sent on the wire) and its multi-line debug form (trace log).
struct RequestBody {
    std::string json;
    std::string debug;
};

/// A request type: its fixed method, its URL joined to the instance's base URL, its optional body, and the
/// record its reply is decoded into (`Reply`).
template <class E>
concept RestApiEndpoint = requires(const E& endpoint, const boost::urls::url_view& base_url) {
    typename E::Reply;
    { endpoint.method() } -> std::same_as<HttpMethod>;
    { endpoint.url(base_url) } -> std::same_as<error::Result<boost::urls::url>>;
    { endpoint.request_body() } -> std::same_as<error::Result<std::optional<RequestBody>>>;
};

/// Why a reply body did not decode.
struct DecodeFailure {
    /// The path of the failing element in text form ("." for the root).
    std::string path;
    /// The reader's message.
    std::string message;
    /// The decoding error's display text, carried by `JsonError`.
    std::string display;
    /// The value the path leads to in the body, as compact JSON, when the body is JSON and the path can be followed.
    std::optional<std::string> referenced_value;
};

/// Decodes reply bodies into `Reply` and gives the multi-line debug form of a decoded one.
template <class D, class Reply>
concept ReplyDecoder = requires(const D& decoder, std::string_view body, const Reply& reply) {
    { decoder.decode(body) } -> std::same_as<tl::expected<Reply, DecodeFailure>>;
    { decoder.debug(reply) } -> std::convertible_to<std::string>;
};

/// The decoder used when `rest` is given none; specialised for each reply record.
template <class Reply>
struct DefaultReplyDecoder;

}  // namespace ostrel::types::rest
