// Awaiting work on another thread: the result comes back, the other thread holds on to nothing of the
// caller's loop once it has handed the result over, and cancelling the caller is safe whatever the other thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include "ostrel/async/run_on.hpp"
#include "support/run.hpp"

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

/// Counts the work that threads other than the caller's let go of on the caller's loop, and the posts to the
/// caller's loop that other threads are still inside of.
struct WorkProbe {
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> foreign_releases{0};
    std::atomic<int> foreign_posts_in_progress{0};
};

/// An executor of an io_context that reports where its work-tracking copies end. A tracked copy ending on
/// another thread is the other thread touching the caller's loop, which may be gone by then.
template <bool Tracked>
class ProbedExecutor {
public:
    ProbedExecutor(asio::io_context& context, WorkProbe& probe) : context_(&context), probe_(&probe) {}
    ProbedExecutor(const ProbedExecutor& other) noexcept : context_(other.context_), probe_(other.probe_) { start(); }
    ProbedExecutor& operator=(const ProbedExecutor& other) noexcept {
        if (this != &other) {
            finish();
            context_ = other.context_;
            probe_ = other.probe_;
            start();
        }
        return *this;
    }
    ~ProbedExecutor() { finish(); }

    [[nodiscard]] asio::execution_context& query(asio::execution::context_t /*unused*/) const noexcept {
        return *context_;
    }
    static constexpr asio::execution::blocking_t query(asio::execution::blocking_t /*unused*/) noexcept {
        return asio::execution::blocking.never;
    }
    [[nodiscard]] ProbedExecutor require(asio::execution::blocking_t::never_t /*unused*/) const { return *this; }
    [[nodiscard]] ProbedExecutor<true> prefer(asio::execution::outstanding_work_t::tracked_t /*unused*/) const {
        return {*context_, *probe_, 0};
    }
    [[nodiscard]] ProbedExecutor<false> prefer(asio::execution::outstanding_work_t::untracked_t /*unused*/) const {
        return {*context_, *probe_};
    }

    // A post from another thread lingers after it has queued the function, as the loop's own wake-up does
    // after it has let go of the queue: the caller must not go on before the post has returned.
    template <class F>
    void execute(F f) const {
        const bool foreign = std::this_thread::get_id() != probe_->caller;
        if (foreign) {
            ++probe_->foreign_posts_in_progress;
        }
        asio::post(context_->get_executor(), std::move(f));
        if (foreign) {
            std::this_thread::sleep_for(20ms);
            --probe_->foreign_posts_in_progress;
        }
    }

    friend bool operator==(const ProbedExecutor& a, const ProbedExecutor& b) noexcept {
        return a.context_ == b.context_;
    }

    ProbedExecutor(asio::io_context& context, WorkProbe& probe, int /*tracked*/)
        : context_(&context), probe_(&probe) {
        start();
    }

private:
    void start() const noexcept {
        if constexpr (Tracked) {
            context_->get_executor().on_work_started();
        }
    }
    void finish() const noexcept {
        if constexpr (Tracked) {
            if (std::this_thread::get_id() != probe_->caller) {
                ++probe_->foreign_releases;
            }
            context_->get_executor().on_work_finished();
        }
    }

    asio::io_context* context_;
    WorkProbe* probe_;
};

asio::awaitable<int> answer() { co_return 42; }

asio::awaitable<int> refusal() {
    throw std::runtime_error("refused");
    co_return 0;
}

