// The HTTP client against a local server that sends more than any real reply or what nobody asked for: the body
// limit, announced and actual, the ceiling of heads and trailers, transfer codings, redirects, and the errors that
// end such a request, for whole replies and for event streams.

#include "ostrel/api/detail/http_client.hpp"

#include <gtest/gtest.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "ostrel/api/async_client.hpp"
#include "ostrel/url.hpp"

#include "support/run.hpp"
#include "support/status_probe.hpp"
#include "support/test_server.hpp"

namespace {

namespace asio = boost::asio;
using ostrel::api::HttpRequest;
using ostrel::api::async_client::EventStream;
using ostrel::api::async_client::Icinga2Async;
using ostrel::api::detail::ClientSettings;
using ostrel::api::detail::Exchange;
using ostrel::api::detail::HttpClient;
using ostrel::test::Response;
using ostrel::test::TestServer;

constexpr std::size_t limit = std::size_t{1} << 20U;

std::shared_ptr<HttpClient> limited_client() {
    ClientSettings settings;
    settings.user_agent = "test";
    settings.body_limit = limit;
    auto client = HttpClient::create(std::move(settings), std::nullopt, std::nullopt);
    if (!client) {
        ADD_FAILURE() << client.error();
        std::abort();
    }
    return std::move(*client);
}

asio::awaitable<Exchange> get(std::shared_ptr<HttpClient> client, std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    Exchange out = co_await client->perform(std::move(request));
    co_return out;
}

TEST(HttpClient, BodyBeyondTheLimitEndsTheRequest) {
    struct Case {
        std::string_view name;
        std::size_t size;
        Response::Framing framing;
        std::string error;  // empty: the whole body arrives
    };
    const std::vector<Case> cases = {
        {"exactly the limit", limit, Response::Framing::CloseDelimited, ""},
        {"announced, exactly the limit", limit, Response::Framing::ContentLength, ""},
        // Without a length the body is read until it passes the limit (an endless one too).
        {"one byte more", limit + 1, Response::Framing::CloseDelimited,
         "reply body larger than the limit of 1048576 bytes"},
        {"many times more", 8 * limit, Response::Framing::CloseDelimited,
         "reply body larger than the limit of 1048576 bytes"},
        // A length beyond the limit is refused when the head arrives.
        {"announced one byte more", limit + 1, Response::Framing::ContentLength,
         "announced reply body of 1048577 bytes is larger than the limit of 1048576 bytes"},
    };
    TestServer server(TestServer::Options{false, {}, {}, std::nullopt});
    const auto client = limited_client();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.handle([&](const auto&) {
            Response r;
            r.framing = c.framing;
            r.body = std::string(c.size, 'x');
            return r;
        });
        asio::io_context ctx;
        const Exchange reply = ostrel::test::run(ctx, get(client, server.url("127.0.0.1")));
        EXPECT_EQ(reply.status, 200);
        if (c.error.empty()) {
            EXPECT_FALSE(reply.error) << reply.error->message();
            EXPECT_EQ(reply.body.size(), c.size);
        } else {
            ASSERT_TRUE(reply.error);
            EXPECT_EQ(reply.error->message(), c.error);
            EXPECT_LE(reply.body.size(), limit);
        }
    }
}

asio::awaitable<Exchange> send(std::shared_ptr<HttpClient> client, HttpRequest request) {
    Exchange out = co_await client->perform(std::move(request));
    co_return out;
}

