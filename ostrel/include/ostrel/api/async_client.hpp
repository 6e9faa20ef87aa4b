// The client of one Icinga 2 instance: the request executor and the event stream request.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/url/url.hpp>

#include "ostrel/api/detail/http_client.hpp"
#include "ostrel/api/event_lines.hpp"
#include "ostrel/api/http_request.hpp"
#include "ostrel/async/worker_pool.hpp"
#include "ostrel/config/auth.hpp"
#include "ostrel/config/proxy.hpp"
#include "ostrel/config/timeouts.hpp"
#include "ostrel/error.hpp"
#include "ostrel/log.hpp"
#include "ostrel/types/enums/event_stream_type.hpp"
#include "ostrel/types/rest.hpp"

namespace ostrel::api::async_client {

/// The target of every log record about an HTTP exchange.
inline constexpr std::string_view log_target = "ostrel::api::async_client";

/// The client of one instance. Copies share one HTTP client (settings and connection pool); it must be used
/// from one event loop (its transfers run on a connection thread of its own, and the caller resumes on its
/// loop).
class Icinga2Async {
public:
    /// Builds the client without sending anything. Proxies come from `environment` (by default the process's).
    /// Fails with `CouldNotReadCACertFile`, `CouldNotBuildHttpClientFromSuppliedInformation` or
    /// `CouldNotParseUrlInConfig`.
    [[nodiscard]] static error::Result<Icinga2Async> from_parts_with_timeouts(
        std::string_view url, const std::optional<std::filesystem::path>& ca_certificate, config::Icinga2Auth auth,
        config::Icinga2Timeouts timeouts, const config::Environment& environment = config::process_environment());

    /// The parsed base URL every request path is joined to.
    [[nodiscard]] const boost::urls::url& url() const noexcept { return url_; }
    /// The Basic user name, or empty for client-certificate authentication.
    [[nodiscard]] const std::string& username() const noexcept { return username_; }
    [[nodiscard]] const config::Icinga2Auth& auth() const noexcept { return auth_; }
    [[nodiscard]] const std::optional<std::chrono::milliseconds>& request_timeout() const noexcept {
        return request_timeout_;
    }

    /// The request with the instance's authentication applied: a sensitive "Authorization: Basic ..." header for
    /// Basic; unchanged for a client certificate (the identity is part of the HTTP client).
    [[nodiscard]] HttpRequest authenticate(HttpRequest request) const;

    /// Sends one request and decodes its reply with `decoder`. A 4xx/5xx status is logged and the body decoded
    /// anyway. Fails with the endpoint's URL or body error, `HttpClientError`, `EmptyResponseBody` or `JsonError`.
    template <types::rest::RestApiEndpoint E, class D>
        requires types::rest::ReplyDecoder<D, typename E::Reply>
    [[nodiscard]] boost::asio::awaitable<error::Result<typename E::Reply>> rest(E api_endpoint, D decoder) const;

    /// As above with the reply record's default decoder.
    template <types::rest::RestApiEndpoint E>
        requires types::rest::ReplyDecoder<types::rest::DefaultReplyDecoder<typename E::Reply>, typename E::Reply>
    [[nodiscard]] boost::asio::awaitable<error::Result<typename E::Reply>> rest(E api_endpoint) const {
        return rest(std::move(api_endpoint), types::rest::DefaultReplyDecoder<typename E::Reply>{});
    }

    /// The transport half of `rest`: sends `body` (GET with a body goes as POST with X-HTTP-Method-Override),
    /// logs the exchange and returns the non-empty reply body.
    [[nodiscard]] boost::asio::awaitable<error::Result<std::string>> exchange(
        types::rest::HttpMethod method, const boost::urls::url& url,
        std::optional<types::rest::RequestBody> body) const;

    /// Opens "v1/events" with one "types" pair per name and the "queue" pair, POST with the filter as body;
    /// returns once the reply head arrived. Fails with `CouldNotParseUrlFragment` or `HttpClientError`.
    [[nodiscard]] boost::asio::awaitable<error::Result<EventLines>> event_lines(
        std::vector<std::string> types, std::string queue, std::optional<types::rest::RequestBody> filter) const;

    /// `event_lines` with every line decoded by `decoder`.
    template <LineDecoder D>
    [[nodiscard]] boost::asio::awaitable<error::Result<EventStream<D>>> event_stream_with(
        D decoder, std::vector<std::string> types, std::string queue,
        std::optional<types::rest::RequestBody> filter) const {
        error::Result<EventLines> lines = co_await event_lines(std::move(types), std::move(queue), std::move(filter));
        error::Result<EventStream<D>> out = std::move(lines).map(
            [&decoder](EventLines opened) { return EventStream<D>(std::move(opened), std::move(decoder)); });
        co_return out;
    }

