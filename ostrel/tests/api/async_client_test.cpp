// The request executor against a local HTTPS server: wire form, authentication, TLS trust, status rules and
// their log records, empty bodies, time-outs, redirects and connection reuse.

#include "ostrel/api/async_client.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

#include "ostrel/url.hpp"
#include "support/log_capture.hpp"
#include "support/pki.hpp"
#include "support/run.hpp"
#include "support/test_server.hpp"

namespace {

namespace asio = boost::asio;
using ostrel::api::async_client::Icinga2Async;
using ostrel::config::Icinga2Auth;
using ostrel::config::Icinga2Timeouts;
using ostrel::error::Error;
using ostrel::log::Level;
using ostrel::test::LogCapture;
using ostrel::test::pki;
using ostrel::test::Response;
using ostrel::test::TestServer;
using ostrel::types::rest::DecodeFailure;
using ostrel::types::rest::HttpMethod;
using ostrel::types::rest::RequestBody;

/// Stand-in reply records, read by the JSON layer: {"results": [{"name": "..."}]}.
struct Item {
    // The reply field read into this member is required: an item of `{}` fails to decode with
    // "missing field `name`", which one row of the status table further down relies on.
    std::string name;
    static constexpr auto json_record() { return ostrel::json::record("Item", ostrel::json::field<&Item::name>("name")); }
};

// `results` is required as well. An empty array decodes to zero items and counts as success, while
// an object without the field, such as the 404 body used in these tests, is a decoding error.
struct Results {
    std::vector<Item> results;
    static constexpr auto json_record() {
        return ostrel::json::record("Results", ostrel::json::field<&Results::results>("results"));
    }
};

/// The names of the results, joined by ",".
std::string names(const Results& r) {
    std::string out;
    for (const auto& i : r.results) {
        // The separator goes in front of each name but the first: `out` is still empty there, so
        // "a" and "b" give "a,b" and a single name stands alone.
        out += (out.empty() ? "" : ",") + i.name;
    }
    return out;
}

/// Stand-in request type.
struct Request {
    using Reply = Results;
    // The defaults make `Request{}` a plain GET without a body. Other tests fill the struct by
    // position as {verb, path, body}, so reordering these three fields would break calls such as
    // `Request{HttpMethod::Get, "stall", std::nullopt}`.
    HttpMethod verb = HttpMethod::Get;
    std::string path = "v1/objects/hosts";
    std::optional<RequestBody> body;