/// A query with a filter is a POST that says it means GET, the filter in its body: a redirect that turned it into
/// a bodiless GET would ask for every object. Every redirect keeps the method, the override and the body; the
/// credentials stay with the host they were given for.
TEST(HttpClient, RedirectedRequestKeepsItsMethodAndBody) {
    TestServer server(TestServer::Options{false, {}, {}, std::nullopt});
    const auto client = limited_client();
    const std::string filter = R"({"filter":"host.name==\"web01\""})";
    for (const unsigned status : {301U, 302U, 303U, 307U, 308U}) {
        for (const std::string_view host : {"127.0.0.1", "localhost"}) {
            SCOPED_TRACE(::testing::Message() << status << " to " << host);
            const std::string target = server.url(host) + "target";
            server.handle([&](const ostrel::test::ReceivedRequest& r) {
                Response out;
                if (r.target == "/") {
                    out.status = status;
                    out.headers.emplace_back("Location", target);
                }
                out.body = "{}";
                return out;
            });
            const std::size_t before = server.requests().size();
            HttpRequest request;
            request.method = ostrel::types::rest::HttpMethod::Post;
            request.url = server.url("127.0.0.1");
            request.headers.push_back({"X-HTTP-Method-Override", "GET", false});
            request.headers.push_back({"Authorization", "Basic dTpw", true});
            request.body = filter;
            asio::io_context ctx;
            const Exchange reply = ostrel::test::run(ctx, send(client, std::move(request)));
            EXPECT_FALSE(reply.error) << reply.error->message();
            EXPECT_EQ(reply.status, 200);
            const auto seen = server.requests();
            ASSERT_EQ(seen.size(), before + 2);
            const auto& first = seen[before];
            const auto& redirected = seen[before + 1];
            EXPECT_EQ(redirected.target, "/target");
            EXPECT_EQ(redirected.method, first.method);
            EXPECT_EQ(redirected.method, "POST");
            EXPECT_EQ(redirected.header("X-HTTP-Method-Override"), "GET");
            EXPECT_EQ(redirected.body, filter);
            EXPECT_EQ(redirected.header("Content-Length"), std::to_string(filter.size()));
            EXPECT_EQ(first.header("Authorization"), "Basic dTpw");
            if (host == "localhost") {
                EXPECT_FALSE(redirected.header("Authorization").has_value());
            } else {
                EXPECT_EQ(redirected.header("Authorization"), "Basic dTpw");
            }
        }
    }
}

/// Transfers run on the client's own connection thread: a request goes out and its whole reply is read while the
/// caller's event loop is busy, and the caller resumes on its own thread.
TEST(HttpClient, RepliesAreReceivedWhileTheCallersLoopIsBusy) {
    // More than the socket buffers and a stream's buffer hold: none of it could wait for the caller unread.
    constexpr std::size_t size = std::size_t{8} << 20U;
    TestServer server(TestServer::Options{false, {}, {}, std::nullopt});
    server.handle([](const auto&) {
        Response r;
        r.framing = Response::Framing::CloseDelimited;  // the client closes once it has read it all
        r.body = std::string(size, 'x');
        return r;
    });
    ClientSettings settings;
    settings.user_agent = "test";
    auto created = HttpClient::create(std::move(settings), std::nullopt, std::nullopt);
    ASSERT_TRUE(created.has_value()) << created.error();
    const std::shared_ptr<HttpClient> client = *created;
    asio::io_context ctx;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id resumed;
    bool received_while_busy = false;
    auto operation = [&]() -> asio::awaitable<Exchange> {
        HttpRequest request;
        request.url = server.url("127.0.0.1");
        // Runs on the caller's loop once the transfer has started, and holds the loop until the client has read
        // the whole reply and closed the connection.
        asio::post(ctx, [&] { received_while_busy = server.wait_for_closed(1, std::chrono::seconds(5)); });
        Exchange out = co_await client->perform(std::move(request));
        resumed = std::this_thread::get_id();
        co_return out;
    };
    const Exchange reply = ostrel::test::run(ctx, operation());
    EXPECT_TRUE(received_while_busy);
    EXPECT_FALSE(reply.error) << reply.error->message();
    EXPECT_EQ(reply.body.size(), size);
    EXPECT_EQ(resumed, caller);
}

// ---------------------------------------------------------------------------------------------------------------
// Whole replies (`rest`) and event streams of an instance on a plain HTTP server.

using ostrel::test::Probe;
using ostrel::test::Text;

/// Each event is its line.
struct Lines {
    using Event = std::string;
    [[nodiscard]] tl::expected<std::string, std::string> decode(std::string_view line) const {
        return std::string(line);
    }
    [[nodiscard]] std::string debug(const std::string& line) const { return line; }
};

Icinga2Async instance(const TestServer& server) {
    auto built = Icinga2Async::from_parts_with_timeouts(server.url("127.0.0.1"), std::nullopt,
                                                        ostrel::config::Icinga2Auth::Basic{"u", "p"}, {},
                                                        [](std::string_view) { return std::nullopt; });
    if (!built) {
        ADD_FAILURE() << built.error().message();
        std::abort();
    }
    return std::move(*built);
}

/// How long a reply that should have been refused may go on before the test gives up on it.
constexpr std::chrono::seconds patience{5};
const std::string still_going = "still going after 5 s";

/// The body `rest` returns, or its error's message.
asio::awaitable<std::string> rest_text(const Icinga2Async& client) {
    using namespace asio::experimental::awaitable_operators;
    asio::steady_timer timer(co_await asio::this_coro::executor, patience);
    auto request = client.rest(Probe{}, Text{});
    auto expiry = timer.async_wait(asio::use_awaitable);
    auto winner = co_await (std::move(request) || std::move(expiry));
    std::string out = still_going;
    if (winner.index() == 0) {
        auto& result = std::get<0>(winner);
        out = result ? *result : result.error().message();
    }
    co_return out;
}

