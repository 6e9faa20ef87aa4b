// The `downtime` namespace: hands each subcommand's options to its command body.

#include "trelm_quorvix/commands/downtime.hpp"

#include <utility>
#include <variant>

namespace trelm_quorvix::commands {

boost::asio::awaitable<error::Result<void>> downtime_command(const Context& context, cli::DowntimeCommand command) {
    if (auto* list = std::get_if<cli::DowntimeCommand::List>(&command.value)) {
        co_return co_await downtime_list(context, std::move(list->host), std::move(list->service));
    }
    if (auto* add = std::get_if<cli::DowntimeCommand::Add>(&command.value)) {
        DowntimeAdd params{std::move(add->host),  std::move(add->service), add->all_services, add->child_hosts,
                           std::move(add->start), std::move(add->end),     std::move(add->comment)};
        co_return co_await downtime_add(context, std::move(params));
    }
    auto& remove = std::get<cli::DowntimeCommand::Remove>(command.value);
    co_return co_await downtime_remove(context, std::move(remove.name), std::move(remove.host),
                                       std::move(remove.service), remove.all_services);
}

}  // namespace trelm_quorvix::commands
