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

#include <chrono>
#include <string_view>
#include <utility>
#include <variant>

namespace trelm_quorvix::commands {
namespace {

using Outcome = boost::asio::awaitable<error::Result<void>>;

// The cast cuts toward zero, so 1999 microseconds become 1 millisecond and anything below one
// millisecond becomes 0.
std::chrono::milliseconds millis(const cli::Duration& d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d.to_chrono());
}

/// The result of a command body that does not wait, as one that is awaited.
Outcome ready(error::Result<void> result) { co_return result; }

/// The command bodies that run in the context, one overload per subcommand (`downtime` has its own).
struct InContext {
    // Only a reference: the context has to outlive the awaitable that an overload returns.
    // in_context sees to that by keeping the context in its own coroutine frame until the command
    // is done.
    const Context& context;

    Outcome operator()(cli::ProblemCommand::List& list) const { return problem_list(context, std::move(list.params)); }
    Outcome operator()(cli::AckCommand::Add& add) const {
        // The values are matched to the members of AckAdd by position, so their order here must
        // follow its declaration. The flags at the end are the easiest to swap unnoticed.
        AckAdd params{std::move(add.host),   std::move(add.service), std::move(add.comment), std::move(add.expiry),
                      add.sticky,            add.notify,             add.persistent};
        return ack_add(context, std::move(params));
    }
    Outcome operator()(cli::AckCommand::Remove& remove) const {
        return ack_remove(context, std::move(remove.host), std::move(remove.service));
    }
    Outcome operator()(cli::EventCommand::Watch& watch) const {
        return event_watch(context, std::move(watch.host), std::move(watch.service), std::move(watch.types));
    }
    // instance_list gives its result at once instead of an awaitable, so ready wraps it to fit the
    // return type that std::visit needs from every overload.
    Outcome operator()(cli::InstanceCommand::List& /*list*/) const { return ready(instance_list(context)); }
    Outcome operator()(cli::InstanceCommand::MasterOf& master) const {
        return instance_master_of(context, std::move(master.host), master.refresh);
    }
    Outcome operator()(cli::InstanceCommand::RefreshCache& /*refresh*/) const {
        return instance_refresh_cache(context);
    }
    Outcome operator()(cli::ServiceCommand::List& list) const {
        return service_list(context, std::move(list.host), std::move(list.service), std::move(list.group),
                            std::move(list.state));
    }
    Outcome operator()(cli::ServiceCommand::Show& show) const {
        return service_show(context, std::move(show.host), std::move(show.service));
    }
    Outcome operator()(cli::HostCommand::List& list) const {
        return host_list(context, std::move(list.host), std::move(list.group));
    }
    Outcome operator()(cli::HostCommand::Show& show) const { return host_show(context, std::move(show.host)); }
};

template <class Subcommands>
Outcome run(const Context& context, Subcommands command) {
    // Neither this function nor the overloads of InContext are coroutines. The visitor is gone
    // once this returns, while the awaitable has yet to run, so an overload must pass on the
    // context reference and the moved options, and must not let the body refer back to the
    // visitor.
    return std::visit(InContext{context}, command.value);
}

// Chosen over the template for a DowntimeCommand, since a non-template function wins when both
// match equally well. InContext has no overloads for the downtime subcommands, so the template
// would not compile for them.
Outcome run(const Context& context, cli::DowntimeCommand command) {
    return downtime_command(context, std::move(command));
}

/// Builds the context from the global options, then runs the subcommand in it.
template <class Subcommands>
Outcome in_context(const cli::Options& options, Subcommands command) {
    // The context is a local of this coroutine and is therefore alive for the whole co_await
    // below. If it cannot be built, the error is returned and the subcommand never starts.
    error::Result<Context> context = context_of(options);
    QUORVIX_CO_TRY(void, context);
    error::Result<void> done = co_await run(*context, std::move(command));
    co_return done;
}

/// The first-level commands, one overload each: the generators need no instance configuration, and the check
/// commands build their context themselves, inside their `--quiet-fail` wrapper.
struct FirstLevel {
    // Refers to the options held in the frame of dispatch. The overloads move the subcommand out
    // of them, while the global settings stay intact for context_of to read afterwards.
    const cli::Options& options;

    Outcome operator()(cli::Command::GenerateManpage& manpage) const {
        // The manpage is generated during this call, before anything is awaited; ready only
        // carries the finished result.
        return ready(generate_manpage(cli::Options::command_def(cli::process_env()), manpage.output_dir));
    }
    Outcome operator()(cli::Command::GenerateShellCompletion& completion) const {
        return ready(generate_shell_completion(completion.shell, cli::Options::command_def(cli::process_env()),
                                               "quorvix", completion.output_file));
    }
    Outcome operator()(cli::Command::Check& check) const { return check_command(options, std::move(check.cmd)); }
    Outcome operator()(cli::Command::Problem& problem) const { return in_context(options, std::move(problem.cmd)); }
    Outcome operator()(cli::Command::Ack& ack) const { return in_context(options, std::move(ack.cmd)); }
    Outcome operator()(cli::Command::Downtime& downtime) const {
        return in_context(options, std::move(downtime.cmd));
    }
    Outcome operator()(cli::Command::Event& event) const { return in_context(options, std::move(event.cmd)); }
    Outcome operator()(cli::Command::Instance& instance) const {
        return in_context(options, std::move(instance.cmd));
    }
    Outcome operator()(cli::Command::Service& service) const {
        return in_context(options, std::move(service.cmd));
    }
    Outcome operator()(cli::Command::Host& host) const { return in_context(options, std::move(host.cmd)); }
};

}  // namespace

config::Timeouts timeouts_of(const cli::Options& options) {
    // Only the three timeouts set below come from the options; any other member keeps its default.
    // The password timeout is held in nanoseconds, the two HTTP ones pass through millis and lose
    // any finer fraction.
    config::Timeouts timeouts;
    timeouts.password = std::chrono::duration_cast<std::chrono::nanoseconds>(options.password_timeout.to_chrono());
    timeouts.http.connect = millis(options.connect_timeout);
    timeouts.http.request = millis(options.timeout);
    return timeouts;
}

error::Result<Context> context_of(const cli::Options& options) {
    return Context::create(options.config_dir, options.instance, options.output, timeouts_of(options));
}

// The options are taken by value so that they live in this coroutine's frame. first_level and the
// coroutines it starts hold references to them, which stay valid because the result is awaited
// here and not handed back as an unfinished awaitable.
boost::asio::awaitable<error::Result<void>> dispatch(cli::Options options) {
    const FirstLevel first_level{options};
    error::Result<void> done = co_await std::visit(first_level, options.command.value);
    co_return done;
}

}  // namespace trelm_quorvix::commands
