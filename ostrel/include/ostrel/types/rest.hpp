// The interface of every request sent through the request executor, and of decoding its reply.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>
#include <tl/expected.hpp>

#include "ostrel/error.hpp"
#include "ostrel/json/json.hpp"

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

/// The body of a record: its compact JSON text and its multi-line debug form.
template <class T>
[[nodiscard]] RequestBody request_body_of(const T& record) {
    return RequestBody{json::to_text(record), json::diagnostic_pretty(record)};
}

/// Why a reply body did not decode: the reader's error (with the path of the failing element), and the value
/// that path leads to in the body as compact JSON, when the body is JSON and the path can be followed.
struct DecodeFailure {
    json::Error error;
    std::optional<std::string> referenced_value;
};

/// Decodes reply bodies into `Reply` and gives the multi-line debug form of a decoded one.
template <class D, class Reply>
concept ReplyDecoder = requires(const D& decoder, std::string_view body, const Reply& reply) {
    { decoder.decode(body) } -> std::same_as<tl::expected<Reply, DecodeFailure>>;
    { decoder.debug(reply) } -> std::convertible_to<std::string>;
};

/// The value at `path` in `body` as compact JSON: array indexes and object keys followed from the root; absent
/// when the body is no JSON or a step does not fit (index past the end, missing key, other segment kinds).
[[nodiscard]] std::optional<std::string> referenced_value(std::string_view body, const json::Path& path);

/// As above for a body whose text was partly given back while it was read: the value is looked up in the body
/// without the elements given back (which keeps a JSON body JSON, and every value after them as it was), an
/// index into their array counted past them. Absent, too, for the root value or that array itself once
/// anything was given back: those values held the text that is gone.
[[nodiscard]] std::optional<std::string> referenced_value(std::string_view body, const json::GivenBack& given,
                                                          const json::Path& path);

/// Reply bodies from this long on give their text back as they are decoded; shorter ones are read whole.
inline constexpr std::size_t spent_body_bytes = std::size_t{2} << 20;

/// Reads a reply record with the JSON layer, tracking the path of the element being read.
template <class Reply>
struct JsonReplyDecoder {
    [[nodiscard]] tl::expected<Reply, DecodeFailure> decode(std::string_view body) const {
        json::Result<Reply> read = json::read_from_text<Reply>(body, json::Paths::tracked);
        if (read) {
            return std::move(*read);
        }
        std::optional<std::string> referenced = referenced_value(body, read.error().path());
        return tl::unexpected(DecodeFailure{std::move(read).error(), std::move(referenced)});
    }
    /// As decode, a body of `spent_body_bytes` or more giving its text back to the system as it is read, so
    /// that a long reply and its records are not held at once; the body is spent afterwards, good only for
    /// being freed.
    [[nodiscard]] tl::expected<Reply, DecodeFailure> decode_spending(std::string& body) const {
        if (body.size() < spent_body_bytes) {
            return decode(body);
        }
        json::GivenBack given;
        json::Result<Reply> read = json::read_from_spent_text<Reply>(body, given);
        if (read) {
            return std::move(*read);
        }
        std::optional<std::string> referenced = referenced_value(body, given, read.error().path());
        return tl::unexpected(DecodeFailure{std::move(read).error(), std::move(referenced)});
    }
    [[nodiscard]] std::string debug(const Reply& reply) const { return json::diagnostic_pretty(reply); }
};

/// The decoder `rest` uses when it is given none: the JSON layer's reader of the reply record.
template <class Reply>
struct DefaultReplyDecoder : JsonReplyDecoder<Reply> {};

}  // namespace ostrel::types::rest
