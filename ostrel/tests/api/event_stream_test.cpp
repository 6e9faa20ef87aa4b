// The event stream request against a local HTTPS server: request form, returning at the reply head, line
// splitting, undecodable lines, transport failures and a body larger than the stream buffer.

#include "ostrel/api/async_client.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "support/log_capture.hpp"
#include "support/pki.hpp"
#include "support/run.hpp"
#include "support/test_server.hpp"

namespace {

namespace asio = boost::asio;
using ostrel::api::async_client::EventStream;
using ostrel::api::async_client::Icinga2Async;
using ostrel::config::Icinga2Auth;
using ostrel::io::ErrorKind;
using ostrel::log::Level;
using ostrel::test::LogCapture;
using ostrel::test::pki;
using ostrel::test::Response;
using ostrel::test::TestServer;
using ostrel::types::rest::RequestBody;

/// Stand-in event: a line {"type":"X"} gives X.
struct Event {
    std::string type;
};

// A tiny decoder in place of the JSON one, so that these tests depend on how lines are split and
// passed on and not on JSON rules.
struct EventDecoder {
    using Event = ::Event;
    [[nodiscard]] tl::expected<Event, std::string> decode(std::string_view line) const {
        constexpr std::string_view prefix = R"({"type":")";
        if (line.starts_with(prefix) && line.ends_with("\"}")) {
            // Cuts off the 9 bytes of the prefix and the 2 closing bytes. For {"type":"A"}, 12
            // bytes long, 12 - 9 - 2 leaves one byte, "A".
            return Event{std::string(line.substr(prefix.size(), line.size() - prefix.size() - 2))};
        }
        // The rejected line is appended to the message, so the expected items show exactly which
        // bytes reached the decoder, including an empty line.
        return tl::unexpected("expected value at line 1 column 1: " + std::string(line));
    }
    [[nodiscard]] std::string debug(const Event& e) const { return "Event { type: \"" + e.type + "\" }"; }
};

using Stream = EventStream<EventDecoder>;

Icinga2Async client_for(const std::string& url) {
    auto built = Icinga2Async::from_parts_with_timeouts(url, pki().ca_cert, Icinga2Auth::Basic{"root", "pw"}, {},
                                                        [](std::string_view) { return std::nullopt; });
    // A function with a return value cannot use ASSERT, so the failure is recorded and the process
    // stopped.
    if (!built) {
        ADD_FAILURE() << built.error().message();
        std::abort();
    }
    return std::move(*built);
}

/// One item as text: the event's type, or "error(kind): message".
std::string show(const tl::expected<Event, ostrel::io::Error>& item) {
    // Flattens an item to a string so that whole streams can be compared as lists. InvalidData
    // marks lines refused before decoding, for bad UTF-8 or excessive length; decoder and
    // transport errors both show as "other".
    if (item) {
        return item->type;
    }
    return std::string(item.error().kind == ErrorKind::InvalidData ? "invalid-data: " : "other: ") +
           item.error().message;
}

// Strings and vector are taken by value and so live in this coroutine's frame while the opening is
// awaited. The client is a reference and must stay alive until the coroutine is done.
asio::awaitable<ostrel::error::Result<Stream>> open(const Icinga2Async& client, std::vector<std::string> types,
                                                   std::string queue, std::optional<RequestBody> filter) {
    co_return co_await client.event_stream_with(EventDecoder{}, std::move(types), std::move(queue), std::move(filter));
}

/// Opens the stream and reads it to its end.
asio::awaitable<std::vector<std::string>> read_all(const Icinga2Async& client, std::vector<std::string> types,
                                                   std::string queue, std::optional<RequestBody> filter) {
    std::vector<std::string> items;
    ostrel::error::Result<Stream> stream = co_await open(client, std::move(types), std::move(queue), std::move(filter));
    // A failed opening becomes the single item of the list. Tests that expect an empty list
    // therefore also check that the stream opened.
    if (!stream) {
        std::string failed = "open failed: " + stream.error().message();
        items.push_back(std::move(failed));
        co_return items;
    }
    for (;;) {
        // An empty optional is the end of the stream. An error item does not end the loop, since
        // lines after an undecodable one are still delivered.
        auto item = co_await stream->next();
        if (!item) {
            break;
        }
        items.push_back(show(*item));
    }
    co_return items;
}

