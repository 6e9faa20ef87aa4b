// Runs one coroutine to completion on an event loop, for tests, within a bounded time.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace ostrel::test {

/// How long one `run` may take before the test fails. Generous for a sanitizer build on a loaded machine,
/// short enough that a hang fails its test in seconds, not at the runner's time-out.
inline constexpr std::chrono::seconds run_deadline{30};

namespace detail {
// Results need not be default-constructible to cross co_spawn this way.
template <class T>
boost::asio::awaitable<std::optional<T>> optional_of(boost::asio::awaitable<T> operation) {
    co_return co_await std::move(operation);
}

/// Ends the test process: a coroutine that never finishes cannot be unwound, and its loop, server threads
/// and sockets may never let the test's destructors return.
[[noreturn]] inline void overran(std::chrono::seconds deadline) {
    std::fprintf(stderr, "test operation did not finish within %lld s: failing the test\n",
                 static_cast<long long>(deadline.count()));
    std::fflush(stderr);
    std::_Exit(1);
}
}  // namespace detail

/// Drives `ctx` until it has no work left or `limit` has passed; true when it ran out of work.
inline bool run_until_idle(boost::asio::io_context& ctx, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!ctx.stopped() && std::chrono::steady_clock::now() < until) {
        ctx.run_for(std::chrono::milliseconds(50));
    }
    return ctx.stopped();
}

/// Drives `ctx` until it has no work left; when that takes longer than `deadline`, the test fails at once.
inline void run_within_deadline(boost::asio::io_context& ctx, std::chrono::seconds deadline = run_deadline) {
    if (!run_until_idle(ctx, deadline)) {
        detail::overran(deadline);
    }
}

/// Drives `ctx` until `operation` and everything it started are done, then returns its result; an exception
/// it throws is rethrown here. `ctx` can be run again afterwards. When that takes longer than `deadline`, the
/// test fails at once.
template <class T>
T run(boost::asio::io_context& ctx, boost::asio::awaitable<T> operation,
      std::chrono::seconds deadline = run_deadline) {
    auto future = boost::asio::co_spawn(ctx, detail::optional_of(std::move(operation)), boost::asio::use_future);
    run_within_deadline(ctx, deadline);
    ctx.restart();
    return std::move(future.get()).value();
}

/// `run` on a fresh event loop of its own.
template <class T>
T run(boost::asio::awaitable<T> operation, std::chrono::seconds deadline = run_deadline) {
    boost::asio::io_context ctx;
    return run(ctx, std::move(operation), deadline);
}

}  // namespace ostrel::test