    [[nodiscard]] HttpMethod method() const { return verb; }
    // A path that cannot be joined to the base comes back as an error instead of a URL, and the
    // client passes that error on without sending. With the test server's base, "a" is requested
    // as "/a".
    [[nodiscard]] ostrel::error::Result<boost::urls::url> url(const boost::urls::url_view& base) const {
        return ostrel::url::join(base, path);
    }
    // An empty optional means the request has no body. A present one decides the wire form too: a
    // GET with a body travels as a POST carrying a method override header.
    [[nodiscard]] ostrel::error::Result<std::optional<RequestBody>> request_body() const { return body; }
};
// Checked at compile time, so a member that no longer fits the endpoint concept is reported at
// this type and not from somewhere inside the client's templates.
static_assert(ostrel::types::rest::RestApiEndpoint<Request>);

// The default password contains a colon, the character that separates user and password in Basic
// authentication. The header check in the wire form test therefore also covers a password with a
// colon in it.
Icinga2Auth basic(std::string user = "root", std::string password = "s3cr:et") {
    return Icinga2Auth::Basic{std::move(user), std::move(password)};
}

// Builds the client the tests talk through. The defaults suit the HTTPS test server, whose
// certificate is checked against the test CA; the callback answers nullopt to whatever string it
// is asked about.
Icinga2Async client_for(const std::string& url, std::optional<std::filesystem::path> ca = pki().ca_cert,
                        Icinga2Auth auth = basic(), Icinga2Timeouts timeouts = {}) {
    auto built = Icinga2Async::from_parts_with_timeouts(url, ca, std::move(auth), timeouts,
                                                        [](std::string_view) { return std::nullopt; });
    // ASSERT macros return void and cannot be used in a function that returns a client, so the
    // reason is recorded as a failure first and the process is then stopped, as there is no client
    // to give back.
    if (!built) {
        ADD_FAILURE() << built.error().message();
        std::abort();
    }
    return std::move(*built);
}

// Runs one request to its end on the caller's context. Tests that send several requests through
// one event loop use this overload.
ostrel::error::Result<Results> send(asio::io_context& ctx, const Icinga2Async& client, Request request) {
    return ostrel::test::run(ctx, client.rest(std::move(request)));
}

// Uses a context that lives for this one call, so consecutive calls with the same client each run
// on a different event loop.
ostrel::error::Result<Results> send(const Icinga2Async& client, Request request) {
    asio::io_context ctx;
    return send(ctx, client, std::move(request));
}

Response reply(unsigned status, std::string body) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// Sends three kinds of request and compares what the server received: a GET without a body, a GET
// with a body, and a POST. The assertions on the replies come first, so that a failed exchange is
// reported as such and not as a wrong header.
TEST(Rest, WireFormOfQueriesAndActions) {
    TestServer server;
    server.handle([](const auto&) { return reply(200, R"({"results":[{"name":"x"}]})"); });
    const Icinga2Async client = client_for(server.url());

    ASSERT_TRUE(send(client, Request{}).has_value());
    Request filtered;
    // A RequestBody holds two texts: the first is the JSON that goes over the wire, the second is
    // the readable form that appears in the trace records.
    filtered.body = RequestBody{R"({"type":"Host","filter":"host.state != 0","filter_vars":{}})", "IcingaFilter {}"};
    ASSERT_TRUE(send(client, filtered).has_value());
    Request action{HttpMethod::Post, "v1/actions/acknowledge-problem", RequestBody{R"({"author":"ä"})", "Ack {}"}};
    ASSERT_TRUE(send(client, action).has_value());

    const auto seen = server.requests();
    // Fatal on a mismatch, because the checks below index elements 0 to 2.
    ASSERT_EQ(seen.size(), 3U);
    for (const auto& r : seen) {
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_EQ(r.header("User-Agent"), "ostrel/0.5.7");
        EXPECT_EQ(r.header("Authorization"), "Basic cm9vdDpzM2NyOmV0");  // root:s3cr:et
        // Counted as well as compared, so that a second header of the same name would fail the
        // test.
        EXPECT_EQ(r.count("Authorization"), 1U);
        // An Expect header would ask the server for an interim answer before the body is sent, and
        // Accept-Encoding would invite a compressed reply. Neither may appear.
        EXPECT_FALSE(r.header("Expect").has_value());
        EXPECT_FALSE(r.header("Accept-Encoding").has_value());
    }
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/v1/objects/hosts");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_FALSE(seen[0].header("X-HTTP-Method-Override").has_value());

    // The verb on the wire is POST because this GET has a body; the override header carries the
    // real method. The third request has a body too but is a POST already, so it gets no override.
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].header("X-HTTP-Method-Override"), "GET");
    EXPECT_EQ(seen[1].body, R"({"type":"Host","filter":"host.state != 0","filter_vars":{}})");

    EXPECT_EQ(seen[2].method, "POST");
    EXPECT_EQ(seen[2].target, "/v1/actions/acknowledge-problem");
    EXPECT_FALSE(seen[2].header("X-HTTP-Method-Override").has_value());
    // The non-ASCII letter arrives with the same bytes it was given: the client sends the body's
    // JSON as it is, without escaping it again.
    EXPECT_EQ(seen[2].body, R"({"author":"ä"})");
}

TEST(Rest, PlainHttpWhenTheUrlSaysSo) {
    TestServer::Options plain;
    plain.tls = false;
    TestServer server(plain);
    server.handle([](const auto&) { return reply(200, R"({"results":[{"name":"plain"}]})"); });
    // No CA is passed here, since the connection has no TLS. The scheme of the URL selects plain
    // HTTP, and the last check of the test confirms that the server really handed out an http URL.
    const Icinga2Async client = client_for(server.url("127.0.0.1"), std::nullopt);
    auto result = send(client, Request{});
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_EQ(names(*result), "plain");
    EXPECT_TRUE(server.url("127.0.0.1").starts_with("http://"));
}