Response stream_of(std::vector<std::string> chunks, unsigned status = 200) {
    Response r;
    r.status = status;
    // The body ends where the server closes the connection, so no length is announced, unless a
    // test adds a Content-Length of its own.
    r.framing = Response::Framing::CloseDelimited;
    r.chunks = std::move(chunks);
    return r;
}

TEST(EventStream, RequestForm) {
    TestServer server;
    server.handle([](const auto&) { return stream_of({}); });
    const Icinga2Async client = client_for(server.url());
    asio::io_context ctx;
    EXPECT_TRUE(ostrel::test::run(ctx, read_all(client, {"CheckResult", "StateChange"}, "q1", std::nullopt)).empty());
    // The filter's JSON is sent as the POST body, while types and queue go into the query. Without
    // a filter the body is empty, as the first request shows.
    const RequestBody filter{R"({"type":"Host","filter":"event.host == v0","filter_vars":{"v0":"a b"}})", "IcingaFilter {}"};
    EXPECT_TRUE(ostrel::test::run(ctx, read_all(client, {}, "quorvix-42 x&y", filter)).empty());

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].method, "POST");
    // Each type is a parameter of its own, in the order given, followed by the queue.
    EXPECT_EQ(seen[0].target, "/v1/events?types=CheckResult&types=StateChange&queue=q1");
    EXPECT_EQ(seen[0].body, "");
    // With no types the parameter is left out entirely. In the queue name the space becomes "+"
    // and "&" becomes "%26"; a bare "&" would start a new parameter.
    EXPECT_EQ(seen[1].target, "/v1/events?queue=quorvix-42+x%26y");
    EXPECT_EQ(seen[1].body, filter.json);
    for (const auto& r : seen) {
        // Here POST is the request's real method, so there is nothing to override, unlike a GET
        // with a body.
        EXPECT_FALSE(r.header("X-HTTP-Method-Override").has_value());
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.header("User-Agent"), "ostrel/0.5.7");
        EXPECT_EQ(r.header("Authorization"), "Basic cm9vdDpwdw==");
    }
}

TEST(EventStream, LinesAreSplitAndDecodedOneByOne) {
    TestServer server;
    server.handle([](const auto&) {
        // The chunk borders do not match the lines: "B" is cut in the middle of its key, one chunk
        // ends a line and adds an empty one, and "D" has no line feed. Both "\n" and "\r\n" end a
        // line.
        return stream_of({"{\"type\":\"A\"}\r\n{\"ty", "pe\":\"B\"}\n", "{\"type\":\"\xff\"}\n", "\n",
                          "not json\n", "{\"type\":\"C\"}\r\n\r\n", "{\"type\":\"D\"}"});
    });
    const Icinga2Async client = client_for(server.url());
    LogCapture logs;
    asio::io_context ctx;
    const auto items = ostrel::test::run(ctx, read_all(client, {"StateChange"}, "q", std::nullopt));
    // One item for each line, empty ones included. The line with the invalid byte gives an error
    // and reading goes on after it.
    EXPECT_EQ(items, (std::vector<std::string>{
                         "A",
                         "B",
                         "invalid-data: stream did not contain valid UTF-8",
                         "other: expected value at line 1 column 1: ",
                         "other: expected value at line 1 column 1: not json",
                         "C",
                         "other: expected value at line 1 column 1: ",
                         "D",
                     }));
    std::vector<std::string> raw;
    std::vector<std::string> decoded;
    for (const auto& r : logs.records) {
        EXPECT_EQ(r.target, "ostrel::api::async_client");
        EXPECT_EQ(r.level, Level::trace);
        if (r.message.starts_with("Icinga2 received raw event:\n")) {
            // 28 is the length of the prefix with its line feed; the 24 below belongs to the
            // shorter one. What remains is the logged text itself.
            raw.push_back(r.message.substr(28));
        } else if (r.message.starts_with("Icinga2 received event:\n")) {
            decoded.push_back(r.message.substr(24));
        }
    }
    // Seven raw records for eight items: the line that is not UTF-8 is refused before it would be
    // logged. Of these seven, four could be decoded and have a second record.
    EXPECT_EQ(raw, (std::vector<std::string>{R"({"type":"A"})", R"({"type":"B"})", "", "not json", R"({"type":"C"})",
                                             "", R"({"type":"D"})"}));
    EXPECT_EQ(decoded.size(), 4U);
    EXPECT_EQ(decoded.at(0), "Event { type: \"A\" }");
}

