// The scriptable test server and CONNECT proxy: Asio coroutines on their own io_context and thread.

#include "support/test_server.hpp"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <deque>
#include <iostream>
#include <strings.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <fmt/format.h>

#include "support/pki.hpp"

namespace ostrel::test {
namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// Runs an HTTP or HTTPS server and a CONNECT proxy on loopback, each with its own io_context
// driven by one thread. An accept loop spawns a coroutine per connection; the server's parses a
// request, logs it, asks the current handler for a response and writes that out, while the proxy's
// connects to a local port and copies bytes both ways. Test threads reach the logs, counters and
// handler under a mutex, and a condition variable lets them wait for progress. A feed lets a test
// thread add chunks to a response that is already being sent.
std::optional<std::string> ReceivedRequest::header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        // The lengths are compared first, because strncasecmp over n.size() characters alone would
        // let "Host" match "Hostname". The first match wins when a header is repeated.
        if (n.size() == name.size() && strncasecmp(n.data(), name.data(), n.size()) == 0) {
            return v;
        }
    }
    return std::nullopt;
}

// Lets a test tell a header sent twice from one sent once, which the lookup above cannot show.
std::size_t ReceivedRequest::count(std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(headers.begin(), headers.end(), [&](const auto& h) {
        return h.first.size() == name.size() && strncasecmp(h.first.data(), name.data(), name.size()) == 0;
    }));
}

// Shared between the test thread that pushes and the coroutine that sends. Until a response takes
// up the feed, wake is empty and chunks simply gather in the queue.
struct Feed::State {
    std::mutex mutex;
    std::deque<std::string> queue;
    bool closed = false;
    std::function<void()> wake;
};

Feed::Feed() : state(std::make_shared<State>()) {}

void Feed::push(std::string chunk) {
    std::function<void()> wake;
    {
        std::lock_guard lock(state->mutex);
        state->queue.push_back(std::move(chunk));
        // Copied under the lock but called after its release, so the callback never runs with the
        // feed's mutex held.
        wake = state->wake;
    }
    if (wake) {
        wake();
    }
}

// Chunks queued before the close are still sent: the sender takes the queue and the flag under one
// lock and writes the chunks before it acts on the flag.
void Feed::close() {
    std::function<void()> wake;
    {
        std::lock_guard lock(state->mutex);
        state->closed = true;
        wake = state->wake;
    }
    if (wake) {
        wake();
    }
}

struct TestServer::Impl {
    explicit Impl(Options o) : options(std::move(o)), ssl(asio::ssl::context::tls_server) {}

    Options options;
    // Declared before ioc and so destroyed after it: coroutines still suspended in ioc may own TLS
    // streams made from this context. The acceptor likewise comes after the ioc it is built on.
    asio::ssl::context ssl;
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Handler handler = [](const ReceivedRequest&) {
        Response r;
        r.body = "{}";
        return r;
    };
    std::vector<ReceivedRequest> log;
    std::size_t connections = 0;
    std::size_t closed_connections = 0;

    // Logs the request, then computes its response. The handler is copied and called without the
    // lock, so it may itself call requests() or handle() without deadlocking. It runs on the
    // loop's thread, so a handler that blocks holds up all connections of this server.
    Response record(ReceivedRequest request) {
        Handler h;
        {
            std::lock_guard lock(mutex);
            log.push_back(request);
            h = handler;
        }
        // Waiters are woken before the handler runs, so a test can see a request as received while
        // its response is still being made.
        changed.notify_all();
        return h(request);
    }

    template <class Stream>
    asio::awaitable<void> write_text(Stream& stream, const std::string& text) {
        co_await asio::async_write(stream, asio::buffer(text), asio::use_awaitable);
    }

