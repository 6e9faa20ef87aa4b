// The request executor's transport half, authentication, the event stream request and building the client.
#include "ostrel/api/async_client.hpp"

#include <boost/asio/use_awaitable.hpp>

#include "ostrel/config/client_parts.hpp"
#include "ostrel/url.hpp"
#include "ostrel/utf8.hpp"
#include "ostrel/version.hpp"

namespace ostrel::api::async_client {
namespace {

namespace asio = boost::asio;
using error::Error;
using types::rest::HttpMethod;

// Encodes with the standard alphabet and "=" padding, three input bytes to four characters; empty
// input gives empty output. "a:b" is 0x61 0x3A 0x62, packed into n as 0x613A62, whose four 6-bit
// groups 24, 19, 41 and 34 give "YTpi".
std::string base64(std::string_view in) {
    static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The exact output length, with a partial last group counted as a whole one: 4 bytes give (4 +
    // 2) / 3 * 4 = 8 characters.
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        // Each byte goes through unsigned char first: where char is signed, a byte from 0x80 up
        // would be sign-extended and overwrite the bits of its neighbours.
        const auto n = (static_cast<unsigned>(static_cast<unsigned char>(in[i])) << 16) |
                       (static_cast<unsigned>(static_cast<unsigned char>(in[i + 1])) << 8) |
                       static_cast<unsigned>(static_cast<unsigned char>(in[i + 2]));
        out.push_back(table[(n >> 18) & 63]);
        out.push_back(table[(n >> 12) & 63]);
        out.push_back(table[(n >> 6) & 63]);
        out.push_back(table[n & 63]);
    }
    // One or two bytes can be left over. One byte fills two characters and takes two "=": "a"
    // gives groups 24 and 16, so "YQ==". Two bytes fill three characters and take one "=".
    if (const std::size_t rest = in.size() - i; rest > 0) {
        auto n = static_cast<unsigned>(static_cast<unsigned char>(in[i])) << 16;
        if (rest == 2) {
            n |= static_cast<unsigned>(static_cast<unsigned char>(in[i + 1])) << 8;
        }
        out.push_back(table[(n >> 18) & 63]);
        out.push_back(table[(n >> 12) & 63]);
        out.push_back(rest == 2 ? table[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

/// The `url` and `method` fields of the exchange's records; credentials written into the URL stay out of logs.
std::vector<log::Field> exchange_fields(std::string_view url, HttpMethod method) {
    return {{"url", url::without_userinfo(url)}, {"method", std::string(types::rest::to_string(method))}};
}

// Only logs: a 4xx or 5xx reply still reaches the caller as an ordinary result, and other statuses
// leave no record.
void log_status(std::uint16_t status, const std::vector<log::Field>& fields) {
    if (status >= 400 && status <= 499) {
        OSTREL_LOG(error, log_target, fields, "Icinga2 status error (client error): {}", status);
    } else if (status >= 500 && status <= 599) {
        OSTREL_LOG(error, log_target, fields, "Icinga2 status error (server error): {}", status);
    }
}

void log_body(const std::string& body) {
    // Leaves early so that the body is not scanned for valid UTF-8 when the record would be
    // dropped anyway.
    if (!log::enabled(log::Level::trace, log_target)) {
        return;
    }
    if (const auto bad = utf8::validate(body)) {
        OSTREL_LOG(trace, log_target, {}, "Response body that could not be parsed as utf8 because of {}:\n{}",
                   bad->message(), utf8::debug_bytes(body));
    } else {
        OSTREL_LOG(trace, log_target, {}, "Response body:\n{}", body);
    }
}

/// Steps after the whole reply arrived: send error record, body and status records, empty body.
error::Result<std::string> finish_exchange(detail::Exchange reply, const std::vector<log::Field>& fields) {
    // Without a status no reply head arrived. The fallback error covers an exchange that carries
    // neither a status nor an error, so the caller still gets a failure.
    if (!reply.status) {
        const detail::TransportError failure = reply.error.value_or(detail::TransportError{0, "no reply head", ""});
        OSTREL_LOG(error, log_target, fields, "Icinga2 send error: {}", failure.debug());
        return tl::unexpected(Error::HttpClientError{failure.message()});
    }
    // The head arrived but the transfer failed later: the partial body is dropped, and neither it
    // nor the status is logged.
    if (reply.error) {
        return tl::unexpected(Error::HttpClientError{reply.error->message()});
    }
    log_body(reply.body);
    log_status(*reply.status, fields);
    // Comes after the logging, so an empty 500 reply still leaves its status record. An empty body
    // is an error under a 2xx status too.
    if (reply.body.empty()) {
        return tl::unexpected(Error::EmptyResponseBody{*reply.status});
    }
    // The move is explicit because a member of a parameter is not moved implicitly on return;
    // without it the whole body would be copied.
    return std::move(reply.body);
}

error::Result<EventLines> finish_opening(tl::expected<detail::ReplyStream, detail::TransportError> opened,
                                         const std::vector<log::Field>& fields) {
    if (!opened) {
        OSTREL_LOG(error, log_target, fields, "Icinga2 send error: {}", opened.error().debug());
        return tl::unexpected(Error::HttpClientError{opened.error().message()});
    }
    // Reads the status before the stream is moved into EventLines. An error status is logged, yet
    // the stream is still handed over.
    log_status(opened->status(), fields);
    return EventLines(std::move(*opened));
}

}  // namespace

// Members are initialised in their declaration order, not in the order of this list, so username_
// has to be declared before auth_; otherwise auth.username() would read a moved-from object.
Icinga2Async::Icinga2Async(std::shared_ptr<detail::HttpClient> client, boost::urls::url url, config::Icinga2Auth auth,
                           std::optional<std::chrono::milliseconds> request_timeout)
    : client_(std::move(client)),
      url_(std::move(url)),
      username_(auth.username()),
      auth_(std::move(auth)),
      request_timeout_(request_timeout) {}

// The two timeouts part ways here: connect goes into the settings of the HTTP client, while
// request stays in the returned object and is put on each request by exchange.
error::Result<Icinga2Async> Icinga2Async::from_parts_with_timeouts(
    std::string_view url, const std::optional<std::filesystem::path>& ca_certificate, config::Icinga2Auth auth,
    config::Icinga2Timeouts timeouts, const config::Environment& environment) {
    error::Result<config::ClientParts> parts = config::client_parts(url, ca_certificate, auth);
    if (!parts) {
        return tl::unexpected(std::move(parts).error());
    }
    detail::ClientSettings settings;
    for (const auto& [name, value] : parts->headers) {
        settings.default_headers.push_back(name + ": " + value);
    }
    settings.user_agent = std::string(ostrel::user_agent);
    settings.connect_timeout = timeouts.connect;
    // Needs the scheme of the parsed URL, so it has to run before parts->url is moved out in the
    // final return.
    settings.proxy = config::resolve_proxy(parts->url.scheme(), environment);
    auto client = detail::HttpClient::create(std::move(settings), parts->ca_certificate, parts->identity);
    if (!client) {
        return tl::unexpected(Error::CouldNotBuildHttpClientFromSuppliedInformation{std::move(client).error()});
    }
    return Icinga2Async(std::move(*client), std::move(parts->url), std::move(auth), timeouts.request);
}

// Order and duplicates are kept: a type listed twice yields its text twice.
std::vector<std::string> Icinga2Async::type_names(
    const std::vector<types::enums::event_stream_type::IcingaEventStreamType>& types) {
    std::vector<std::string> out;
    out.reserve(types.size());
    for (const auto type : types) {
        out.emplace_back(types::enums::event_stream_type::text_form(type));
    }
    return out;
}

// Adds the header only when auth_ holds basic credentials; otherwise the request goes back
// unchanged.
HttpRequest Icinga2Async::authenticate(HttpRequest request) const {
    if (const auto* basic = auth_.basic()) {
        request.headers.push_back(
            HttpHeader{"Authorization", "Basic " + base64(basic->username + ":" + basic->password), true});
    }
    return request;
}

// The coroutine holds url by reference and uses this, so both must outlive the awaited call; the
// body is taken by value and lives in the coroutine frame.
asio::awaitable<error::Result<std::string>> Icinga2Async::exchange(HttpMethod method, const boost::urls::url& url,
                                                                   std::optional<types::rest::RequestBody> body) const {
    // A GET that carries a body is sent as POST with a header naming GET as the real method; a GET
    // without a body stays a plain GET.
    const bool method_override = method == HttpMethod::Get && body.has_value();
    HttpRequest request;
    request.method = method_override ? HttpMethod::Post : method;
    request.url = std::string(url.buffer());
    request.timeout = request_timeout_;
    if (method_override) {
        OSTREL_LOG(trace, log_target, {}, "Sending GET request with body as POST via X-HTTP-Method-Override");
        request.headers.push_back(HttpHeader{"X-HTTP-Method-Override", "GET", false});
    }
    request = authenticate(std::move(request));
    if (body) {
        OSTREL_LOG_LINES(trace, log_target, {}, "Request body:\n{}", body->debug);
        request.body = std::move(body->json);
    }
    // Takes the caller's method, not request.method, so an overridden GET is logged as GET.
    const std::vector<log::Field> fields = exchange_fields(url.buffer(), method);
    detail::Exchange reply = co_await client_->perform(std::move(request));
    error::Result<std::string> out = finish_exchange(std::move(reply), fields);
    co_return out;
}

// All arguments are taken by value, so they stay valid across the suspension. Unlike exchange,
// this never sets request.timeout.
asio::awaitable<error::Result<EventLines>> Icinga2Async::event_lines(std::vector<std::string> types, std::string queue,
                                                                     std::optional<types::rest::RequestBody> filter) const {
    error::Result<boost::urls::url> events_url = url::join(url_, "v1/events");
    if (!events_url) {
        error::Result<EventLines> failed = tl::unexpected(std::move(events_url).error());
        co_return failed;
    }
    // Each type becomes a pair of its own, with the queue last: types A and B on queue q give
    // types=A&types=B&queue=q.
    for (const std::string& type : types) {
        url::append_query_pair(*events_url, "types", type);
    }
    url::append_query_pair(*events_url, "queue", queue);

    HttpRequest request;
    // Always POST, with or without a filter, so no method override header is needed here.
    request.method = HttpMethod::Post;
    request.url = std::string(events_url->buffer());
    request = authenticate(std::move(request));
    if (filter) {
        OSTREL_LOG_LINES(trace, log_target, {}, "Request body:\n{}", filter->debug);
        request.body = std::move(filter->json);
    }
    const std::vector<log::Field> fields = exchange_fields(events_url->buffer(), HttpMethod::Post);
    // Yields an opened stream instead of a collected body, so finish_opening has no body to log or
    // to check for emptiness.
    tl::expected<detail::ReplyStream, detail::TransportError> opened = co_await client_->open(std::move(request));
    error::Result<EventLines> out = finish_opening(std::move(opened), fields);
    co_return out;
}

}  // namespace ostrel::api::async_client