TEST(RunOn, ResultAndExceptionComeBackAndTheOtherThreadLeavesNoWorkOnTheCallersLoop) {
    asio::io_context context;
    WorkProbe probe;
    asio::thread_pool other(1);
    int value = 0;
    std::string failure;
    std::thread::id resumed_on;
    int posts_in_progress_on_resumption = 0;
    auto body = [&]() -> asio::awaitable<void> {
        value = co_await ostrel::async::run_on(other.get_executor(), answer());
        posts_in_progress_on_resumption += probe.foreign_posts_in_progress.load();
        try {
            (void)co_await ostrel::async::run_on(other.get_executor(), refusal());
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        posts_in_progress_on_resumption += probe.foreign_posts_in_progress.load();
        resumed_on = std::this_thread::get_id();
    };
    asio::co_spawn(ProbedExecutor<false>(context, probe), body(), asio::detached);
    ostrel::test::run_within_deadline(context);
    other.join();
    EXPECT_EQ(value, 42);
    EXPECT_EQ(failure, "refused");
    EXPECT_EQ(resumed_on, probe.caller);
    EXPECT_EQ(probe.foreign_releases.load(), 0);
    // Once the caller goes on, the other thread is done with the post, wake-up included: the caller's loop may
    // end and be destroyed at once.
    EXPECT_EQ(posts_in_progress_on_resumption, 0);
}

// --- cancelling the caller ----------------------------------------------------------------------------------

/// Holds its thread for `length` without suspending, as a decode does, and gives 7; -1 when the cancellation
/// state of its coroutine changed meanwhile: that state belongs to the thread running the coroutine, and only
/// between its turns may a cancellation reach it.
asio::awaitable<int> busy(std::chrono::milliseconds length) {
    const asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
    const bool before = state.cancelled() != asio::cancellation_type::none;
    std::this_thread::sleep_for(length);
    const bool after = state.cancelled() != asio::cancellation_type::none;
    co_return before == after ? 7 : -1;
}

/// Waits `length` on a timer of its thread and gives 7; a cancellation ends the wait with operation_aborted.
asio::awaitable<int> pause(std::chrono::milliseconds length) {
    asio::steady_timer timer(co_await asio::this_coro::executor, length);
    co_await timer.async_wait(asio::use_awaitable);
    co_return 7;
}

/// What the caller got: the value, "aborted" for operation_aborted, or the text of another exception.
std::string outcome_of(const std::exception_ptr& failure, int value) {
    if (!failure) {
        return std::to_string(value);
    }
    try {
        std::rethrow_exception(failure);
    } catch (const boost::system::system_error& e) {
        return e.code() == asio::error::operation_aborted ? "aborted" : e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
}

/// Awaits `operation` on `target` and cancels the wait after `delay`, unless it has finished by then; gives
/// what the caller got.
template <class Executor>
asio::awaitable<std::string> cancelled_after(Executor target, asio::awaitable<int> operation,
                                             std::chrono::milliseconds delay) {
    const asio::any_io_executor ex = co_await asio::this_coro::executor;
    asio::cancellation_signal signal;
    std::optional<std::string> outcome;
    asio::co_spawn(ex, ostrel::async::run_on(target, std::move(operation)),
                   asio::bind_cancellation_slot(signal.slot(), [&outcome](std::exception_ptr failure, int value) {
                       outcome = outcome_of(failure, value);
                   }));
    asio::steady_timer timer(ex, delay);
    co_await timer.async_wait(asio::use_awaitable);
    if (!outcome) {
        signal.emit(asio::cancellation_type::terminal);
    }
    while (!outcome) {
        timer.expires_after(1ms);
        co_await timer.async_wait(asio::use_awaitable);
    }
    co_return *outcome;
}

struct CancelCase {
    const char* what;
    bool suspends;  // pause() instead of busy()
    std::chrono::milliseconds work;
    std::chrono::milliseconds cancel_at;
    std::vector<std::string> allowed;
};

const std::vector<CancelCase>& cancel_cases() {
    static const std::vector<CancelCase> cases{
        {"cancelled while the work holds its thread", false, 300ms, 50ms, {"7"}},
        {"cancelled at once", false, 0ms, 0ms, {"7", "aborted"}},
        {"cancelled just before the work ends", false, 55ms, 50ms, {"7", "aborted"}},
        {"cancelled as the work ends", false, 50ms, 50ms, {"7", "aborted"}},
        {"cancelled just after the work ends", false, 45ms, 50ms, {"7", "aborted"}},
        {"cancelled while suspended", true, 300ms, 50ms, {"aborted"}},
        {"cancelled as a suspended wait ends", true, 50ms, 50ms, {"7", "aborted"}},
    };
    return cases;
}

/// Runs every case on `target` `rounds` times, writing each outcome not allowed to standard error; gives their
/// number.
template <class Executor>
int cancellation_mismatches(const char* target_name, Executor target, int rounds) {
    int mismatches = 0;
    asio::io_context caller;
    for (int round = 0; round < rounds; ++round) {
        for (const CancelCase& c : cancel_cases()) {
            asio::awaitable<int> operation = c.suspends ? pause(c.work) : busy(c.work);
            const std::string got = ostrel::test::run(caller, cancelled_after(target, std::move(operation), c.cancel_at));
            if (std::find(c.allowed.begin(), c.allowed.end(), got) == c.allowed.end()) {
                std::fprintf(stderr, "%s, %s: got %s\n", target_name, c.what, got.c_str());
                ++mismatches;
            }
        }
    }
    return mismatches;
}

/// A connection thread's kind of target: an event loop run by one thread of its own.
class LoopThread {
public:
    LoopThread() : thread_([this] { context_.run(); }) {}
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;
    ~LoopThread() {
        guard_.reset();
        context_.stop();  // the thread ends after the handler it runs, so the join is bounded
        thread_.join();
    }
    asio::io_context::executor_type executor() { return context_.get_executor(); }

private:
    asio::io_context context_{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard_{context_.get_executor()};
    std::thread thread_;
};

// A cancellation that reaches the target while the coroutine runs on another of its threads, or just as it
// ends, ends the whole process; so each run happens in a child process, bounded by the coroutine run's deadline.
TEST(RunOnDeathTest, CancellingTheCallerGivesTheResultOrAbortedOnEveryTarget) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            asio::thread_pool pool(4);
            const int on_pool = cancellation_mismatches("thread pool", pool.get_executor(), 5);
            pool.join();
            std::exit(on_pool == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            int on_loop = 0;
            {
                LoopThread loop;
                on_loop = cancellation_mismatches("loop thread", loop.executor(), 3);
            }
            std::exit(on_loop == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