    template <class Stream>
    asio::awaitable<bool> respond(Stream& stream, const Response& r, bool keep_alive) {
        std::string head = fmt::format("HTTP/1.1 {} {}\r\n", r.status,
                                       std::string_view(http::obsolete_reason(http::int_to_status(r.status))));
        for (const auto& [n, v] : r.headers) {
            head += fmt::format("{}: {}\r\n", n, v);
        }
        // A feed or an endless repeat has no length known in advance, so the end of the connection
        // marks the end of the body.
        const bool close_delimited =
            r.feed || !r.repeat.empty() || r.framing == Response::Framing::CloseDelimited;
        std::size_t length = r.body.size();
        // Chunks take the place of the body, which is then not sent. Chunks "ab" and "cde" give a
        // Content-Length of 5.
        if (!r.chunks.empty()) {
            length = 0;
            for (const auto& c : r.chunks) {
                length += c.size();
            }
        }
        if (!close_delimited) {
            head += fmt::format("Content-Length: {}\r\n", length);
        }
        if (close_delimited || !keep_alive) {
            head += "Connection: close\r\n";
        }
        head += "\r\n";
        if (r.chunks.empty() && !r.feed) {
            co_await write_text(stream, head + r.body);
        } else {
            co_await write_text(stream, head);
        }
        asio::steady_timer timer(co_await asio::this_coro::executor);
        for (const auto& chunk : r.chunks) {
            // The delay comes before each chunk, the first included, and the head has already gone
            // out. Three chunks with a 100 ms delay finish no sooner than 300 ms after the head.
            if (r.chunk_delay.count() > 0) {
                timer.expires_after(r.chunk_delay);
                co_await timer.async_wait(asio::use_awaitable);
            }
            co_await write_text(stream, chunk);
        }
        if (r.feed) {
            // A timer serves as the wake-up signal: cancelling it ends the wait below. It is
            // shared because the wake function stays in the feed's state and may outlive this
            // coroutine.
            auto signal = std::make_shared<asio::steady_timer>(co_await asio::this_coro::executor);
            auto ex = co_await asio::this_coro::executor;
            {
                std::lock_guard lock(r.feed->state->mutex);
                // Pushes come from other threads, and a timer must not be used from two threads at
                // once, so the cancel is posted to the loop.
                r.feed->state->wake = [signal, ex] { asio::post(ex, [signal] { signal->cancel(); }); };
            }
            for (;;) {
                std::deque<std::string> take;
                bool closed = false;
                {
                    std::lock_guard lock(r.feed->state->mutex);
                    // Swapping the queue out lets the writes run without the lock; holding it
                    // across a co_await would block pushing threads for as long as the client
                    // reads slowly.
                    take.swap(r.feed->state->queue);
                    closed = r.feed->state->closed;
                }
                for (const auto& chunk : take) {
                    co_await write_text(stream, chunk);
                }
                if (closed) {
                    break;
                }
                // A push during the writes above may have woken no one; look again before sleeping. The
                // wake-up is posted to this executor, so it cannot run between this check and the wait.
                {
                    std::lock_guard lock(r.feed->state->mutex);
                    if (!r.feed->state->queue.empty() || r.feed->state->closed) {
                        continue;
                    }
                }
                // With no reachable expiry, the wait ends through a cancel. The resulting abort
                // error goes into ec instead of being thrown, and the loop looks at the queue
                // again.
                signal->expires_at(asio::steady_timer::time_point::max());
                boost::system::error_code ec;
                co_await signal->async_wait(asio::redirect_error(asio::use_awaitable, ec));
            }
        }
        while (!r.repeat.empty()) {
            co_await write_text(stream, r.repeat);  // ends with an error once the client has gone
        }
        // True tells serve that the connection can carry another request.
        co_return keep_alive && !close_delimited;
    }

    template <class Stream>
    asio::awaitable<void> serve(Stream& stream, std::optional<std::string> client_cn) {
        // Lives across requests, because one read may already take in the start of the next
        // request. The parser, in contrast, is good for a single message and is made anew.
        boost::beast::flat_buffer buffer;
        for (;;) {
            http::request_parser<http::string_body> parser;
            // Raises the limit to 64 MiB (67,108,864 bytes), since Beast's default for requests is
            // 1 MiB.
            parser.body_limit(64U << 20);
            // Throws when the client closes the connection, so that ordinary end leaves serve as
            // an exception and is caught in connection.
            co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
            const auto& req = parser.get();
            ReceivedRequest received;
            received.method = std::string(req.method_string());
            received.target = std::string(req.target());
            for (const auto& field : req) {
                received.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
            }
            received.body = req.body();
            received.client_cn = client_cn;
            const bool keep_alive = req.keep_alive();
            const Response response = record(std::move(received));
            // The request is in the log by now, so a test can still count an attempt that got no
            // answer.
            if (response.close_without_reply) {
                co_return;
            }
            const bool responded = co_await respond(stream, response, keep_alive);
            if (!responded) {
                co_return;
            }
        }
    }

