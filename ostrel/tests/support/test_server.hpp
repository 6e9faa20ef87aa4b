// A scriptable HTTPS (or plain HTTP) server for client tests: Boost.Beast on 127.0.0.1, its own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ostrel::test {

/// One request as the server read it.
struct ReceivedRequest {
    std::string method;
    std::string target;
    /// Header fields in wire order, names as sent.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The common name of the client certificate, when one was presented and verified.
    std::optional<std::string> client_cn;

    /// The value of the first field of that name (case-insensitive), if any.
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
    /// How many fields of that name were sent.
    [[nodiscard]] std::size_t count(std::string_view name) const;
};

/// Chunks the test pushes into an open reply while the client reads it; `close` ends the body.
class Feed {
public:
    Feed();
    void push(std::string chunk);
    void close();

    struct State;
    std::shared_ptr<State> state;
};

/// What the server answers.
struct Response {
    enum class Framing {
        ContentLength,   ///< Content-Length of all chunks (body or chunks)
        CloseDelimited,  ///< no length: the body ends when the server closes the connection (like Icinga's events)
    };
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"}};
    std::string body;
    /// When not empty, written one after another with `chunk_delay` before each (instead of `body`).
    std::vector<std::string> chunks;
    std::chrono::milliseconds chunk_delay{0};
    Framing framing = Framing::ContentLength;
    /// When set, the body comes from the feed (close-delimited); the head is sent at once.
    std::shared_ptr<Feed> feed;
    /// When not empty, written again and again after the body until the client goes away: a reply without end.
    std::string repeat;
    /// Close the connection right after reading the request, without any reply.
    bool close_without_reply = false;
};

/// The server. Handlers run on the server thread; the request log is safe to read from any thread.
class TestServer {
public:
    struct Options {
        bool tls = true;
        std::filesystem::path certificate;
        std::filesystem::path key;
        /// When set, the server asks for a client certificate and verifies it against this CA (optional).
        std::optional<std::filesystem::path> client_ca;
    };
    using Handler = std::function<Response(const ReceivedRequest&)>;

    /// A TLS server with the localhost certificate of the test PKI, answering 200 "{}" until told otherwise.
    TestServer();
    explicit TestServer(Options options);
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    ~TestServer();

    [[nodiscard]] std::uint16_t port() const noexcept { return port_; }
    /// "https://localhost:PORT/" (or http), with the given host.
    [[nodiscard]] std::string url(std::string_view host = "localhost") const;

    void handle(Handler handler);
    [[nodiscard]] std::vector<ReceivedRequest> requests() const;
    /// Waits (at most `limit`) until at least `n` requests have been read; false on time-out.
    bool wait_for_requests(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    /// Connections accepted so far (a reused connection counts once).
    [[nodiscard]] std::size_t connections() const;
    /// Waits (at most `limit`) until the clients have closed at least `n` connections; false on time-out. A client
    /// closes a connection whose reply ends with the close once it has read all of it.
    bool wait_for_closed(std::size_t n, std::chrono::milliseconds limit) const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

/// An HTTP CONNECT proxy on 127.0.0.1 that records the targets it was asked for and tunnels to loopback.
class TestProxy {
public:
    TestProxy();
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;
    ~TestProxy();

    [[nodiscard]] std::uint16_t port() const noexcept { return port_; }
    /// "http://127.0.0.1:PORT".
    [[nodiscard]] std::string url() const;
    /// The "host:port" targets of the CONNECT requests seen so far.
    [[nodiscard]] std::vector<std::string> targets() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

}  // namespace ostrel::test
