// Awaiting work on another thread: the result comes back, and the other thread holds on to nothing of the
// caller's loop once it has handed the result over.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "ostrel/async/run_on.hpp"

namespace {

namespace asio = boost::asio;

/// Counts the work that threads other than the caller's let go of on the caller's loop.
struct WorkProbe {
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> foreign_releases{0};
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

    template <class F>
    void execute(F f) const {
        asio::post(context_->get_executor(), std::move(f));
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
    auto body = [&]() -> asio::awaitable<void> {
        value = co_await ostrel::async::run_on(other.get_executor(), answer());
        try {
            (void)co_await ostrel::async::run_on(other.get_executor(), refusal());
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        resumed_on = std::this_thread::get_id();
    };
    asio::co_spawn(ProbedExecutor<false>(context, probe), body(), asio::detached);
    context.run();
    other.join();
    EXPECT_EQ(value, 42);
    EXPECT_EQ(failure, "refused");
    EXPECT_EQ(resumed_on, probe.caller);
    EXPECT_EQ(probe.foreign_releases.load(), 0);
}

}  // namespace