    // Gives the common name of a client certificate that passed verification, or nothing. The null
    // check has to come first, as OpenSSL also reports X509_V_OK when the peer sent no
    // certificate. The get1 call adds a reference, which X509_free releases. Names are cut to 255
    // characters by the buffer.
    static std::optional<std::string> peer_cn(SSL* ssl) {
        X509* peer = SSL_get1_peer_certificate(ssl);
        if (peer == nullptr) {
            return std::nullopt;
        }
        std::optional<std::string> out;
        if (SSL_get_verify_result(ssl) == X509_V_OK) {
            std::array<char, 256> cn{};
            if (X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, cn.data(),
                                          static_cast<int>(cn.size())) > 0) {
                out = std::string(cn.data());
            }
        }
        X509_free(peer);
        return out;
    }

    asio::awaitable<void> connection(tcp::socket socket) {
        try {
            if (options.tls) {
                asio::ssl::stream<tcp::socket> stream(std::move(socket), ssl);
                co_await stream.async_handshake(asio::ssl::stream_base::server, asio::use_awaitable);
                co_await serve(stream, peer_cn(stream.native_handle()));
                boost::system::error_code ec;
                co_await stream.async_shutdown(asio::redirect_error(asio::use_awaitable, ec));
            } else {
                co_await serve(socket, std::nullopt);
                boost::system::error_code ec;
                // Closes the sending side and then drains what the client still sends. Closing a
                // socket with unread input can reset the connection and cost the client a reply it
                // has not read yet.
                socket.shutdown(tcp::socket::shutdown_send, ec);
                // Until the client closes its side too.
                std::array<char, 4096> sink{};
                while (!ec) {
                    co_await socket.async_read_some(asio::buffer(sink), asio::redirect_error(asio::use_awaitable, ec));
                }
            }
        } catch (const std::exception&) {
            // The client went away or refused the handshake: the connection simply ends.
        }
        {
            // Reached after a normal end and after a caught exception alike, so refused handshakes
            // count as closed connections too.
            std::lock_guard lock(mutex);
            ++closed_connections;
        }
        changed.notify_all();
    }

    asio::awaitable<void> accept_loop() {
        for (;;) {
            boost::system::error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                co_return;
            }
            {
                std::lock_guard lock(mutex);
                ++connections;
            }
            // Detached, so the loop goes straight back to accepting and several connections are
            // served side by side.
            asio::co_spawn(ioc, connection(std::move(socket)), asio::detached);
        }
    }
};

TestServer::TestServer() : TestServer(Options{true, pki().server_cert, pki().server_key, std::nullopt}) {}

TestServer::TestServer(Options options) : impl_(std::make_shared<Impl>(std::move(options))) {
    if (impl_->options.tls) {
        impl_->ssl.use_certificate_chain_file(impl_->options.certificate.string());
        impl_->ssl.use_private_key_file(impl_->options.key.string(), asio::ssl::context::pem);
        if (impl_->options.client_ca) {
            // Asks for a client certificate without demanding one: a client that sends none still
            // completes the handshake and has no client_cn, while one whose certificate fails
            // verification is refused.
            impl_->ssl.set_verify_mode(asio::ssl::verify_peer);
            impl_->ssl.load_verify_file(impl_->options.client_ca->string());
        }
    }
    // Port 0 lets the kernel pick a free port, which is read back below; tests running in parallel
    // do not collide.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    // Spawned before the thread starts, because run() returns at once on a loop without work. The
    // socket already listens, so a client may connect as soon as the constructor returns.
    asio::co_spawn(impl_->ioc, impl_->accept_loop(), asio::detached);
    thread_ = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

TestServer::~TestServer() {
    // Makes run() return without finishing pending operations. The join must follow before impl_
    // is released, since the thread holds a plain pointer to it.
    impl_->ioc.stop();
    thread_.join();
}

std::string TestServer::url(std::string_view host) const {
    return fmt::format("{}://{}:{}/", impl_->options.tls ? "https" : "http", host, port_);
}

// Takes effect for requests recorded from now on; one already being answered keeps the copy it
// took.
void TestServer::handle(Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

std::vector<ReceivedRequest> TestServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

// Here n is the total since the server started, not a number of further requests. Returns at once
// if that many are logged, and false when the limit passes first.
bool TestServer::wait_for_requests(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->log.size() >= n; });
}

