// A small pool of worker threads for CPU-bound work, awaited from a coroutine on the event loop.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/thread_pool.hpp>

#include "ostrel/async/run_on.hpp"

namespace ostrel::async {

/// The process's worker threads: one a core, at most eight, started on first use and joined at exit.
[[nodiscard]] boost::asio::thread_pool::executor_type worker_executor();

namespace worker_detail {

template <class F>
boost::asio::awaitable<std::optional<std::invoke_result_t<F&>>> run(F work) {
    std::optional<std::invoke_result_t<F&>> out;
    out.emplace(work());
    co_return out;
}

}  // namespace worker_detail

/// Runs `work` on a worker thread and resumes the awaiting coroutine on its own executor with the result; an
/// exception `work` throws is rethrown in the coroutine. `work` must touch nothing the event loop uses meanwhile.
/// Cancelling the awaiting coroutine neither stops `work` nor keeps it from starting: the coroutine goes on with
/// its result once it is done (see `run_on`).
template <class F>
boost::asio::awaitable<std::invoke_result_t<F&>> on_workers(F work) {
    boost::asio::awaitable<std::optional<std::invoke_result_t<F&>>> operation = worker_detail::run(std::move(work));
    std::optional<std::invoke_result_t<F&>> done = co_await run_on(worker_executor(), std::move(operation));
    std::invoke_result_t<F&> out = std::move(*done);
    co_return out;
}

}  // namespace ostrel::async