TEST(Rest, TraceRecordsOfOneExchange) {
    TestServer server;
    server.handle([](const auto&) { return reply(200, R"({"results":[{"name":"seven"}]})"); });
    const Icinga2Async client = client_for(server.url());
    // Capturing starts once the client exists, so the list compared below holds the records of the
    // exchange alone.
    LogCapture logs;
    Request filtered;
    filtered.body = RequestBody{"{}", "IcingaFilter {\n    filter: \"x\",\n}"};
    auto result = send(client, filtered);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(names(*result), "seven");

    std::vector<std::string> messages;
    for (const auto& r : logs.records) {
        EXPECT_EQ(r.target, "ostrel::api::async_client");
        EXPECT_EQ(r.level, Level::trace);
        messages.push_back(r.message);
    }
    // Compared as a whole list, so an additional, lost or reordered record fails. The order
    // follows the exchange: the method override, the request body in its readable form, the raw
    // reply, then the decoded reply.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Sending GET request with body as POST via X-HTTP-Method-Override",
                            "Request body:\nIcingaFilter {\n    filter: \"x\",\n}",
                            "Response body:\n{\"results\":[{\"name\":\"seven\"}]}",
                            "Parsed response body:\nResults {\n    results: [\n        Item {\n            name: \"seven\",\n        },\n    ],\n}",
                        }));
    // Looks for both the header's name and its encoded value, so credentials are noticed even if a
    // record quoted the value without the name.
    for (const auto& r : logs.records) {
        EXPECT_EQ(r.message.find("Authorization"), std::string::npos);
        EXPECT_EQ(r.message.find("cm9vdDpzM2NyOmV0"), std::string::npos);
    }
}

TEST(Rest, BodyThatIsNotUtf8IsLoggedAsBytes) {
    TestServer server;
    // The explicit length of 10 counts the bytes: `{"a":"` takes indexes 0 to 5, the invalid byte
    // sits at index 6, and `"}` with the line feed fills 7 to 9. Hence the "index 6" in the
    // expected record.
    server.handle([](const auto&) { return reply(200, std::string("{\"a\":\"\xff\"}\n", 10)); });
    const Icinga2Async client = client_for(server.url());
    LogCapture logs;
    auto result = send(client, Request{});
    ASSERT_FALSE(result.has_value());
    // The loop checks nothing if no record has the expected beginning, so the flag turns a missing
    // record into a failure.
    bool found = false;
    for (const auto& r : logs.records) {
        if (r.message.starts_with("Response body that could not be parsed")) {
            found = true;
            EXPECT_EQ(r.message,
                      "Response body that could not be parsed as utf8 because of invalid utf-8 sequence of 1 bytes "
                      "from index 6:\nb\"{\\\"a\\\":\\\"\\xff\\\"}\\n\"");
        }
    }
    EXPECT_TRUE(found);
}

// One row of the table: the reply to serve, the records it must leave behind and the result the
// caller must see.
struct StatusCase {
    unsigned status;
    std::string body;
    std::vector<std::string> errors;  // error-level records, in order
    std::string outcome;              // "ok" or the error message
};

