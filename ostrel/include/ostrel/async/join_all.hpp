// Awaiting many operations at once, with their results in input order.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace ostrel::async {

namespace join_detail {

template <class T>
boost::asio::awaitable<std::optional<T>> wrap(boost::asio::awaitable<T> operation) {
    std::optional<T> out(co_await std::move(operation));
    co_return out;
}

}  // namespace join_detail

/// Runs every operation concurrently on the caller's executor and returns their results in input order, each as
/// soon as all are done. Errors are values in `T`; an exception escaping an operation is rethrown here (after all
/// have finished). Cancelling the caller cancels every operation still running.
template <class T>
boost::asio::awaitable<std::vector<T>> join_all(std::vector<boost::asio::awaitable<T>> operations) {
    std::vector<T> out;
    if (operations.empty()) {
        co_return out;
    }
    const auto executor = co_await boost::asio::this_coro::executor;
    using Spawned = decltype(boost::asio::co_spawn(executor, join_detail::wrap(std::move(operations.front())),
                                                   boost::asio::deferred));
    std::vector<Spawned> spawned;
    spawned.reserve(operations.size());
    for (auto& operation : operations) {
        spawned.push_back(boost::asio::co_spawn(executor, join_detail::wrap(std::move(operation)), boost::asio::deferred));
    }
    auto group = boost::asio::experimental::make_parallel_group(std::move(spawned));
    auto [order, exceptions, results] =
        co_await group.async_wait(boost::asio::experimental::wait_for_all(), boost::asio::use_awaitable);
    (void)order;
    for (const auto& e : exceptions) {
        if (e) {
            std::rethrow_exception(e);
        }
    }
    out.reserve(results.size());
    for (auto& r : results) {
        out.push_back(std::move(*r));
    }
    co_return out;
}

}  // namespace ostrel::async
