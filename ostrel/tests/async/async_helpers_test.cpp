// Ordered joins, timer races, stream merging and work on the worker threads, on stand-in operations and on real
// event streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>

#include "ostrel/api/async_client.hpp"
#include "ostrel/async/join_all.hpp"
#include "ostrel/async/merge.hpp"
#include "ostrel/async/timeout.hpp"
#include "ostrel/async/worker_pool.hpp"
#include "support/pki.hpp"
#include "support/run.hpp"
#include "support/test_server.hpp"

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

struct Flight {
    int now = 0;
    int most = 0;
};

/// Waits `delay`, counting how many such operations are in flight at once; gives `value`.
asio::awaitable<std::string> delayed(std::string value, std::chrono::milliseconds delay, Flight* flight) {
    flight->most = std::max(flight->most, ++flight->now);
    asio::steady_timer timer(co_await asio::this_coro::executor, delay);
    co_await timer.async_wait(asio::use_awaitable);
    --flight->now;
    co_return value;
}

asio::awaitable<std::vector<std::string>> join_three(Flight* flight) {
    std::vector<asio::awaitable<std::string>> operations;
    operations.push_back(delayed("slow", 60ms, flight));
    operations.push_back(delayed("fast", 1ms, flight));
    operations.push_back(delayed("middle", 30ms, flight));
    std::vector<std::string> out = co_await ostrel::async::join_all(std::move(operations));
    co_return out;
}

asio::awaitable<std::vector<std::string>> join_none() {
    std::vector<asio::awaitable<std::string>> operations;
    std::vector<std::string> out = co_await ostrel::async::join_all(std::move(operations));
    co_return out;
}

TEST(JoinAll, ResultsInInputOrderWhileAllRunAtOnce) {
    asio::io_context ctx;
    Flight flight;
    EXPECT_EQ(ostrel::test::run(ctx, join_three(&flight)), (std::vector<std::string>{"slow", "fast", "middle"}));
    EXPECT_EQ(flight.most, 3);
    EXPECT_TRUE(ostrel::test::run(ctx, join_none()).empty());
}

/// Waits for a long time unless cancelled; records how it ended.
asio::awaitable<int> long_wait(std::string* ended) {
    asio::steady_timer timer(co_await asio::this_coro::executor, 1h);
    boost::system::error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    *ended = ec == asio::error::operation_aborted ? "cancelled" : "expired";
    co_return 1;
}

asio::awaitable<std::pair<std::optional<std::string>, std::optional<int>>> race(Flight* flight, std::string* ended) {
    std::optional<std::string> quick = co_await ostrel::async::with_timeout(delayed("done", 1ms, flight), 10s);
    std::optional<int> slow = co_await ostrel::async::with_timeout(long_wait(ended), 20ms);
    co_return std::pair(quick, slow);
}

TEST(WithTimeout, ValueOrCancelledLoser) {
    asio::io_context ctx;
    Flight flight;
    std::string ended;
    const auto [quick, slow] = ostrel::test::run(ctx, race(&flight, &ended));
    EXPECT_EQ(quick, "done");
    EXPECT_FALSE(slow.has_value());
    EXPECT_EQ(ended, "cancelled");  // the loser had finished when the race returned
}

/// How long a merge test may run: each takes milliseconds, so a merge that waits for the wrong stream (one that
/// reads its streams one after another, say) fails its test in seconds.
constexpr std::chrono::seconds merge_deadline{10};

/// A one-shot signal between stand-in streams: `wait` returns once `set` was called, or after three seconds
/// (within the test's deadline), so that a merge reading its streams one after another ends in a wrong order
/// rather than hanging.
class Signal {
public:
    explicit Signal(const asio::any_io_executor& executor) : timer_(executor) {}
    void set() {
        set_ = true;
        timer_.cancel();
    }
    asio::awaitable<void> wait() {
        if (!set_) {
            timer_.expires_after(3s);
            boost::system::error_code ec;
            co_await timer_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        }
    }

private:
    asio::steady_timer timer_;
    bool set_ = false;
};

/// A stand-in stream: its items with a delay before each; it may first wait for a signal, and signal its end.
struct Ticker {
    std::vector<std::string> items;
    std::chrono::milliseconds delay;
    Signal* starts_after = nullptr;
    Signal* signals_end = nullptr;
    std::size_t at = 0;

    asio::awaitable<std::optional<std::string>> next() {
        std::optional<std::string> out;
        if (at == 0 && starts_after != nullptr) {
            co_await starts_after->wait();
        }
        if (at < items.size()) {
            asio::steady_timer timer(co_await asio::this_coro::executor, delay);
            co_await timer.async_wait(asio::use_awaitable);
            out = items[at++];
        } else if (signals_end != nullptr) {
            signals_end->set();
        }
        co_return out;
    }
};

