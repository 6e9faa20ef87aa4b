// Runs one coroutine to completion on an event loop, for tests.
#pragma once

#include <optional>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace ostrel::test {

namespace detail {
// Results need not be default-constructible to cross co_spawn this way.
template <class T>
boost::asio::awaitable<std::optional<T>> optional_of(boost::asio::awaitable<T> operation) {
    co_return co_await std::move(operation);
}
}  // namespace detail

/// Drives `ctx` until `operation` and everything it started are done, then returns its result; an exception
/// it throws is rethrown here. `ctx` can be run again afterwards.
template <class T>
T run(boost::asio::io_context& ctx, boost::asio::awaitable<T> operation) {
    auto future = boost::asio::co_spawn(ctx, detail::optional_of(std::move(operation)), boost::asio::use_future);
    ctx.run();
    ctx.restart();
    return std::move(future.get()).value();
}

/// `run` on a fresh event loop of its own.
template <class T>
T run(boost::asio::awaitable<T> operation) {
    boost::asio::io_context ctx;
    return run(ctx, std::move(operation));
}

}  // namespace ostrel::test
