// Awaiting an operation that runs on another thread's executor.
#pragma once

#include <atomic>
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
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace ostrel::async {

namespace run_on_detail {

/// The operation runs on a strand of the target; a target that is a strand already is used as it is.
template <class Executor>
struct Serial {
    using type = boost::asio::strand<Executor>;
    static type of(const Executor& target) { return boost::asio::make_strand(target); }
};

template <class Inner>
struct Serial<boost::asio::strand<Inner>> {
    using type = boost::asio::strand<Inner>;
    static type of(const type& target) { return target; }
};

/// What the caller's side and the operation's side of one `run_on` share.
struct Link {
    /// Cancels the operation; emitted only on the operation's strand.
    boost::asio::cancellation_signal signal;
    /// Set once the post that hands the result to the caller has returned.
    std::atomic<bool> posted{false};
};

}  // namespace run_on_detail

/// Runs `operation` on `target` (an executor of another thread, or of a pool of threads) and resumes the
/// awaiting coroutine on its own executor with the result; an exception of the operation is rethrown in the
/// coroutine. `T` must be default-constructible.
///
/// Cancelling the awaiting coroutine cancels the operation, which ends as it ends when cancelled anywhere: the
/// caller gets its result, or the exception it ended with (a boost::system::system_error with
/// operation_aborted from an Asio wait it was in). The operation runs on a strand of `target`, and the
/// cancellation is emitted through that same strand, so the cancellation state of the operation's coroutine is
/// only ever touched by the one thread running it, and only between its turns. That is also what keeps the
/// target thread alive: co_spawn ends an operation that never suspended with one more post, and that post
/// throws operation_aborted, out of the target thread and into std::terminate, when it finds the operation
/// cancelled. On the strand it cannot: the check comes in the same turn as the operation's last step, before a
/// cancellation queued meanwhile runs, and the first check, the one that starts the operation, comes before
/// any cancellation because the strand runs what is posted to it in order. An operation that suspended ends
/// with no such post, and sees a cancellation only at its own waits.
///
/// The other thread's last touch of the caller's loop is the post that hands the result over, wake-up
/// included: the loop's post wakes a waiting thread after it has let go of the queue, so the handed-over
/// function waits (for that brief moment) until the post has returned before the caller goes on and may finish
/// and destroy its loop. A plain `co_spawn(target, operation, use_awaitable)` keeps a work guard on the
/// caller's loop that the other thread releases only after the caller may already have resumed, finished and
/// destroyed that loop.
template <class T, class Executor>
boost::asio::awaitable<T> run_on(Executor target, boost::asio::awaitable<T> operation) {
    namespace asio = boost::asio;
    static_assert(std::is_default_constructible_v<T>);
    auto initiate = [target](auto handler, asio::awaitable<T> op) {
        auto caller = asio::get_associated_executor(handler);
        auto strand = run_on_detail::Serial<Executor>::of(target);
        auto link = std::make_shared<run_on_detail::Link>();
        auto slot = asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) {
            slot.assign([strand, link](asio::cancellation_type type) {
                asio::post(strand, [link, type] { link->signal.emit(type); });
            });
        }
        auto done = [handler = std::move(handler), caller, link](std::exception_ptr failure, T value) mutable {
            asio::post(caller, [handler = std::move(handler), link, failure, value = std::move(value)]() mutable {
                link->posted.wait(false, std::memory_order_acquire);
                asio::get_associated_cancellation_slot(handler).clear();
                std::move(handler)(failure, std::move(value));
            });
            link->posted.store(true, std::memory_order_release);
            link->posted.notify_one();
        };
        asio::co_spawn(strand, std::move(op), asio::bind_cancellation_slot(link->signal.slot(), std::move(done)));
    };
    T out = co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, T)>(
        std::move(initiate), asio::use_awaitable, std::move(operation));
    co_return out;
}

}  // namespace ostrel::async