/// The stream's items to its end ("error: " and the message for an error item), or why it did not open.
asio::awaitable<std::vector<std::string>> stream_items(const Icinga2Async& client) {
    std::vector<std::string> items;
    std::vector<std::string> types{"CheckResult"};
    auto stream = co_await client.event_stream_with(Lines{}, std::move(types), "q", std::nullopt);
    if (!stream) {
        items.push_back("open failed: " + stream.error().message());
        co_return items;
    }
    for (;;) {
        auto item = co_await stream->next();
        if (!item) {
            break;
        }
        items.push_back(*item ? **item : "error: " + item->error().message);
    }
    co_return items;
}

asio::awaitable<std::vector<std::string>> stream_text(const Icinga2Async& client) {
    using namespace asio::experimental::awaitable_operators;
    asio::steady_timer timer(co_await asio::this_coro::executor, patience);
    auto reading = stream_items(client);
    auto expiry = timer.async_wait(asio::use_awaitable);
    auto winner = co_await (std::move(reading) || std::move(expiry));
    std::vector<std::string> out{still_going};
    if (winner.index() == 0) {
        out = std::move(std::get<0>(winner));
    }
    co_return out;
}

/// The body in chunked framing, one chunk, then the trailer lines.
std::string chunked(std::string_view body, std::string_view trailers = "") {
    return fmt::format("{:x}\r\n{}\r\n0\r\n{}\r\n", body.size(), body, trailers);
}

/// A reply whose framing is the test's own: these header fields, the body bytes as given, then the close.
Response framed(std::vector<std::pair<std::string, std::string>> headers, std::string body) {
    Response r;
    r.headers = std::move(headers);
    r.framing = Response::Framing::CloseDelimited;
    r.body = std::move(body);
    return r;
}

const std::string events = "{\"type\":\"A\"}\n{\"type\":\"B\"}\n";

/// Trailer lines of exactly `total` bytes together.
std::string trailers_of(std::size_t total) {
    constexpr std::string_view name = "X-Pad: ";
    constexpr std::size_t line = 1000;
    std::string out;
    while (total - out.size() >= 2 * line) {
        out += name;
        out.append(line - name.size() - 2, 'p');
        out += "\r\n";
    }
    const std::size_t rest = total - out.size();
    out += name;
    out.append(rest - name.size() - 2, 'p');
    out += "\r\n";
    return out;
}

