// `problem list`: query every instance for its problems, then sort and print them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include "trelm_quorvix/commands/problem_list.hpp"

namespace trelm_quorvix::commands {

boost::asio::awaitable<error::Result<void>> problem_list(const Context&, cli::ProblemListParameters) {
    co_return tl::unexpected(error::Error(error::Error::NotFound{"`problem list` is not available in this build yet"}));
}

}  // namespace trelm_quorvix::commands