bool TestServer::wait_for_closed(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->closed_connections >= n; });
}

std::size_t TestServer::connections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

// ---------------------------------------------------------------------------------------------------------------

struct TestProxy::Impl {
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    mutable std::mutex mutex;
    std::vector<std::string> targets;

    // Copies one direction until a read or write fails, end of stream included. It then shuts down
    // the sending side of the target, passing the end on while the opposite direction can
    // continue.
    static asio::awaitable<void> pipe(tcp::socket& from, tcp::socket& to) {
        std::array<char, 16384> buf{};
        try {
            for (;;) {
                const std::size_t n = co_await from.async_read_some(asio::buffer(buf), asio::use_awaitable);
                co_await asio::async_write(to, asio::buffer(buf.data(), n), asio::use_awaitable);
            }
        } catch (const std::exception&) {
        }
        boost::system::error_code ec;
        to.shutdown(tcp::socket::shutdown_send, ec);
    }

    asio::awaitable<void> tunnel(tcp::socket client) {
        try {
            asio::streambuf head;
            co_await asio::async_read_until(client, head, "\r\n\r\n", asio::use_awaitable);
            std::string text(asio::buffers_begin(head.data()), asio::buffers_end(head.data()));
            const auto end = text.find("\r\n\r\n");
            // The read may take in bytes beyond the blank line, such as the start of a TLS
            // handshake; they are kept and forwarded once the tunnel stands.
            std::string rest = text.substr(end + 4);
            std::string target;
            if (text.starts_with("CONNECT ")) {
                // For "CONNECT localhost:8443 HTTP/1.1" the next space is at 22, so 14 characters
                // from position 8 give "localhost:8443".
                target = text.substr(8, text.find(' ', 8) - 8);
            }
            {
                std::lock_guard lock(mutex);
                // Other methods are recorded as an empty target before they get the 405.
                targets.push_back(target);
            }
            // The last colon is used, so "[::1]:443" still splits before its port.
            const auto colon = target.rfind(':');
            if (target.empty() || colon == std::string::npos) {
                co_await asio::async_write(client, asio::buffer(std::string("HTTP/1.1 405 Method Not Allowed\r\n\r\n")),
                                           asio::use_awaitable);
                co_return;
            }
            // Only loopback is ever a target here, whatever name the client asked for.
            const auto port = static_cast<std::uint16_t>(std::stoi(target.substr(colon + 1)));
            tcp::socket upstream(ioc);
            co_await upstream.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port),
                                            asio::use_awaitable);
            // Sent after the upstream connection succeeded; if that fails, the exception ends the
            // tunnel and the client sees a close without a reply.
            co_await asio::async_write(client, asio::buffer(std::string("HTTP/1.1 200 Connection established\r\n\r\n")),
                                       asio::use_awaitable);
            if (!rest.empty()) {
                co_await asio::async_write(upstream, asio::buffer(rest), asio::use_awaitable);
            }
            // The two directions run at once, one spawned and one awaited here. Both work on
            // sockets owned by this coroutine's frame.
            asio::co_spawn(ioc, pipe(client, upstream), asio::detached);
            co_await pipe(upstream, client);
            // Keep both sockets alive until the other direction is done too.
            asio::steady_timer linger(ioc, std::chrono::milliseconds(200));
            boost::system::error_code ec;
            co_await linger.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        } catch (const std::exception&) {
        }
    }

    asio::awaitable<void> accept_loop() {
        for (;;) {
            boost::system::error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
            if (ec) {
                co_return;
            }
            asio::co_spawn(ioc, tunnel(std::move(socket)), asio::detached);
        }
    }
};

TestProxy::TestProxy() : impl_(std::make_shared<Impl>()) {
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    asio::co_spawn(impl_->ioc, impl_->accept_loop(), asio::detached);
    thread_ = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

TestProxy::~TestProxy() {
    // Same order as in the server: stop the loop, then join, while impl_ still exists.
    impl_->ioc.stop();
    thread_.join();
}

std::string TestProxy::url() const { return fmt::format("http://127.0.0.1:{}", port_); }

std::vector<std::string> TestProxy::targets() const {
    // The loop's thread appends to the list, so the copy is made under the lock.
    std::lock_guard lock(impl_->mutex);
    return impl_->targets;
}

}  // namespace ostrel::test
