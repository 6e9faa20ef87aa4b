// The process's worker threads.
#include "ostrel/async/worker_pool.hpp"

#include <algorithm>
#include <thread>

namespace ostrel::async {

boost::asio::thread_pool::executor_type worker_executor() {
    // Each decode in flight holds a whole reply and its records, so more threads than this would add memory
    // sooner than speed.
    static boost::asio::thread_pool pool(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
    return pool.get_executor();
}

}  // namespace ostrel::async