/// Makes `server` answer every request with a body that the test feeds; gives the feed.
std::shared_ptr<ostrel::test::Feed> feed_replies(TestServer& server) {
    auto feed = std::make_shared<ostrel::test::Feed>();
    // The handler holds the feed by shared pointer, so it remains valid after this function
    // returns. Every reply reads from this same feed, which suits tests that make a single
    // request.
    server.handle([feed](const auto&) {
        Response r;
        r.feed = feed;
        return r;
    });
    return feed;
}

asio::awaitable<std::vector<std::string>> open_then_read(const Icinga2Async& client,
                                                         std::shared_ptr<ostrel::test::Feed> feed) {
    std::vector<std::string> items;
    std::vector<std::string> types{"CheckResult"};
    std::string queue("q");
    ostrel::error::Result<Stream> stream = co_await open(client, std::move(types), std::move(queue), std::nullopt);
    if (!stream) {
        // An empty list, which differs from a successful opening because that adds "opened" first.
        co_return items;
    }
    const std::string opened = "opened";
    items.push_back(opened);
    // Nothing of the body was sent before the stream was returned: the opening waited for the head only.
    const std::string first_line = "{\"type\":\"first\"}\n";
    // Pushed only after the stream was handed out. If opening waited for the first bytes of the
    // body, it would wait for this very push and not return.
    feed->push(first_line);
    auto first = co_await stream->next();
    items.push_back(first ? show(*first) : std::string("end"));
    const std::string second_part = "{\"type\":\"sec";
    const std::string rest = "ond\"}\n{\"type\":\"third\"}\n";
    // The second event is cut inside its value, and the next push brings its rest together with a
    // whole third line.
    feed->push(second_part);
    feed->push(rest);
    // Ends the body. Without this the loop below would go on waiting for another line.
    feed->close();
    for (;;) {
        auto item = co_await stream->next();
        if (!item) {
            break;
        }
        items.push_back(show(*item));
    }
    co_return items;
}

TEST(EventStream, OpeningReturnsWhenTheHeadArrived) {
    TestServer server;
    const auto feed = feed_replies(server);
    const Icinga2Async client = client_for(server.url());
    asio::io_context ctx;
    EXPECT_EQ(ostrel::test::run(ctx, open_then_read(client, feed)),
              (std::vector<std::string>{"opened", "first", "second", "third"}));
}

TEST(EventStream, ErrorStatusIsLoggedAndItsBodyReadAsEvents) {
    TestServer server;
    server.handle([](const auto&) {
        // One line without a line feed. It does not begin like an event, so it comes out as a
        // single undecodable item once the body ends.
        return stream_of({R"({"error":401,"status":"Unauthorized. Please check your user credentials."})"}, 401);
    });
    const Icinga2Async client = client_for(server.url());
    LogCapture logs;
    asio::io_context ctx;
    const auto items = ostrel::test::run(ctx, read_all(client, {"CheckResult"}, "q1", std::nullopt));
    ASSERT_EQ(items.size(), 1U);
    EXPECT_TRUE(items[0].starts_with("other: expected value")) << items[0];
    const auto errors = logs.at_least(Level::warn);
    // Exactly one record from warn upwards: the status is logged as an error, while the
    // undecodable line adds nothing at this level.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].message, "Icinga2 status error (client error): 401");
    EXPECT_EQ(LogCapture::field(errors[0], "url"), server.url() + "v1/events?types=CheckResult&queue=q1");
    EXPECT_EQ(LogCapture::field(errors[0], "method"), "POST");
}

