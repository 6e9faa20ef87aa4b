// The HTTP client against a local server that sends more than any real reply: the body limit, announced and
// actual, and the error that ends such a request.

#include "ostrel/api/detail/http_client.hpp"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <thread>

#include "support/run.hpp"
#include "support/test_server.hpp"

namespace {

namespace asio = boost::asio;
using ostrel::api::HttpRequest;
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

/// Transfers run on the client's own connection thread: a request goes out and its reply is read while the
/// caller's event loop is busy, and the caller resumes on its own thread.
TEST(HttpClient, RepliesAreReceivedWhileTheCallersLoopIsBusy) {
    TestServer server(TestServer::Options{false, {}, {}, std::nullopt});
    server.handle([](const auto&) {
        Response r;
        r.body = std::string(limit, 'x');
        return r;
    });
    const auto client = limited_client();
    asio::io_context ctx;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id resumed;
    bool seen_while_busy = false;
    auto operation = [&]() -> asio::awaitable<Exchange> {
        HttpRequest request;
        request.url = server.url("127.0.0.1");
        // Runs on the caller's loop once the transfer has started, and holds the loop until the server has the
        // request.
        asio::post(ctx, [&] { seen_while_busy = server.wait_for_requests(1, std::chrono::seconds(10)); });
        Exchange out = co_await client->perform(std::move(request));
        resumed = std::this_thread::get_id();
        co_return out;
    };
    const Exchange reply = ostrel::test::run(ctx, operation());
    EXPECT_TRUE(seen_while_busy);
    EXPECT_FALSE(reply.error) << reply.error->message();
    EXPECT_EQ(reply.body.size(), limit);
    EXPECT_EQ(resumed, caller);
}

}  // namespace
