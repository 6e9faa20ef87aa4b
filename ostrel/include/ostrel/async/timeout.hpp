// Racing an operation against a timer.
#pragma once

#include <chrono>
#include <optional>
#include <utility>
#include <variant>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace ostrel::async {

/// The operation's result, or an empty optional when `limit` passed first; the loser is cancelled and awaited,
/// so an abandoned operation has released what it held when this returns.
template <class T>
boost::asio::awaitable<std::optional<T>> with_timeout(boost::asio::awaitable<T> operation,
                                                      std::chrono::steady_clock::duration limit) {
    using namespace boost::asio::experimental::awaitable_operators;
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, limit);
    auto expiry = timer.async_wait(boost::asio::use_awaitable);
    std::variant<T, std::monostate> winner = co_await (std::move(operation) || std::move(expiry));
    std::optional<T> out;
    if (winner.index() == 0) {
        out.emplace(std::move(std::get<0>(winner)));
    }
    co_return out;
}

}  // namespace ostrel::async
