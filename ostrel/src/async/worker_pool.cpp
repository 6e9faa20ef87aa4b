// The process's worker threads.
#include "ostrel/async/worker_pool.hpp"

#include <algorithm>
#include <thread>

namespace ostrel::async {

boost::asio::thread_pool::executor_type worker_executor() {
    // More threads than this gain nothing while one event loop receives every reply, and each decode in flight
    // holds a whole reply and its records.
    static boost::asio::thread_pool pool(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
    return pool.get_executor();
}

}  // namespace ostrel::async
