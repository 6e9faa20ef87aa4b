// Awaiting an operation that runs on another thread's executor.
#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace ostrel::async {

/// Runs `operation` on `target` (an executor of another thread) and resumes the awaiting coroutine on its own
/// executor with the result; an exception of the operation is rethrown in the coroutine, and cancelling the
/// coroutine cancels the operation on its own thread. `T` must be default-constructible.
///
/// The other thread's last touch of the caller's loop is the post that hands the result over. A plain
/// `co_spawn(target, operation, use_awaitable)` keeps a work guard on the caller's loop that the other thread
/// releases only after the caller may already have resumed, finished and destroyed that loop.
template <class T, class Executor>
boost::asio::awaitable<T> run_on(Executor target, boost::asio::awaitable<T> operation) {
    namespace asio = boost::asio;
    static_assert(std::is_default_constructible_v<T>);
    auto initiate = [target](auto handler, asio::awaitable<T> op) {
        auto caller = asio::get_associated_executor(handler);
        auto signal = std::make_shared<asio::cancellation_signal>();
        auto slot = asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) {
            slot.assign([target, signal](asio::cancellation_type type) {
                asio::post(target, [signal, type] { signal->emit(type); });
            });
        }
        auto done = [handler = std::move(handler), caller, signal](std::exception_ptr failure, T value) mutable {
            asio::post(caller, [handler = std::move(handler), failure, value = std::move(value)]() mutable {
                asio::get_associated_cancellation_slot(handler).clear();
                std::move(handler)(failure, std::move(value));
            });
        };
        asio::co_spawn(target, std::move(op), asio::bind_cancellation_slot(signal->slot(), std::move(done)));
    };
    T out = co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, T)>(
        std::move(initiate), asio::use_awaitable, std::move(operation));
    co_return out;
}

}  // namespace ostrel::async
