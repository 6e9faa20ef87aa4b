// The command dispatcher: one command body per run, the context built first.

#include "trelm_quorvix/commands/dispatch.hpp"

#include "trelm_quorvix/commands/ack.hpp"
#include "trelm_quorvix/commands/check.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/commands/downtime.hpp"
#include "trelm_quorvix/commands/event_watch.hpp"
#include "trelm_quorvix/commands/generate.hpp"
#include "trelm_quorvix/commands/instance.hpp"
#include "trelm_quorvix/commands/listings.hpp"
#include "trelm_quorvix/commands/problem_list.hpp"

#include <fmt/format.h>

#include <chrono>
#include <string_view>
#include <utility>

namespace trelm_quorvix::commands {
namespace {

std::chrono::milliseconds millis(const cli::Duration& d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d.to_chrono());
}

}  // namespace

config::Timeouts timeouts_of(const cli::Options& options) {
    config::Timeouts timeouts;
    timeouts.password = std::chrono::duration_cast<std::chrono::nanoseconds>(options.password_timeout.to_chrono());
    timeouts.http.connect = millis(options.connect_timeout);
    timeouts.http.request = millis(options.timeout);
    return timeouts;
}

boost::asio::awaitable<error::Result<void>> dispatch(cli::Options options) {
    // The generators need no instance configuration.
    if (const auto* manpage = std::get_if<cli::Command::GenerateManpage>(&options.command.value)) {
        co_return generate_manpage(cli::Options::command_def(cli::process_env()), manpage->output_dir);
    }
    if (const auto* completion = std::get_if<cli::Command::GenerateShellCompletion>(&options.command.value)) {
        co_return generate_shell_completion(completion->shell, cli::Options::command_def(cli::process_env()),
                                            "quorvix", completion->output_file);
    }
    // The check commands build their context themselves, inside their `--quiet-fail` wrapper.
    if (auto* check = std::get_if<cli::Command::Check>(&options.command.value)) {
        co_return co_await check_command(options, std::move(check->cmd));
    }
    auto context = Context::create(options.config_dir, options.instance, options.output, timeouts_of(options));
    QUORVIX_CO_TRY(void, context);
    if (auto* problem = std::get_if<cli::Command::Problem>(&options.command.value)) {
        auto& list = std::get<cli::ProblemCommand::List>(problem->cmd.value);
        co_return co_await problem_list(*context, std::move(list.params));
    }
    if (auto* ack = std::get_if<cli::Command::Ack>(&options.command.value)) {
        if (auto* add = std::get_if<cli::AckCommand::Add>(&ack->cmd.value)) {
            // Named, not a temporary inside the co_await: GCC 12 mishandles that temporary.
            AckAdd params{std::move(add->host), std::move(add->service), std::move(add->comment),
                          std::move(add->expiry), add->sticky, add->notify, add->persistent};
            co_return co_await ack_add(*context, std::move(params));
        }
        auto& remove = std::get<cli::AckCommand::Remove>(ack->cmd.value);
        co_return co_await ack_remove(*context, std::move(remove.host), std::move(remove.service));
    }
    if (auto* downtime = std::get_if<cli::Command::Downtime>(&options.command.value)) {
        co_return co_await downtime_command(*context, std::move(downtime->cmd));
    }
    if (auto* event = std::get_if<cli::Command::Event>(&options.command.value)) {
        auto& watch = std::get<cli::EventCommand::Watch>(event->cmd.value);
        co_return co_await event_watch(*context, std::move(watch.host), std::move(watch.service),
                                       std::move(watch.types));
    }
    if (auto* instance = std::get_if<cli::Command::Instance>(&options.command.value)) {
        if (std::holds_alternative<cli::InstanceCommand::List>(instance->cmd.value)) {
            co_return instance_list(*context);
        }
        if (auto* master = std::get_if<cli::InstanceCommand::MasterOf>(&instance->cmd.value)) {
            co_return co_await instance_master_of(*context, std::move(master->host), master->refresh);
        }
        co_return co_await instance_refresh_cache(*context);
    }
    if (auto* service = std::get_if<cli::Command::Service>(&options.command.value)) {
        if (auto* list = std::get_if<cli::ServiceCommand::List>(&service->cmd.value)) {
            co_return co_await service_list(*context, std::move(list->host), std::move(list->service),
                                            std::move(list->group), std::move(list->state));
        }
        auto& show = std::get<cli::ServiceCommand::Show>(service->cmd.value);
        co_return co_await service_show(*context, std::move(show.host), std::move(show.service));
    }
    // Every other command has been handled above: this is `host`.
    auto& host = std::get<cli::Command::Host>(options.command.value);
    if (auto* list = std::get_if<cli::HostCommand::List>(&host.cmd.value)) {
        co_return co_await host_list(*context, std::move(list->host), std::move(list->group));
    }
    co_return co_await host_show(*context, std::move(std::get<cli::HostCommand::Show>(host.cmd.value).host));
}

}  // namespace trelm_quorvix::commands