TEST(Rest, StatusRulesAndTheirRecords) {
    // This body is 42 bytes long. The missing field is noticed at the closing brace, which
    // explains the "column 42" in the messages.
    const std::string icinga_404 = R"({"error":404,"status":"No objects found."})";
    // The status does not decide the outcome: 500 with a decodable body logs a status error and
    // still gives "ok". Decoding failures log the path and, where the body was valid JSON, the
    // value found there. In `{"results":[{"name":"a"},{"name":5}]}` the 5 is byte 34, reported as
    // results[1].name at column 34. An empty body has an error of its own, without a parsing
    // record.
    const std::vector<StatusCase> cases = {
        {200, R"({"results":[]})", {}, "ok"},
        {201, R"({"results":[]})", {}, "ok"},
        {302, R"({"results":[]})", {}, "ok"},  // no Location: nothing to follow
        {500, R"({"results":[]})", {"Icinga2 status error (server error): 500"}, "ok"},
        {404,
         icinga_404,
         {"Icinga2 status error (client error): 404",
          "Parsing failed at path .: missing field `results` at line 1 column 42",
          "Value in location path references is: " + icinga_404},
         "error in json serialization/deserialization: missing field `results` at line 1 column 42"},
        {503, "<html>", {"Icinga2 status error (server error): 503", "Parsing failed at path .: expected value at line 1 column 1"},
         "error in json serialization/deserialization: expected value at line 1 column 1"},
        {200,
         R"({"results":[{"name":"a"},{"name":5}]})",
         {"Parsing failed at path results[1].name: invalid type: integer `5`, expected a string at line 1 column 34",
          "Value in location path references is: 5"},
         "error in json serialization/deserialization: results[1].name: invalid type: integer `5`, expected a string "
         "at line 1 column 34"},
        {200, R"({"results":[{"name":"a"},{}]})",
         {"Parsing failed at path results[1]: missing field `name` at line 1 column 27",
          "Value in location path references is: {}"},
         "error in json serialization/deserialization: results[1]: missing field `name` at line 1 column 27"},
        {200, "", {}, "empty response body with status: 200 OK"},
        {204, "", {}, "empty response body with status: 204 No Content"},
        {401, "", {"Icinga2 status error (client error): 401"}, "empty response body with status: 401 Unauthorized"},
        {599, "", {"Icinga2 status error (server error): 599"},
         "empty response body with status: 599 <unknown status code>"},
    };
    TestServer server;
    const Icinga2Async client = client_for(server.url());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        // The handler is replaced for each row. It refers to an element of `cases`, which is
        // declared before the server and therefore outlives it.
        server.handle([&](const auto&) { return reply(c.status, c.body); });
        // A new capture for each row, so that records of an earlier row are not counted again.
        LogCapture logs;
        auto result = send(client, Request{});
        EXPECT_EQ(result ? std::string("ok") : result.error().message(), c.outcome);
        std::vector<std::string> errors;
        // Collects from warn upwards but requires error, so a record logged as a mere warning
        // fails as well.
        for (const auto& r : logs.at_least(Level::warn)) {
            EXPECT_EQ(r.level, Level::error);
            errors.push_back(r.message);
            // The status record carries the URL and the method as fields, while the parsing
            // records carry no fields and are recognised by their text alone.
            if (r.message.starts_with("Icinga2 status error")) {
                EXPECT_EQ(LogCapture::field(r, "url"), server.url() + "v1/objects/hosts");
                EXPECT_EQ(LogCapture::field(r, "method"), "GET");
            } else {
                EXPECT_TRUE(r.fields.empty());
            }
        }
        EXPECT_EQ(errors, c.errors);
    }
}

// The record names the method the request asked for, GET, although the server received a POST.
// Someone reading the log thus sees the caller's request and not its form on the wire.
TEST(Rest, MethodFieldNamesTheRequestsOwnMethod) {
    TestServer server;
    server.handle([](const auto&) { return reply(400, R"({"results":[]})"); });
    const Icinga2Async client = client_for(server.url());
    LogCapture logs;
    Request filtered;
    filtered.body = RequestBody{"{}", "IcingaFilter {}"};
    ASSERT_TRUE(send(client, filtered).has_value());
    const auto errors = logs.at_least(Level::error);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(LogCapture::field(errors[0], "method"), "GET");
    EXPECT_EQ(server.requests().at(0).method, "POST");
}

TEST(Rest, UrlAndBodyErrorsEndBeforeSending) {
    TestServer server;
    // Text without "//" still reads as a URL, with everything before the colon as its scheme, so
    // building the client succeeds. The failure shows when the request path has to be joined to
    // it, and not even a trace record is written by then.
    const Icinga2Async client = client_for("icinga.example.com:5665");
    LogCapture logs;
    auto result = send(client, Request{});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), Error::Kind::CouldNotParseUrlFragment);
    EXPECT_TRUE(logs.records.empty());
}