// Built outside the coroutines: GCC 12 mishandles braced temporaries inside coroutine bodies. The first stream
// gives its items only after the third has ended, so the order of arrival is fixed.
std::vector<Ticker> three_tickers(Signal* third_ended) {
    std::vector<Ticker> out;
    out.push_back(Ticker{{"a1", "a2", "a3"}, 0ms, third_ended});
    out.push_back(Ticker{{}, 0ms});
    out.push_back(Ticker{{"c1", "c2"}, 0ms, nullptr, third_ended});
    return out;
}

std::vector<Ticker> quick_and_hour() {
    std::vector<Ticker> out;
    out.push_back(Ticker{{"x", "y"}, 1ms});
    out.push_back(Ticker{{"never"}, std::chrono::milliseconds(1h)});
    return out;
}

asio::awaitable<std::vector<std::string>> merge_tickers() {
    Signal third_ended(co_await asio::this_coro::executor);
    ostrel::async::Merge<std::string> merge(co_await asio::this_coro::executor, 2);
    std::vector<Ticker> tickers = three_tickers(&third_ended);
    for (auto& ticker : tickers) {
        merge.add(std::move(ticker));
    }
    std::vector<std::string> out;
    for (;;) {
        auto item = co_await merge.next();
        if (!item) {
            break;
        }
        out.push_back(std::to_string(item->first) + ":" + item->second);
    }
    co_return out;
}

TEST(Merge, ArrivalOrderEachStreamInOrder) {
    asio::io_context ctx;
    const auto items = ostrel::test::run(ctx, merge_tickers(), merge_deadline);
    EXPECT_EQ(items, (std::vector<std::string>{"2:c1", "2:c2", "0:a1", "0:a2", "0:a3"}));
}

asio::awaitable<std::size_t> drop_early(bool* ended) {
    {
        ostrel::async::Merge<std::string> merge(co_await asio::this_coro::executor);
        std::vector<Ticker> tickers = quick_and_hour();
        for (auto& ticker : tickers) {
            merge.add(std::move(ticker));
        }
        auto first = co_await merge.next();
        *ended = first.has_value();
    }  // the hour-long stream is cancelled here
    co_return 0;
}

TEST(Merge, DroppingTheMergeCancelsItsStreams) {
    asio::io_context ctx;
    bool got_first = false;
    ostrel::test::run(ctx, drop_early(&got_first), merge_deadline);  // returns: nothing waits for the hour any more
    EXPECT_TRUE(got_first);
}

/// A stand-in stream that gives one item and then fails, as a stream does when memory runs out; it first lets
/// the loop run, so that the reader is already waiting for the next item.
struct Failing {
    bool gave = false;
    asio::awaitable<std::optional<std::string>> next() {
        std::optional<std::string> out;
        if (gave) {
            for (int turn = 0; turn < 3; ++turn) {
                co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
            }
            throw std::runtime_error("broken stream");
        }
        gave = true;
        out = "first";
        co_return out;
    }
};

std::vector<Ticker> hour_long() {
    std::vector<Ticker> out;
    out.push_back(Ticker{{"never"}, std::chrono::milliseconds(1h)});
    return out;
}

asio::awaitable<std::vector<std::string>> merge_with_failure() {
    std::vector<std::string> out;
    ostrel::async::Merge<std::string> merge(co_await asio::this_coro::executor);
    std::vector<Ticker> tickers = hour_long();
    merge.add(std::move(tickers.front()));
    merge.add(Failing{});
    // The second call is waiting when the stream fails; the third finds the failure kept.
    for (int call = 0; call < 3; ++call) {
        try {
            auto item = co_await merge.next();
            out.push_back(item ? std::to_string(item->first) + ":" + item->second : std::string("end"));
        } catch (const std::exception& e) {
            out.push_back(std::string("thrown: ") + e.what());
        }
    }
    co_return out;
}

TEST(Merge, AStreamThatFailsEndsTheMergeWithItsException) {
    asio::io_context ctx;
    EXPECT_EQ(ostrel::test::run(ctx, merge_with_failure(), merge_deadline),
              (std::vector<std::string>{"1:first", "thrown: broken stream", "thrown: broken stream"}));
}

// --- real event streams -------------------------------------------------------------------------------------

struct Line {
    using Event = std::string;
    [[nodiscard]] tl::expected<std::string, std::string> decode(std::string_view line) const {
        return std::string(line);
    }
    [[nodiscard]] std::string debug(const std::string& e) const { return e; }
};
using Events = ostrel::api::async_client::EventStream<Line>;
using Item = tl::expected<std::string, ostrel::io::Error>;

ostrel::api::async_client::Icinga2Async client_for(const ostrel::test::TestServer& server) {
    auto built = ostrel::api::async_client::Icinga2Async::from_parts_with_timeouts(
        server.url(), ostrel::test::pki().ca_cert, ostrel::config::Icinga2Auth::Basic{"u", "p"}, {},
        [](std::string_view) { return std::nullopt; });
    if (!built) {
        std::abort();
    }
    return std::move(*built);
}

