// The HTTP client under Icinga2Async: libcurl's multi interface driven by the Asio event loop.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "ostrel/api/http_request.hpp"
#include "ostrel/api/tls_identity.hpp"
#include "ostrel/config/proxy.hpp"

namespace ostrel::api::detail {

/// How many trust stores (the system roots plus one CA set) this process has built so far.
[[nodiscard]] std::size_t trust_stores_built() noexcept;

/// A failed transfer: curl's code, its description and the detail of its error buffer.
struct TransportError {
    int code = 0;
    std::string description;
    std::string detail;

    /// "description: detail", or the description alone when there is no detail.
    [[nodiscard]] std::string message() const;
    /// `TransportError { code: 28, description: "...", detail: "..." }`.
    [[nodiscard]] std::string debug() const;
};

/// The largest whole reply body a request reads: 2 GiB. A query for every service of an instance with 200,000
/// services is about 500 MB, so four times that is still within it, while a server that sends an endless body (or
/// announces one larger than this) ends the request with an error long before memory runs out.
inline constexpr std::size_t reply_body_limit = std::size_t{2} << 30U;

/// The most a reply's heads and trailers may take together: 1 MiB. Real heads are a few hundred bytes; a server
/// that sends header or trailer lines without end ends the transfer with an error instead of filling memory (curl
/// keeps every trailer line and counts none of them against its own header limit).
inline constexpr std::size_t reply_head_limit = std::size_t{1} << 20U;

/// Everything that configures a client besides its TLS material.
struct ClientSettings {
    /// "Name: value" lines sent with every request.
    std::vector<std::string> default_headers;
    std::string user_agent;
    std::optional<std::chrono::milliseconds> connect_timeout;
    config::ProxySettings proxy;
    /// The largest body `perform` reads; a longer or longer announced body fails the request. Streamed replies
    /// (`open`) have no limit: their reader takes the bytes as they come.
    std::size_t body_limit = reply_body_limit;
};

/// The outcome of a whole exchange: the status when the reply head arrived, the body read so far, and the
/// transport error that ended it, if any.
struct Exchange {
    std::optional<std::uint16_t> status;
    std::string body;
    std::optional<TransportError> error;
};

class Transfer;

/// An open reply whose head has arrived; its body is read in chunks as it comes.
class ReplyStream {
public:
    explicit ReplyStream(std::shared_ptr<Transfer> transfer);
    ReplyStream(ReplyStream&&) noexcept;
    ReplyStream& operator=(ReplyStream&&) noexcept;
    ~ReplyStream();

    [[nodiscard]] std::uint16_t status() const noexcept;
    /// The next bytes of the body; an empty optional once the body has ended (also after an error was returned).
    [[nodiscard]] boost::asio::awaitable<tl::expected<std::optional<std::string>, TransportError>> read_some();

private:
    std::shared_ptr<Transfer> transfer_;
};

/// A configured HTTP client. Copies of its owner share it: one multi handle, one connection pool.
class HttpClient {
public:
    /// Decodes the extra CA certificates and checks the identity on a scratch TLS context; fails with a text.
    [[nodiscard]] static tl::expected<std::shared_ptr<HttpClient>, std::string> create(
        ClientSettings settings, const std::optional<std::string>& ca_certificate_pem,
        const std::optional<TlsIdentity>& identity);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    /// Sends the request and reads the whole reply. Cancelling the awaiting operation abandons the transfer.
    [[nodiscard]] boost::asio::awaitable<Exchange> perform(HttpRequest request) const;

    /// Sends the request and returns once the final reply head has arrived (redirects followed).
    [[nodiscard]] boost::asio::awaitable<tl::expected<ReplyStream, TransportError>> open(HttpRequest request) const;

    struct Impl;

private:
    explicit HttpClient(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

}  // namespace ostrel::api::detail