TEST(Rest, UnreachableServerIsASendError) {
    std::string url;
    {
        // The server lives only inside this block. Its URL is kept, so the request goes to a port
        // on which nothing listens any more.
        TestServer gone;
        url = gone.url();
    }
    const Icinga2Async client = client_for(url);
    LogCapture logs;
    auto result = send(client, Request{});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), Error::Kind::HttpClientError);
    EXPECT_TRUE(result.error().message().starts_with("HTTP client error: ")) << result.error().message();
    const auto errors = logs.at_least(Level::error);
    // A failure before the reply head leaves exactly one error record, with the URL and method as
    // fields. Failures while reading the body, tested further down, leave none.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_TRUE(errors[0].message.starts_with("Icinga2 send error: TransportError { code: 7,")) << errors[0].message;
    EXPECT_EQ(LogCapture::field(errors[0], "url"), url + "v1/objects/hosts");
    EXPECT_EQ(LogCapture::field(errors[0], "method"), "GET");
}

// Tells whether the event stream could be opened. The stream is dropped unread when the coroutine
// returns, which is enough here since the records of interest are written while opening.
asio::awaitable<bool> open_events(const Icinga2Async& client) {
    std::vector<std::string> types;
    std::string queue("q");
    ostrel::error::Result<ostrel::api::async_client::EventLines> lines =
        co_await client.event_lines(std::move(types), std::move(queue), std::nullopt);
    co_return lines.has_value();
}

TEST(Rest, CredentialsInTheUrlStayOutOfLogRecords) {
    TestServer server;
    server.handle([](const auto&) { return reply(404, R"({"error":404,"status":"No objects found."})"); });
    std::string gone_url;
    {
        TestServer gone;
        gone_url = gone.url();
    }
    const auto with_credentials = [](std::string url) { return url.insert(std::string_view("https://").size(), "api:c4nary@"); };
    const Icinga2Async reachable = client_for(with_credentials(server.url()));
    const Icinga2Async unreachable = client_for(with_credentials(gone_url));
    LogCapture logs;
    EXPECT_FALSE(send(reachable, Request{}).has_value());    // status error, then decoding records
    EXPECT_FALSE(send(unreachable, Request{}).has_value());  // send error
    asio::io_context ctx;
    // An event stream opens successfully even with status 404; the status is visible in the log
    // record alone.
    EXPECT_TRUE(ostrel::test::run(ctx, open_events(reachable)));  // the event stream's status error

    std::vector<std::string> urls;
    for (const auto& r : logs.records) {
        // Every captured record is searched, at whatever level, in its message and in the value of
        // each field.
        EXPECT_EQ(r.message.find("c4nary"), std::string::npos) << r.message;
        for (const auto& f : r.fields) {
            EXPECT_EQ(f.value.find("c4nary"), std::string::npos) << f.name << "=" << f.value;
        }
        if (const std::string url = LogCapture::field(r, "url"); !url.empty()) {
            urls.push_back(url);
        }
    }
    // The records with a URL, in the order of the three calls above. They show the address in full
    // except for the user and password.
    EXPECT_EQ(urls, (std::vector<std::string>{server.url() + "v1/objects/hosts", gone_url + "v1/objects/hosts",
                                              server.url() + "v1/events?queue=q"}));
}

TEST(Rest, BodyAnnouncedBeyondTheLimitFailsBeforeItIsRead) {
    // 5 GB announced, a few bytes sent: nothing is reserved or waited for, and the head had arrived, so this is
    // a body error without a send error record.
    TestServer server;
    server.handle([](const auto&) {
        Response r = reply(200, R"({"results":[)");
        // The body's end is marked by closing the connection, and the length added below is a
        // separate claim that the few bytes sent do not fulfil.
        r.framing = Response::Framing::CloseDelimited;
        r.headers.emplace_back("Content-Length", "5000000000");
        return r;
    });
    const Icinga2Async client = client_for(server.url());
    LogCapture logs;
    auto result = send(client, Request{});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message(),
              "HTTP client error: announced reply body of 5000000000 bytes is larger than the limit of 2147483648 "
              "bytes");
    EXPECT_TRUE(logs.at_least(Level::warn).empty());
}

