// The `downtime` namespace: hands each subcommand's options to its command body.

#include "trelm_quorvix/commands/downtime.hpp"

#include <utility>
#include <variant>

namespace trelm_quorvix::commands {
namespace {

using Outcome = boost::asio::awaitable<error::Result<void>>;

/// The `downtime` subcommands, one overload each.
struct DowntimeSubcommands {
    const Context& context;

    Outcome operator()(cli::DowntimeCommand::List& list) const {
        return downtime_list(context, std::move(list.host), std::move(list.service));
    }
    Outcome operator()(cli::DowntimeCommand::Add& add) const {
        // Filled by position, with start, end and comment next to each other: a changed order
        // could still compile and give the wrong window.
        DowntimeAdd params{std::move(add.host),  std::move(add.service), add.all_services, add.child_hosts,
                           std::move(add.start), std::move(add.end),     std::move(add.comment)};
        return downtime_add(context, std::move(params));
    }
    Outcome operator()(cli::DowntimeCommand::Remove& remove) const {
        // Name and host may both be given; downtime_removal then uses the name and ignores the
        // host, the service and all_services.
        return downtime_remove(context, std::move(remove.name), std::move(remove.host), std::move(remove.service),
                               remove.all_services);
    }
};

}  // namespace

boost::asio::awaitable<error::Result<void>> downtime_command(const Context& context, cli::DowntimeCommand command) {
    // The overloads move the options into by-value parameters of the coroutines, so these do not
    // depend on `command`, which ends with this call.
    return std::visit(DowntimeSubcommands{context}, command.value);
}

}  // namespace trelm_quorvix::commands