TEST(EventStream, TransportFailureIsOneItemThenTheEnd) {
    TestServer server;
    server.handle([](const auto&) {
        Response r = stream_of({"{\"type\":\"A\"}\n{\"type\":\"B"});
        r.headers.emplace_back("Content-Length", "1000");  // the server closes long before
        return r;
    });
    const Icinga2Async client = client_for(server.url());
    asio::io_context ctx;
    const auto items = ostrel::test::run(ctx, read_all(client, {"CheckResult"}, "q", std::nullopt));
    // The server sends 23 bytes of the announced 1000. The complete line is delivered, then one
    // error; the unfinished {"type":"B is not passed off as a last line, which would make a third
    // item.
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0], "A");
    EXPECT_TRUE(items[1].starts_with("other: ")) << items[1];
}

TEST(EventStream, UnreachableServerFailsTheOpening) {
    std::string url;
    {
        // The server is gone at the end of this block, leaving a URL on which nothing listens.
        TestServer gone;
        url = gone.url();
    }
    const Icinga2Async client = client_for(url);
    LogCapture logs;
    asio::io_context ctx;
    const auto items = ostrel::test::run(ctx, read_all(client, {"CheckResult"}, "q", std::nullopt));
    ASSERT_EQ(items.size(), 1U);
    // The failure belongs to the opening and not to the first read, so the caller gets no stream
    // at all.
    EXPECT_TRUE(items[0].starts_with("open failed: HTTP client error: ")) << items[0];
    const auto errors = logs.at_least(Level::error);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_TRUE(errors[0].message.starts_with("Icinga2 send error: ")) << errors[0].message;
    EXPECT_EQ(LogCapture::field(errors[0], "url"), url + "v1/events?types=CheckResult&queue=q");
    EXPECT_EQ(LogCapture::field(errors[0], "method"), "POST");
}

TEST(EventStream, BaseThatCannotTakeAPath) {
    auto built = Icinga2Async::from_parts_with_timeouts("icinga.example.com:5665", std::nullopt,
                                                        Icinga2Auth::Basic{"u", "p"}, {},
                                                        [](std::string_view) { return std::nullopt; });
    // The address is accepted when the client is built, because the text before its colon passes
    // for a scheme. The error appears when the events path has to be added.
    ASSERT_TRUE(built.has_value());
    asio::io_context ctx;
    const auto items = ostrel::test::run(ctx, read_all(*built, {}, "q", std::nullopt));
    ASSERT_EQ(items.size(), 1U);
    EXPECT_TRUE(items[0].starts_with("open failed: could not parse URL fragment: ")) << items[0];
}

// Counts the items and checks that item n carries the number n. `bad` is raised through a pointer,
// so the caller can read it beside the returned count.
asio::awaitable<std::size_t> count_slowly(const Icinga2Async& client, std::size_t* bad) {
    std::vector<std::string> types{"CheckResult"};
    std::string queue("q");
    ostrel::error::Result<Stream> stream = co_await open(client, std::move(types), std::move(queue), std::nullopt);
    std::size_t n = 0;
    if (!stream) {
        co_return n;
    }
    asio::steady_timer pause(co_await asio::this_coro::executor);
    for (;;) {
        auto item = co_await stream->next();
        if (!item) {
            break;
        }
        // A lost or repeated line shifts the numbers of those after it, so it is noticed even when
        // the total happens to be right. An error item counts as bad as well.
        if (!item->has_value() || (*item)->type != std::to_string(n)) {
            ++*bad;
        }
        ++n;
        // Reading stops once, after the first item, while the server keeps sending. The lines that
        // pile up must survive the transfer being halted and resumed.
        if (n == 1) {
            // Let the server run far ahead, so that the transfer has to pause.
            pause.expires_after(std::chrono::milliseconds(300));
            co_await pause.async_wait(asio::use_awaitable);
        }
    }
    co_return n;
}