TEST(Rest, ConnectTimeoutBoundsConnecting) {
    // A listener whose accept queue is full drops further connection attempts, so connecting never completes.
    asio::io_context io;
    // Port 0 lets the system choose a free port, which is read back below. Nothing ever accepts on
    // this socket.
    asio::ip::tcp::acceptor full(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    full.listen(0);
    const auto port = full.local_endpoint().port();
    std::vector<int> fillers;
    // These sockets use up the smallest possible queue. They are non-blocking, because the
    // connects that find the queue full would otherwise hold up the test itself.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        (void)::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);  // in progress, never accepted
        fillers.push_back(fd);
    }
    // The first duration limits connecting, the second the whole request. The second is left
    // unset, so the 300 ms can have come from the connect limit alone.
    const Icinga2Async client = client_for("https://127.0.0.1:" + std::to_string(port) + "/", pki().ca_cert, basic(),
                                           Icinga2Timeouts{std::chrono::milliseconds(300), std::nullopt});
    LogCapture logs;
    auto result = send(client, Request{});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), Error::Kind::HttpClientError);
    EXPECT_NE(result.error().message().find("Timeout"), std::string::npos) << result.error().message();
    ASSERT_EQ(logs.at_least(Level::error).size(), 1U);
    EXPECT_TRUE(logs.at_least(Level::error)[0].message.starts_with("Icinga2 send error: TransportError { code: 28,"));
    for (const int fd : fillers) {
        ::close(fd);
    }
}

TEST(Rest, RequestTimeoutBoundsASlowBody) {
    TestServer server;
    server.handle([](const auto&) {
        Response r;
        // 200 chunks, 100 ms apart, make 20 s. The request limit of 800 ms must cut this off, and
        // the 10 s bound below leaves room for a slow machine while still telling a time-out from
        // a body read to its end.
        r.chunks.assign(200, std::string(10, ' '));  // 20 s of body, the head at once
        r.chunk_delay = std::chrono::milliseconds(100);
        return r;
    });
    const Icinga2Async client =
        client_for(server.url(), pki().ca_cert, basic(), Icinga2Timeouts{std::nullopt, std::chrono::milliseconds(800)});
    LogCapture logs;
    const auto start = std::chrono::steady_clock::now();
    auto result = send(client, Request{});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), Error::Kind::HttpClientError);
    EXPECT_NE(result.error().message().find("Timeout"), std::string::npos) << result.error().message();
    EXPECT_LT(elapsed, std::chrono::seconds(10));
    // The head had arrived: a body failure is no send error and has no record of its own.
    EXPECT_TRUE(logs.at_least(Level::warn).empty());
}

// The head announces 100 bytes, but the server closes after the 12 bytes of `{"results":[`. The
// shortfall is reported as a transport error and not as a JSON decoding error.
TEST(Rest, BodyCutShortIsAnHttpClientError) {
    TestServer server;
    server.handle([](const auto&) {
        Response r;
        r.framing = Response::Framing::CloseDelimited;
        r.headers.emplace_back("Content-Length", "100");
        r.chunks = {R"({"results":[)"};
        return r;
    });
    const Icinga2Async client = client_for(server.url());
    auto result = send(client, Request{});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), Error::Kind::HttpClientError);
}

TEST(Rest, RedirectsAreFollowed) {
    TestServer server;
    server.handle([&](const ostrel::test::ReceivedRequest& r) {
        if (r.target == "/v1/objects/hosts") {
            Response moved = reply(302, "");
            // The location has no host, so the client has to resolve it against the URL it has
            // just requested.
            moved.headers.emplace_back("Location", "/moved");
            return moved;
        }
        return reply(200, R"({"results":[{"name":"moved"}]})");
    });
    const Icinga2Async client = client_for(server.url());
    auto result = send(client, Request{});
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_EQ(names(*result), "moved");
    ASSERT_EQ(server.requests().size(), 2U);
    EXPECT_EQ(server.requests()[1].target, "/moved");
}