TEST(HttpClient, HeadsAndTrailersHaveOneCeiling) {
    constexpr std::size_t head_limit = std::size_t{1} << 20U;
    // What the server sends as the head; curl hands each of its lines, and each trailer line, to the client.
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const std::string too_large =
        fmt::format("HTTP client error: reply head and trailers larger than the limit of {} bytes", head_limit);
    struct Case {
        std::string_view name;
        std::string trailers;
        std::string repeat;  // sent after the body without end
        std::string rest;
        std::vector<std::string> stream;
    };
    const std::vector<Case> cases = {
        {"head and trailers of the limit", trailers_of(head_limit - head.size()), "", events, {"{\"type\":\"A\"}",
                                                                                    "{\"type\":\"B\"}"}},
        {"one byte more", trailers_of(head_limit - head.size() + 1), "", too_large,
         {"{\"type\":\"A\"}", "{\"type\":\"B\"}", "error: reply head and trailers larger than the limit of 1048576 bytes"}},
        {"trailers without end", "", "X-More: " + std::string(1000, 'm') + "\r\n", too_large,
         {"{\"type\":\"A\"}", "{\"type\":\"B\"}", "error: reply head and trailers larger than the limit of 1048576 bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(TestServer::Options{false, {}, {}, std::nullopt});
        server.handle([&](const auto&) {
            Response r = framed({{"Transfer-Encoding", "chunked"}}, chunked(events, c.trailers));
            if (!c.repeat.empty()) {
                r.body.resize(r.body.size() - 2);  // the trailer section stays open
                r.repeat = c.repeat;
            }
            return r;
        });
        const Icinga2Async client = instance(server);
        asio::io_context ctx;
        EXPECT_EQ(ostrel::test::run(ctx, rest_text(client)), c.rest);
        EXPECT_EQ(ostrel::test::run(ctx, stream_text(client)), c.stream);
    }
}

TEST(HttpClient, TransferCodingsOtherThanChunkedAreRefused) {
    // Each decodes to twenty event lines {"type":"A"}, 260 bytes.
    const std::string gzip(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\x2a\xa9\x2c\x48\x55\xb2\x52\x72\x54\xaa\xe5\xaa"
        "\x1e\x99\x1c\x00\xeb\x90\x2f\x4e\x04\x01\x00\x00",
        36);
    const std::string deflate(
        "\x78\xda\xab\x56\x2a\xa9\x2c\x48\x55\xb2\x52\x72\x54\xaa\xe5\xaa\x1e\x99\x1c\x00\xcd\xd4\x4b\x8d",
        24);
    std::string lines;
    std::vector<std::string> items;
    for (int i = 0; i < 20; ++i) {
        lines += "{\"type\":\"A\"}\n";
        items.emplace_back("{\"type\":\"A\"}");
    }
    auto refused = [](std::string_view coding) {
        return fmt::format("HTTP client error: reply uses the transfer coding {}, which is not supported", coding);
    };
    struct Case {
        std::string transfer_encoding;
        std::string body;
        std::string refused;  // the coding as the error names it; empty: the reply is read
    };
    const std::vector<Case> cases = {
        {"gzip", gzip, "gzip"},
        {"deflate", deflate, "deflate"},
        {"gzip, chunked", chunked(gzip), "gzip"},
        {"GZip,chunked", chunked(gzip), "GZip"},
        {"chunked, gzip", chunked(gzip), "gzip"},
        {"x-\x01\\gzip, chunked", chunked(gzip), "x-\\x01\\\\gzip"},
        {"chunked", chunked(lines), ""},
        {"Chunked", chunked(lines), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transfer_encoding);
        TestServer server(TestServer::Options{false, {}, {}, std::nullopt});
        server.handle([&](const auto&) { return framed({{"Transfer-Encoding", c.transfer_encoding}}, c.body); });
        const Icinga2Async client = instance(server);
        asio::io_context ctx;
        if (c.refused.empty()) {
            EXPECT_EQ(ostrel::test::run(ctx, rest_text(client)), lines);
            EXPECT_EQ(ostrel::test::run(ctx, stream_text(client)), items);
        } else {
            EXPECT_EQ(ostrel::test::run(ctx, rest_text(client)), refused(c.refused));
            EXPECT_EQ(ostrel::test::run(ctx, stream_text(client)),
                      std::vector<std::string>{"open failed: " + refused(c.refused)});
        }
    }
}

// A body announced larger than the limit is refused before anything is reserved for it: a length near the
// largest one could not be reserved at all.
TEST(HttpClient, AnnouncedBodyIsRefusedBeforeAnythingIsReserved) {
    const std::string_view lengths[] = {"2147483649", "9223372036854775807", "18446744073709551615",
                                        "99999999999999999999999"};
    for (const std::string_view length : lengths) {
        SCOPED_TRACE(length);
        TestServer server(TestServer::Options{false, {}, {}, std::nullopt});
        server.handle([&](const auto&) { return framed({{"Content-Length", std::string(length)}}, "{}"); });
        const Icinga2Async client = instance(server);
        asio::io_context ctx;
        const std::string shown = length.size() > 20 ? "18446744073709551615" : std::string(length);
        EXPECT_EQ(ostrel::test::run(ctx, rest_text(client)),
                  fmt::format("HTTP client error: announced reply body of {} bytes is larger than the limit of "
                              "2147483648 bytes",
                              shown));
    }
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory takes more address space than any limit here
/// In a process that can map at most 1 GiB more than it has mapped already, a reply announcing just past the 2 GiB
/// limit is refused with its own error, not with the out-of-memory error a reservation for it would meet. Exits
/// with 0 when it is.
[[noreturn]] void refuse_with_little_address_space() {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const auto mapped = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    rlimit address_space{};
    ::getrlimit(RLIMIT_AS, &address_space);
    address_space.rlim_cur = mapped + (rlim_t{1} << 30U);
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &address_space) != 0) {
        std::fputs("cannot limit the address space\n", stderr);
        std::_Exit(2);
    }
    std::string outcome;
    {
        TestServer server(TestServer::Options{false, {}, {}, std::nullopt});
        server.handle([](const auto&) { return framed({{"Content-Length", "2147483649"}}, "{}"); });
        const Icinga2Async client = instance(server);
        asio::io_context ctx;
        outcome = ostrel::test::run(ctx, rest_text(client));
    }
    const std::string expected =
        "HTTP client error: announced reply body of 2147483649 bytes is larger than the limit of 2147483648 bytes";
    std::fprintf(stderr, "%s\n", outcome.c_str());
    std::_Exit(outcome == expected ? 0 : 1);
}

TEST(HttpClientDeathTest, AnnouncedBodyIsRefusedWithLittleAddressSpace) {
    // A fresh process of its own, without the threads of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(refuse_with_little_address_space(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
