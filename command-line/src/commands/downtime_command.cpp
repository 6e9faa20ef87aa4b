// The `downtime` namespace: hands each subcommand's options to its command body.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include "trelm_quorvix/commands/downtime.hpp"

#include <utility>
#include <variant>

namespace trelm_quorvix::commands {

boost::asio::awaitable<error::Result<void>> downtime_command(const Context& context, cli::DowntimeCommand command) {
    if (auto* list = std::get_if<cli::DowntimeCommand::List>(&command.value)) {
        co_return co_await downtime_list(context, std::move(list->host), std::move(list->service));
    }
    const bool add = std::holds_alternative<cli::DowntimeCommand::Add>(command.value);
    error::Result<void> unavailable = tl::unexpected(error::Error(error::Error::NotFound{
        add ? "`downtime add` is not available in this build of quorvix yet"
            : "`downtime remove` is not available in this build of quorvix yet"}));
    co_return unavailable;
}

}  // namespace trelm_quorvix::commands
