// Runs one asynchronous operation to completion on a fresh event loop, for tests.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>
#include <optional>
#include <utility>

namespace trelm_quorvix::testing {

namespace detail {
// Results need not be default-constructible to cross co_spawn this way.
template <class T>
boost::asio::awaitable<std::optional<T>> optional_of(boost::asio::awaitable<T> operation) {
    co_return co_await std::move(operation);
}
}  // namespace detail

/// The operation's result; an exception it throws is rethrown here.
template <class T>
T run(boost::asio::awaitable<T> operation) {
    boost::asio::io_context io;
    std::optional<T> out;
    boost::asio::co_spawn(io, detail::optional_of(std::move(operation)),
                          [&](std::exception_ptr e, std::optional<T> value) {
                              if (e) {
                                  std::rethrow_exception(e);
                              }
                              out = std::move(value);
                          });
    io.run();
    return std::move(out).value();
}

}  // namespace trelm_quorvix::testing