TEST(Rest, EndlessRedirectsStopAfterTen) {
    TestServer server;
    server.handle([&](const ostrel::test::ReceivedRequest& r) {
        Response moved = reply(302, "");
        // Each location is one "x" longer than the target before it, so no address repeats and
        // loop detection by address could not stop this. The first request plus ten followed
        // redirects make the 11 requests expected.
        moved.headers.emplace_back("Location", r.target + "x");
        return moved;
    });
    const Icinga2Async client = client_for(server.url());
    auto result = send(client, Request{});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), Error::Kind::HttpClientError);
    EXPECT_EQ(server.requests().size(), 11U);
}

TEST(Rest, CopiesShareOneConnectionPool) {
    TestServer server;
    server.handle([](const auto&) { return reply(200, R"({"results":[]})"); });
    const Icinga2Async client = client_for(server.url());
    const Icinga2Async copy = client;  // NOLINT(performance-unnecessary-copy-initialization)
    asio::io_context ctx;
    // The three requests run one after another on one context, so the connection of the previous
    // one is idle and can be reused. A pool of its own for the copy would show up as a second
    // connection.
    ASSERT_TRUE(send(ctx, client, Request{}).has_value());
    ASSERT_TRUE(send(ctx, copy, Request{}).has_value());
    ASSERT_TRUE(send(ctx, client, Request{}).has_value());
    EXPECT_EQ(server.requests().size(), 3U);
    EXPECT_EQ(server.connections(), 1U);
}

// Coroutines are free functions with named locals: GCC 12 mishandles temporaries and capturing lambdas there.
asio::awaitable<std::tuple<ostrel::error::Result<Results>, ostrel::error::Result<Results>>> both(
    const Icinga2Async& client) {
    using namespace asio::experimental::awaitable_operators;
    const Request a{HttpMethod::Get, "a", std::nullopt};
    const Request b{HttpMethod::Get, "b", std::nullopt};
    // Calling rest() only creates the awaitable; nothing is sent until `&&` awaits both, and then
    // they run side by side. A failed request is a value in its Result and does not cancel the
    // other one.
    auto first = client.rest(a);
    auto second = client.rest(b);
    co_return co_await (std::move(first) && std::move(second));
}

TEST(Rest, ManyRequestsInFlightAtOnce) {
    TestServer server;
    server.handle([](const ostrel::test::ReceivedRequest& r) {
        // The reply repeats the requested target as the item's name, so replies handed to the
        // wrong request would be noticed.
        return reply(200, R"({"results":[{"name":")" + r.target + R"("}]})");
    });
    const Icinga2Async client = client_for(server.url());
    asio::io_context ctx;
    auto [a, b] = ostrel::test::run(ctx, both(client));
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(names(*a), "/a");
    EXPECT_EQ(names(*b), "/b");
}

asio::awaitable<bool> timer_wins(const Icinga2Async& client) {
    using namespace asio::experimental::awaitable_operators;
    const Request stall{HttpMethod::Get, "stall", std::nullopt};
    asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::milliseconds(300));
    auto request = client.rest(stall);
    auto expiry = timer.async_wait(asio::use_awaitable);
    // `||` finishes with the first operation to complete and cancels the other. Index 1 is the
    // second operand, the timer, so true means the request was cancelled while still waiting.
    const auto winner = co_await (std::move(request) || std::move(expiry));
    co_return winner.index() == 1;
}

TEST(Rest, CancelledRequestLeavesTheClientUsable) {
    TestServer server;
    auto feed = std::make_shared<ostrel::test::Feed>();
    server.handle([&](const ostrel::test::ReceivedRequest& r) {
        if (r.target == "/stall") {
            Response stalled;
            stalled.feed = feed;  // never sends a body
            return stalled;
        }
        return reply(200, R"({"results":[]})");
    });
    const Icinga2Async client = client_for(server.url());
    asio::io_context ctx;
    EXPECT_TRUE(ostrel::test::run(ctx, timer_wins(client)));
    EXPECT_TRUE(send(ctx, client, Request{}).has_value());
    // Two requests arrived, so the stalled one had really reached the server before it was
    // cancelled, and the later one succeeded through the same client and loop.
    EXPECT_EQ(server.requests().size(), 2U);
    feed->close();
}

}  // namespace

