// The HTTP client under Icinga2Async: creating a client, whole-reply and streamed requests as awaitable
// operations, and the reply stream.
#include "ostrel/api/detail/http_client.hpp"

#include "ostrel/async/run_on.hpp"

#include "client_impl.hpp"
#include "tls_material.hpp"
#include "transfer.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>

namespace ostrel::api::detail {
namespace asio = boost::asio;
namespace async = ostrel::async;

namespace {

// Initialises curl's global state on the first call; a thread that arrives meanwhile waits until
// it is done, so create() goes on only after the initialisation has run.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// An empty detail leaves out the colon too: "Timeout was reached" stands alone, while a detail "x"
// gives "Timeout was reached: x".
std::string TransportError::message() const {
    if (detail.empty()) {
        return description;
    }
    return fmt::format("{}: {}", description, detail);
}

// The {:?} format quotes and escapes both strings, so an empty detail shows as "" and a line break
// inside one stays on the line.
std::string TransportError::debug() const {
    return fmt::format("TransportError {{ code: {}, description: {:?}, detail: {:?} }}", code, description, detail);
}

HttpClient::HttpClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpClient::~HttpClient() = default;

tl::expected<std::shared_ptr<HttpClient>, std::string> HttpClient::create(
    ClientSettings settings, const std::optional<std::string>& ca_certificate_pem,
    const std::optional<TlsIdentity>& identity) {
    global_init();
    auto impl = std::make_shared<Impl>();
    impl->settings = std::move(settings);
    if (ca_certificate_pem) {
        // Decoded once, here, so that a bad PEM text fails the creation of the client and not its
        // first request.
        auto roots = decode_ca_certificates(*ca_certificate_pem);
        if (!roots) {
            return tl::unexpected(std::move(roots).error());
        }
        impl->extra_roots = std::move(*roots);
    }
    if (identity) {
        // The check's result is thrown away: the client keeps the PEM texts, and each transfer
        // hands those to curl.
        if (auto checked = check_identity(*identity); !checked) {
            return tl::unexpected(std::move(checked).error());
        }
        impl->identity = identity;
    }
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(impl)));
}

namespace {

/// A whole exchange, run on the client's connection thread.
asio::awaitable<Exchange> perform_on_loop(std::shared_ptr<const HttpClient::Impl> impl_, HttpRequest request) {
    Exchange out;
    const asio::any_io_executor ex = co_await asio::this_coro::executor;
    std::shared_ptr<CurlMulti> multi = impl_->multi_for(ex);
    if (!multi) {
        out.error = make_error(CURLE_FAILED_INIT, "cannot create the multi handle");
        co_return out;
    }
    // With streaming off the transfer collects the whole body and refuses one above the body_limit
    // of the settings.
    auto transfer = std::make_shared<Transfer>(impl_, multi, false);
    out.error = transfer->start(std::move(request));
    // Each header or body callback may wake this loop, so a wake-up alone means little; only
    // done() or an error ends it.
    while (!out.error && !transfer->done()) {
        const bool woken = co_await transfer->wait();
        // Returning after a cancellation drops the only owner of the transfer, and its destructor
        // takes the handle off the multi, which stops the request.
        if (!woken) {
            out.error = make_error(CURLE_ABORTED_BY_CALLBACK, "the request was cancelled");
        }
    }
    if (out.error) {
        co_return out;
    }
    // A transfer that fails after its head still reports what came: a 200 reply cut off midway
    // gives status 200, the partial body and the error together.
    if (transfer->head_arrived()) {
        out.status = transfer->status();
    }
    out.body = transfer->take_data();
    if (transfer->failed()) {
        out.error = transfer->error();
    }
    co_return out;
}

}  // namespace

asio::awaitable<Exchange> HttpClient::perform(HttpRequest request) const {
    // The caller resumes on its own executor; cancelling it reaches the transfer on its loop.
    Exchange out = co_await async::run_on(impl_->connection_loop, perform_on_loop(impl_, std::move(request)));
    co_return out;
}

asio::awaitable<tl::expected<ReplyStream, TransportError>> HttpClient::open(HttpRequest request) const {
    using Opened = tl::expected<ReplyStream, TransportError>;
    // Unlike perform, this runs the transfer on the caller's own executor, where the stream is
    // read later.
    const asio::any_io_executor ex = co_await asio::this_coro::executor;
    std::shared_ptr<CurlMulti> multi = impl_->multi_for(ex);
    if (!multi) {
        Opened failed = tl::unexpected(make_error(CURLE_FAILED_INIT, "cannot create the multi handle"));
        co_return failed;
    }
    // With streaming on, body_limit does not apply; the transfer pauses once stream_buffer_limit
    // (1 MiB) of unread bytes has piled up.
    auto transfer = std::make_shared<Transfer>(impl_, multi, true);
    std::optional<TransportError> error = transfer->start(std::move(request));
    while (!error && !transfer->head_arrived() && !transfer->done()) {
        const bool woken = co_await transfer->wait();
        if (!woken) {
            error = make_error(CURLE_ABORTED_BY_CALLBACK, "the request was cancelled");
        }
    }
    // Without an error the loop ends on a head or on completion, so no head here means the
    // transfer is over. If the head did arrive, the stream opens even when the transfer has failed
    // since, and read_some reports that failure.
    if (!error && !transfer->head_arrived()) {
        error = transfer->failed() ? transfer->error() : make_error(CURLE_GOT_NOTHING, "no reply head");
    }
    if (error) {
        Opened failed = tl::unexpected(std::move(*error));
        co_return failed;
    }
    Opened opened{ReplyStream(std::move(transfer))};
    co_return opened;
}

ReplyStream::ReplyStream(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
ReplyStream::ReplyStream(ReplyStream&&) noexcept = default;
ReplyStream& ReplyStream::operator=(ReplyStream&&) noexcept = default;
ReplyStream::~ReplyStream() = default;

// A moved-from stream has no transfer: its status is 0 and read_some reports the end at once.
std::uint16_t ReplyStream::status() const noexcept { return transfer_ ? transfer_->status() : 0; }

asio::awaitable<tl::expected<std::optional<std::string>, TransportError>> ReplyStream::read_some() {
    using Chunk = tl::expected<std::optional<std::string>, TransportError>;
    // An empty optional is the end of the body; it stays the result unless a branch below replaces
    // it.
    Chunk out{std::optional<std::string>()};
    while (transfer_) {
        // Buffered bytes go out before the end or an error is looked at, so what arrived ahead of
        // a failure still reaches the reader. Taking them also resumes a paused transfer.
        if (transfer_->has_data()) {
            out = std::optional<std::string>(transfer_->take_data());
            break;
        }
        if (transfer_->done()) {
            // The failure is handed out once; later reads give the plain end.
            if (transfer_->failed() && !transfer_->error_reported) {
                transfer_->error_reported = true;
                out = tl::unexpected(transfer_->error());
            }
            break;
        }
        // A cancelled read leaves the transfer and its buffer in place, so a later read can carry
        // on.
        const bool woken = co_await transfer_->wait();
        if (!woken) {
            out = tl::unexpected(make_error(CURLE_ABORTED_BY_CALLBACK, "reading was cancelled"));
            break;
        }
    }
    co_return out;
}

}  // namespace ostrel::api::detail