    /// `event_stream_with` for event kinds: each kind subscribes by its text form ("CheckResult", "StateChange").
    template <LineDecoder D>
    [[nodiscard]] boost::asio::awaitable<error::Result<EventStream<D>>> event_stream_with(
        D decoder, const std::vector<types::enums::event_stream_type::IcingaEventStreamType>& types,
        std::string queue, std::optional<types::rest::RequestBody> filter) const {
        return event_stream_with(std::move(decoder), type_names(types), std::move(queue), std::move(filter));
    }

    /// The subscription names of event kinds, in order.
    [[nodiscard]] static std::vector<std::string> type_names(
        const std::vector<types::enums::event_stream_type::IcingaEventStreamType>& types);

private:
    Icinga2Async(std::shared_ptr<detail::HttpClient> client, boost::urls::url url, config::Icinga2Auth auth,
                 std::optional<std::chrono::milliseconds> request_timeout);

    std::shared_ptr<detail::HttpClient> client_;
    boost::urls::url url_;
    std::string username_;
    config::Icinga2Auth auth_;
    std::optional<std::chrono::milliseconds> request_timeout_;
};

namespace rest_detail {

/// Decodes one reply body on a worker thread, a long one giving its text back as it goes, and frees the body as
/// soon as its records stand.
template <class Reply, class D>
struct DecodeJob {
    const D* decoder;
    std::string body;

    tl::expected<Reply, types::rest::DecodeFailure> operator()() {
        tl::expected<Reply, types::rest::DecodeFailure> decoded = decode();
        std::string().swap(body);
        return decoded;
    }

    tl::expected<Reply, types::rest::DecodeFailure> decode() {
        if constexpr (requires { decoder->decode_spending(body); }) {
            return decoder->decode_spending(body);
        } else {
            return decoder->decode(body);
        }
    }
};

/// Writes the decoding records of a decoded reply body (on the event loop, where all logging happens); not a
/// coroutine, to keep the coroutine body plain.
template <class Reply, class D>
error::Result<Reply> finish_decoding(const D& decoder, tl::expected<Reply, types::rest::DecodeFailure> decoded) {
    if (!decoded) {
        types::rest::DecodeFailure& failure = decoded.error();
        OSTREL_LOG(error, log_target, {}, "Parsing failed at path {}: {}", failure.error.path().to_string(),
                   failure.error.error_text());
        if (failure.referenced_value) {
            OSTREL_LOG(error, log_target, {}, "Value in location path references is: {}", *failure.referenced_value);
        }
        return tl::unexpected(error::Error::JsonError{std::move(failure.error)});
    }
    if (log::enabled(log::Level::trace, log_target)) {
        OSTREL_LOG_LINES(trace, log_target, {}, "Parsed response body:\n{}", decoder.debug(*decoded));
    }
    return std::move(*decoded);
}

/// The endpoint's URL and body, or the first of their errors.
template <class E>
error::Result<std::pair<boost::urls::url, std::optional<types::rest::RequestBody>>> prepare(
    const E& endpoint, const boost::urls::url& base) {
    error::Result<boost::urls::url> url = endpoint.url(base);
    if (!url) {
        return tl::unexpected(std::move(url).error());
    }
    error::Result<std::optional<types::rest::RequestBody>> body = endpoint.request_body();
    if (!body) {
        return tl::unexpected(std::move(body).error());
    }
    return std::pair(std::move(*url), std::move(*body));
}

}  // namespace rest_detail

template <types::rest::RestApiEndpoint E, class D>
    requires types::rest::ReplyDecoder<D, typename E::Reply>
boost::asio::awaitable<error::Result<typename E::Reply>> Icinga2Async::rest(E api_endpoint, D decoder) const {
    using Reply = typename E::Reply;
    const types::rest::HttpMethod method = api_endpoint.method();
    auto prepared = rest_detail::prepare(api_endpoint, url_);
    error::Result<Reply> out = tl::unexpected(error::Error::HttpClientError{"not sent"});
    if (!prepared) {
        out = tl::unexpected(std::move(prepared).error());
        co_return out;
    }
    error::Result<std::string> reply = co_await exchange(method, prepared->first, std::move(prepared->second));
    if (!reply) {
        out = tl::unexpected(std::move(reply).error());
        co_return out;
    }
    // The loop goes on receiving the other replies while this one decodes.
    rest_detail::DecodeJob<Reply, D> job{&decoder, std::move(*reply)};
    auto decoding = async::on_workers(std::move(job));
    tl::expected<Reply, types::rest::DecodeFailure> decoded = co_await std::move(decoding);
    out = rest_detail::finish_decoding<Reply>(decoder, std::move(decoded));
    co_return out;
}

}  // namespace ostrel::api::async_client
