// Runs one coroutine to completion on a fresh event loop, for tests.
#pragma once

#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace ostrel::test {

/// Drives `ctx` until `operation` and everything it started are done, then returns its result.
template <class T>
T run(boost::asio::io_context& ctx, boost::asio::awaitable<T> operation) {
    auto future = boost::asio::co_spawn(ctx, std::move(operation), boost::asio::use_future);
    ctx.run();
    ctx.restart();
    return future.get();
}

}  // namespace ostrel::test