TEST(EventStream, LargeBodyArrivesWholeThroughPauses) {
    constexpr std::size_t lines = 150000;  // about 2.3 MB, above the stream buffer
    std::string body;
    for (std::size_t i = 0; i < lines; ++i) {
        body += R"({"type":")" + std::to_string(i) + "\"}\n";
    }
    TestServer server;
    // The handler refers to `body`, which is declared before the server and so outlives it.
    server.handle([&](const auto&) { return stream_of({body}); });
    const Icinga2Async client = client_for(server.url());
    asio::io_context ctx;
    std::size_t bad = 0;
    EXPECT_EQ(ostrel::test::run(ctx, count_slowly(client, &bad)), lines);
    EXPECT_EQ(bad, 0U);
}

/// An event line of exactly `length` bytes: {"type":"xxx…"}.
std::string event_line_of(std::size_t length) {
    // The 11 bytes around the type, so `length` must be at least 11: 13 gives a type of two
    // letters.
    constexpr std::size_t framing = std::string_view(R"({"type":""})").size();
    return R"({"type":")" + std::string(length - framing, 'x') + "\"}";
}

TEST(EventStream, LineLongerThanTheLimitEndsTheStream) {
    constexpr std::size_t limit = ostrel::api::async_client::event_line_limit;
    // The limit applies to the whole line, so the longest type is 11 bytes shorter: 16777216 - 11
    // = 16777205.
    const std::size_t type_size = limit - std::string_view(R"({"type":""})").size();
    const std::string too_long = "invalid-data: event line longer than 16777216 bytes";
    struct Case {
        std::string_view name;
        std::vector<std::string> chunks;
        bool endless;  // the server keeps the reply open after the chunks
        std::vector<std::string> items;
    };
    // The "\r\n" does not count towards the limit, so a line of exactly the limit passes. One byte
    // more ends the stream for good: the "B" behind it is not delivered, unlike after a line with
    // bad UTF-8.
    const std::vector<Case> cases = {
        {"a line of the limit is read", {event_line_of(limit) + "\r\n", "{\"type\":\"B\"}\n"}, false,
         {"type of " + std::to_string(type_size) + " bytes", "B"}},
        {"one byte more ends the stream", {event_line_of(limit + 1) + "\n{\"type\":\"B\"}\n"}, false, {too_long}},
        {"so does the last line without its line feed", {event_line_of(limit + 1)}, false, {too_long}},
        // Nothing of the line's end is waited for: the stream ends once the line is too long.
        {"an endless line", {std::string(limit / 2, 'x'), std::string(limit / 2 + 2, 'x')}, true, {too_long}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server;
        const auto feed = feed_replies(server);
        // The chunks are queued before the request is made; the reply takes them from the feed
        // once it starts.
        for (const std::string& chunk : c.chunks) {
            feed->push(chunk);
        }
        // For the endless case the feed stays open, so the stream has to end by the line limit and
        // not by the end of the body.
        if (!c.endless) {
            feed->close();
        }
        const Icinga2Async client = client_for(server.url());
        asio::io_context ctx;
        // Each case takes well under a second; a stream that waits for the end of an endless line fails here.
        std::vector<std::string> items =
            ostrel::test::run(ctx, read_all(client, {"CheckResult"}, "q", std::nullopt), std::chrono::seconds(15));
        // Replaces huge items by their size, which keeps a failed comparison readable. The
        // messages about long lines are under 100 bytes and stay as they are.
        for (std::string& item : items) {
            if (item.size() > 100) {
                item = "type of " + std::to_string(item.size()) + " bytes";
            }
        }
        EXPECT_EQ(items, c.items);
    }
}

/// The items of the splitter for `body` fed in pieces of `piece` bytes, taken after every `take_every` pieces,
/// then (with `end`) after the end: lines as they are (a long one as its size), errors as "invalid-data: ...".
std::vector<std::string> split(std::string_view body, std::size_t piece, std::size_t take_every, bool end) {
    ostrel::api::async_client::LineSplitter splitter;
    std::vector<std::string> out;
    // Takes items until the splitter has none ready. This relies on an empty result meaning
    // "nothing at present" and on the error for a line too long being given once.
    const auto take_all = [&] {
        while (auto item = splitter.take()) {
            if (!*item) {
                out.push_back("invalid-data: " + item->error().message);
            } else if ((*item)->size() > 100) {
                out.push_back("line of " + std::to_string((*item)->size()) + " bytes");
            } else {
                out.push_back(**item);
            }
        }
    };
    std::size_t fed = 0;
    // The last piece may be shorter, as substr stops at the end of the body. With 7 bytes and
    // pieces of 3 the splitter is fed 3, 3 and 1.
    for (std::size_t at = 0; at < body.size(); at += piece) {
        splitter.feed(body.substr(at, piece));
        if (++fed % take_every == 0) {
            take_all();
        }
    }
    // Fetches what the last full round left waiting, before the end is announced.
    take_all();
    if (end) {
        // Only now can a last line without a line feed come out. Until then the splitter has to
        // assume that more of it follows.
        splitter.finish();
        take_all();
    }
    return out;
}

// However the bytes are cut into chunks, and however many lines wait when the next chunk comes, the same lines
// come out: lines are taken by offset and the rest is moved once a chunk, which must not lose or repeat a byte.
TEST(LineSplitter, SameLinesWhereverTheChunksEnd) {
    struct Case {
        std::string_view name;
        std::string body;
        bool end;
        std::vector<std::string> lines;
    };
    // One carriage return is removed, and only directly before a line feed: "a\rb\r\r\n" gives
    // "a\rb\r". At the end of the body there is no line feed, so "last\r" keeps its own. UTF-8 is
    // judged by the line: with pieces of 1 the two bytes of "\xc3\xa9" arrive separately and are
    // still accepted.
    const std::vector<Case> cases{
        {"line feeds", "a\nbc\n", true, {"a", "bc"}},
        {"carriage return before a line feed", "a\r\nb\r\n", true, {"a", "b"}},
        {"carriage returns elsewhere stay", "a\rb\r\r\n\rc\n", true, {"a\rb\r", "\rc"}},
        {"empty lines", "\n\r\n\n", true, {"", "", ""}},
        {"last line without a line feed", "a\nlast", true, {"a", "last"}},
        {"its carriage return stays", "a\nlast\r", true, {"a", "last\r"}},
        {"not ended: the last part waits", "a\r\nb\npart", false, {"a", "b"}},
        {"nothing", "", true, {}},
        {"a line that is not UTF-8 is skipped", "\xc3\xa9\n\xff\nz\xc3\xbc", true,
         {"\xc3\xa9", "invalid-data: stream did not contain valid UTF-8", "z\xc3\xbc"}},
    };
    for (const Case& c : cases) {
        // Pieces of 1 cut at every possible place, also between "\r" and "\n". The last size
        // exceeds the body, so everything arrives at once.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, c.body.size() + 1}) {
            // Taking rarely lets several finished lines wait while further pieces are fed; taking
            // after every piece keeps the splitter as empty as it can be.
            for (const std::size_t take_every : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
                SCOPED_TRACE(fmt::format("{}: pieces of {}, taken after every {}", c.name, piece, take_every));
                EXPECT_EQ(split(c.body, piece, take_every, c.end), c.lines);
            }
        }
    }
}