namespace {
namespace overlap {

/// What two decoders saw of each other.
struct Meeting {
    // Body of the second reply, held back until the first decoder pushes into it.
    std::shared_ptr<ostrel::test::Feed> second_body;
    // Fulfilled when the second decode begins. A promise can be set once and gives its future
    // once, so a Meeting serves a single pair of requests.
    std::promise<void> second_decoding;
    bool first_met_second = false;
};

/// The default decoder, except that decoding the first reply releases the body of the second one and then waits
/// (bounded) for the second decode to begin: that can happen only while the event loop goes on receiving.
struct MeetingDecoder {
    // A pointer, so that both decoders work on one Meeting however they are moved about. The
    // Meeting has to outlive both requests.
    Meeting* meeting;
    bool first;

    [[nodiscard]] tl::expected<Results, DecodeFailure> decode(std::string_view body) const {
        if (first) {
            // Released only now, with the first decode already under way. The second reply can
            // then be received and decoded in time only if this decode does not occupy the event
            // loop.
            meeting->second_body->push(R"({"results":[{"name":"second"}]})");
            meeting->second_body->close();
            // Were decoding done on the loop's own thread, the second decode could not start
            // during this wait. The 5 s limit then yields false and a failed check instead of a
            // test that hangs.
            meeting->first_met_second = meeting->second_decoding.get_future().wait_for(std::chrono::seconds(5)) ==
                                        std::future_status::ready;
        } else {
            meeting->second_decoding.set_value();
        }
        return ostrel::types::rest::JsonReplyDecoder<Results>{}.decode(body);
    }
    [[nodiscard]] std::string debug(const Results& r) const { return names(r); }
};

asio::awaitable<std::tuple<ostrel::error::Result<Results>, ostrel::error::Result<Results>>> both(
    const Icinga2Async& client, Meeting* meeting) {
    using namespace asio::experimental::awaitable_operators;
    const Request first_request{HttpMethod::Get, "first", std::nullopt};
    const Request second_request{HttpMethod::Get, "second", std::nullopt};
    auto first = client.rest(first_request, MeetingDecoder{meeting, true});
    auto second = client.rest(second_request, MeetingDecoder{meeting, false});
    co_return co_await (std::move(first) && std::move(second));
}

}  // namespace overlap
}  // namespace

TEST(Rest, RepliesDecodeWhileTheLoopGoesOnReceiving) {
    // The first decode blocks its thread while it waits for the second, so two workers are needed.
    // The function may also return 0 when the number is unknown, and the test is skipped then too.
    if (std::thread::hardware_concurrency() < 2) {
        GTEST_SKIP() << "one core: the worker pool has a single thread";
    }
    TestServer server;  // before the feed, which holds a timer of the server's loop
    overlap::Meeting meeting;
    meeting.second_body = std::make_shared<ostrel::test::Feed>();
    server.handle([&meeting](const ostrel::test::ReceivedRequest& r) {
        // The second reply's body comes from the feed and stays open; the first is answered at
        // once, so its decode is the one that starts.
        if (r.target == "/second") {
            Response held;
            held.feed = meeting.second_body;
            return held;
        }
        return reply(200, R"({"results":[{"name":"first"}]})");
    });
    const Icinga2Async client = client_for(server.url());
    asio::io_context ctx;
    auto [first, second] = ostrel::test::run(ctx, overlap::both(client, &meeting));
    ASSERT_TRUE(first.has_value()) << first.error().message();
    ASSERT_TRUE(second.has_value()) << second.error().message();
    EXPECT_EQ(names(*first), "first");
    EXPECT_EQ(names(*second), "second");
    // The two results would be right even if decoding were sequential; this flag is what proves
    // that the decodes overlapped.
    EXPECT_TRUE(meeting.first_met_second);
}