asio::awaitable<std::vector<std::string>> watch(const ostrel::api::async_client::Icinga2Async& first,
                                                const ostrel::api::async_client::Icinga2Async& second,
                                                std::shared_ptr<ostrel::test::Feed> first_feed,
                                                std::shared_ptr<ostrel::test::Feed> second_feed) {
    std::vector<std::string> out;
    ostrel::async::Merge<Item> merge(co_await asio::this_coro::executor);
    std::vector<std::string> types{"StateChange"};
    std::string queue("q");
    ostrel::error::Result<Events> a = co_await first.event_stream_with(Line{}, types, queue, std::nullopt);
    if (!a) {
        co_return out;
    }
    merge.add(std::move(*a));
    // Events of the first instance arrive while the second stream is being opened.
    const std::string a1 = "a1\n";
    const std::string a2 = "a2\n";
    first_feed->push(a1);
    first_feed->push(a2);
    first_feed->close();
    ostrel::error::Result<Events> b = co_await second.event_stream_with(Line{}, types, queue, std::nullopt);
    if (!b) {
        co_return out;
    }
    merge.add(std::move(*b));
    const std::string b1 = "b1\n";
    second_feed->push(b1);
    second_feed->close();
    for (;;) {
        auto item = co_await merge.next();
        if (!item) {
            break;
        }
        out.push_back(std::to_string(item->first) + ":" + (item->second ? *item->second : item->second.error().message));
    }
    co_return out;
}

TEST(Merge, NothingIsLostWhileLaterStreamsOpen) {
    ostrel::test::TestServer one;
    ostrel::test::TestServer two;
    auto feed_one = std::make_shared<ostrel::test::Feed>();
    auto feed_two = std::make_shared<ostrel::test::Feed>();
    one.handle([&](const auto&) {
        ostrel::test::Response r;
        r.feed = feed_one;
        return r;
    });
    two.handle([&](const auto&) {
        ostrel::test::Response r;
        r.feed = feed_two;
        return r;
    });
    const auto first = client_for(one);
    const auto second = client_for(two);
    asio::io_context ctx;
    auto items = ostrel::test::run(ctx, watch(first, second, feed_one, feed_two), merge_deadline);
    ASSERT_EQ(items.size(), 3U);
    // Each stream keeps its order; together they are all there.
    std::vector<std::string> from_first;
    for (const auto& i : items) {
        if (i.starts_with("0:")) {
            from_first.push_back(i);
        }
    }
    EXPECT_EQ(from_first, (std::vector<std::string>{"0:a1", "0:a2"}));
    EXPECT_NE(std::find(items.begin(), items.end(), "1:b1"), items.end());
}

/// Where the work ran and where the coroutine went on, and what came back.
struct Hops {
    std::thread::id work;
    std::thread::id after;
    std::string value;
    std::string failure;
};

asio::awaitable<Hops> hop_to_workers() {
    Hops hops;
    auto work = [&hops] {
        hops.work = std::this_thread::get_id();
        return std::string("decoded");
    };
    auto decoding = ostrel::async::on_workers(work);
    hops.value = co_await std::move(decoding);
    hops.after = std::this_thread::get_id();
    auto failing = []() -> int { throw std::runtime_error("out of memory"); };
    auto failed = ostrel::async::on_workers(failing);
    try {
        (void)co_await std::move(failed);
    } catch (const std::runtime_error& e) {
        hops.failure = e.what();
    }
    co_return hops;
}

/// Races 20 decodes of 300 ms on the worker threads against a timer of 50 ms each, all at once; gives how many
/// of them timed out.
asio::awaitable<int> decodes_outrun() {
    auto decode = [] {
        std::this_thread::sleep_for(300ms);
        return std::string("decoded");
    };
    std::vector<asio::awaitable<std::optional<std::string>>> races;
    for (int i = 0; i < 20; ++i) {
        races.push_back(ostrel::async::with_timeout(ostrel::async::on_workers(decode), 50ms));
    }
    std::vector<std::optional<std::string>> outcomes = co_await ostrel::async::join_all(std::move(races));
    const int timed_out = static_cast<int>(std::count(outcomes.begin(), outcomes.end(), std::nullopt));
    co_return timed_out;
}

// The timer cancels each decode while a worker thread runs it; a cancellation that reached the decode's
// coroutine there ended the whole process, so the races run in a child process.
TEST(WorkersDeathTest, ATimeoutDuringTheWorkAbandonsItAndTheProcessGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int timed_out = ostrel::test::run(decodes_outrun());
            std::fprintf(stderr, "%d of 20 timed out\n", timed_out);
            std::exit(timed_out == 20 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "20 of 20 timed out");
}

TEST(Workers, WorkRunsOffTheLoopAndTheCoroutineGoesOnOnIt) {
    asio::io_context ctx;
    const Hops hops = ostrel::test::run(ctx, hop_to_workers());
    EXPECT_NE(hops.work, std::this_thread::get_id());
    EXPECT_EQ(hops.after, std::this_thread::get_id());
    EXPECT_EQ(hops.value, "decoded");
    EXPECT_EQ(hops.failure, "out of memory");
}

}  // namespace