TEST(LineSplitter, LineLimitWhereverTheChunksEnd) {
    constexpr std::size_t limit = ostrel::api::async_client::event_line_limit;
    const std::string too_long = "invalid-data: event line longer than 16777216 bytes";
    // The splitting helper shows lines over 100 bytes by their size, so this is the text for a
    // line of exactly the limit.
    const std::string of_limit = "line of " + std::to_string(limit) + " bytes";
    struct Case {
        std::string_view name;
        std::string body;
        bool end;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases{
        {"a line of the limit", "a\n" + std::string(limit, 'x') + "\r\nb\n", true, {"a", of_limit, "b"}},
        {"one byte more ends the splitting", "a\n" + std::string(limit + 1, 'x') + "\nb\n", true, {"a", too_long}},
        {"so does a last line without its line feed", "a\n" + std::string(limit + 1, 'x'), true, {"a", too_long}},
        // The end of a line too long is not waited for; a carriage return at the limit may still end one.
        {"an endless line", "a\n" + std::string(limit + 1, 'x'), false, {"a", too_long}},
        {"a carriage return after the limit waits", "a\n" + std::string(limit, 'x') + "\r", false, {"a"}},
    };
    for (const Case& c : cases) {
        // The first size cuts the long line into 257 pieces, the second into 17, with the line's
        // end at a different place within the last one.
        for (const std::size_t piece : {std::size_t{65536}, std::size_t{1000003}}) {
            SCOPED_TRACE(fmt::format("{}: pieces of {}", c.name, piece));
            EXPECT_EQ(split(c.body, piece, 1, c.end), c.items);
        }
    }
}

/// A record read by the JSON layer, standing in for the event records.
struct Kind {
    std::string type;
    // Unsigned, so a negative number in the JSON is a decoding error and does not wrap around.
    std::uint64_t timestamp = 0;
    static constexpr auto json_record() {
        return ostrel::json::record("Kind", ostrel::json::field<&Kind::type>("type"),
                                    ostrel::json::field<&Kind::timestamp>("timestamp"));
    }
};

asio::awaitable<std::vector<std::string>> read_kinds(const Icinga2Async& client) {
    using ostrel::types::enums::event_stream_type::IcingaEventStreamType;
    std::vector<std::string> out;
    // Types are given here as enum values and not as strings. The enumerator CommentRemove appears
    // in the query as "CommentRemoved", so its name and its text differ.
    const std::vector<IcingaEventStreamType> types{IcingaEventStreamType::CheckResult,
                                                   IcingaEventStreamType::CommentRemove};
    std::string queue("quorvix-1");
    auto stream = co_await client.event_stream_with(ostrel::api::async_client::JsonLineDecoder<Kind>{}, types,
                                                    std::move(queue), std::nullopt);
    if (!stream) {
        co_return out;
    }
    for (;;) {
        auto item = co_await stream->next();
        if (!item) {
            break;
        }
        // Decoder errors are listed by their message alone, next to the types of the lines that
        // could be read.
        out.push_back(*item ? (*item)->type : item->error().message);
    }
    co_return out;
}

TEST(EventStream, EventKindsAndJsonLines) {
    TestServer server;
    server.handle([](const auto&) {
        return stream_of({"{\"type\":\"CheckResult\",\"timestamp\":1}\n", "{\"type\":\"X\",\"timestamp\":-1}\n",
                          "{\"timestamp\":2}\n"});
    });
    const Icinga2Async client = client_for(server.url());
    asio::io_context ctx;
    EXPECT_EQ(ostrel::test::run(ctx, read_kinds(client)),
              (std::vector<std::string>{"CheckResult",
                                        "timestamp: invalid value: integer `-1`, expected u64 at line 1 column 26",
                                        "missing field `type` at line 1 column 15"}));
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].target, "/v1/events?types=CheckResult&types=CommentRemoved&queue=quorvix-1");
}

}  // namespace
