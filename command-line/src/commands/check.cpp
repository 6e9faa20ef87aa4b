// `check reschedule` and `check submit-result`: find the checks, act on them, print the statuses; `--quiet-fail`.

#include "trelm_quorvix/commands/check.hpp"

#include "ostrel/api/action/process_check_result.hpp"
#include "ostrel/api/action/reschedule_check.hpp"
#include "ostrel/log.hpp"
#include "trelm_quorvix/commands/actions.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/commands/dispatch.hpp"
#include "trelm_quorvix/commands/queries.hpp"
#include "trelm_quorvix/filter.hpp"
#include "trelm_quorvix/filter/icinga_filter.hpp"
#include "trelm_quorvix/output/emit.hpp"
#include "trelm_quorvix/output/rows.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <utility>
#include <variant>

namespace trelm_quorvix::commands {
namespace {

using ostrel::api::action::process_check_result::ProcessCheckResult;
using ostrel::api::action::reschedule_check::RescheduleCheck;
using ostrel::types::enums::object_type::IcingaObjectType;
using ostrel::types::filter::IcingaFilter;
using output::ActionRow;

/// A reschedule that Icinga runs at once, even outside the check period.
ostrel::error::Result<RescheduleCheck> reschedule_now(IcingaFilter filter) {
    // The build result is returned as it is; the callers hand it to send_action without unpacking
    // it.
    return RescheduleCheck::builder().next_check(std::nullopt).force(true).filter(std::move(filter)).build();
}

/// The matching checks of every connection in turn: the active ones are rescheduled by their full names, the
/// passive ones skipped (or refused when `single`: the user named one service). `query` is `hosts` or `services`.
template <class Query>
boost::asio::awaitable<error::Result<void>> reschedule_matching(const Context& context,
                                                                std::vector<config::Connection> connections,
                                                                IcingaFilter filter, bool single, Query query) {
    // Chooses the full-name attribute for the action and the wording of the not-found error.
    const IcingaObjectType type = filter.object_type;
    // The rows, the skipped names and the match flag span all connections, so the report and the
    // not-found decision come once, after the last one.
    std::vector<ActionRow> rows;
    std::vector<std::string> skipped;
    bool matched_any = false;
    for (const config::Connection& connection : connections) {
        // Each connection needs its own copy, because the query consumes the filter it is given.
        IcingaFilter query_filter = filter;
        auto found = co_await query(connection, std::move(query_filter));
        // A failed query on one connection ends the whole command. Reschedules sent to earlier
        // connections have gone out, but their rows are not printed.
        QUORVIX_CO_TRY(void, found);
        if (!found->empty()) {
            // Passive objects count as matches too, so a filter that finds only passive checks is
            // not reported as not found.
            matched_any = true;
        }
        std::vector<std::string> active;
        for (const auto& object : *found) {
            const std::string& full_name = object.checkable.custom_var.config_object.full_name;
            if (!output::is_passive(object.checkable)) {
                active.push_back(full_name);
            } else if (single) {
                // The refusal comes while the names are still being sorted, before any action is
                // sent to this connection.
                QUORVIX_CO_RETURN_ERROR(void, error::Error(error::Error::PassiveCheck{full_name}));
            } else {
                skipped.push_back(full_name);
            }
        }
        // With nothing active there is no name to act on, and a filter without a match would get
        // an error reply.
        if (active.empty()) {
            continue;
        }
        // The action names the active objects instead of reusing the query filter, which would
        // reach the passive ones again. If the query finds web1!http active and web1!backup
        // passive, only web1!http is in the list.
        ostrel::error::Result<RescheduleCheck> request = reschedule_now(full_names_filter(type, std::move(active)));
        error::Result<void> sent = co_await send_action(connection, std::move(request), rows);
        if (!sent) {
            co_return sent;
        }
    }
    // Decided across all connections: one instance without a match is no error as long as another
    // has one.
    if (!matched_any) {
        QUORVIX_CO_RETURN_ERROR(void, error::Error(error::Error::NotFound{
                                          type == IcingaObjectType::Host ? "no matching hosts"
                                                                         : "no matching services"}));
    }
    for (const std::string& name : skipped) {
        OSTREL_LOG(warn, log_target, {}, "skipped passive check {}", name);
    }
    // The summary is printed for the human format only, so the other formats carry just the action
    // rows; the log warnings above are written for every format.
    if (context.format() == output::OutputFormat::Human && !skipped.empty()) {
        error::Result<void> written = output::emit_message(context.format(), skipped_line(skipped), nullptr);
        if (!written) {
            co_return written;
        }
    }
    // If every match was passive, the rows are empty here and the command still succeeds.
    co_return finish_actions(context.format(), rows);
}

/// The host check of one host, refused when it is passive; for a host pattern the active matching hosts of
/// every instance.
boost::asio::awaitable<error::Result<void>> reschedule_host(const Context& context, std::string host) {
    // A pattern may match hosts on several instances, so it takes the route that loops over
    // connections. A plain name is resolved to one connection below.
    if (is_pattern(host)) {
        // Each matching host decides for itself: a passive one among them is skipped, not rescheduled.
        error::Result<std::vector<config::Connection>> connections = co_await context.for_optional_host(host);
        QUORVIX_CO_TRY(void, connections);
        error::Result<void> done = co_await reschedule_matching(context, std::move(*connections),
                                                                object_filter(host, std::nullopt), false, hosts);
        co_return done;
    }
    // From here the host is a single name, so a missing or passive host is an error instead of a
    // skipped entry.
    error::Result<config::Connection> connection = co_await context.for_host(host);
    QUORVIX_CO_TRY(void, connection);
    IcingaFilter query_filter = object_filter(host, std::nullopt);
    auto found = co_await hosts(*connection, std::move(query_filter));
    QUORVIX_CO_TRY(void, found);
    if (found->empty()) {
        QUORVIX_CO_RETURN_ERROR(void, unknown_object(host, std::nullopt, connection->name()));
    }
    // Tested before the request is built, so a passive host never receives the action.
    if (output::is_passive(found->front().checkable)) {
        QUORVIX_CO_RETURN_ERROR(void, error::Error(error::Error::PassiveCheck{host}));
    }
    std::vector<ActionRow> rows;
    // The filter is built afresh because the first one was moved into the query.
    ostrel::error::Result<RescheduleCheck> request = reschedule_now(object_filter(host, std::nullopt));
    error::Result<void> sent = co_await send_action(*connection, std::move(request), rows);
    if (!sent) {
        co_return sent;
    }
    co_return finish_actions(context.format(), rows);
}

/// The matching services of every connection in turn.
boost::asio::awaitable<error::Result<void>> reschedule_services(const Context& context, Reschedule params) {
    // Decides what a passive match means later: an error when one service was named, a skipped
    // entry otherwise.
    const bool single = names_single_service(params);
    // A placeholder only: both branches below overwrite it, so its empty error never reaches the
    // caller.
    error::Result<std::vector<config::Connection>> connections =
        tl::unexpected(error::Error(error::Error::NotFound{""}));
    if (params.all_hosts) {
        connections = co_await context.all();
    } else {
        connections = co_await context.for_optional_host(params.host);
    }
    QUORVIX_CO_TRY(void, connections);
    error::Result<void> done = co_await reschedule_matching(context, std::move(*connections),
                                                            reschedule_services_filter(params), single, services);
    co_return done;
}

/// The `check` subcommands, one overload each.
struct CheckSubcommands {
    // Refers to the context in the frame of run_check, which awaits the chosen command before that
    // frame ends.
    const Context& context;

    // Returns the awaitable of the command without awaiting it, so both overloads have the one
    // return type that std::visit requires.
    boost::asio::awaitable<error::Result<void>> operator()(cli::CheckCommand::Reschedule& reschedule) const {
        return check_reschedule(context, reschedule_of(reschedule));
    }
    // Takes the alternative by non-const reference so that its strings can be moved out; the
    // command is used only once.
    boost::asio::awaitable<error::Result<void>> operator()(cli::CheckCommand::SubmitResult& submit) const {
        return check_submit_result(context, std::move(submit.host), std::move(submit.service), submit.exit_status,
                                   std::move(submit.plugin_output));
    }
};

/// The context, then the chosen check command.
boost::asio::awaitable<error::Result<void>> run_check(const cli::Options& options, cli::CheckCommand command) {
    // A context that cannot be built ends the command here, before either subcommand starts.
    error::Result<Context> context = context_of(options);
    QUORVIX_CO_TRY(void, context);
    const CheckSubcommands subcommands{*context};
    error::Result<void> done = co_await std::visit(subcommands, command.value);
    co_return done;
}

}  // namespace

// The values are matched to the fields by position, so their order must follow the declaration of
// Reschedule. The quiet_fail flag is left out because check_command handles it.
Reschedule reschedule_of(const cli::CheckCommand::Reschedule& options) {
    return Reschedule{options.host, options.service, options.all_services, options.all_hosts, options.non_ok};
}

// True for a service given by its plain name with neither "all" flag set. A pattern gives false,
// so passive matches are then skipped instead of refused. The host is not looked at.
bool names_single_service(const Reschedule& params) {
    return !params.all_hosts && params.service && !params.all_services && !is_pattern(*params.service);
}

// Only the host, the service and non_ok shape the filter. The all_hosts flag acts elsewhere, in
// the choice of connections.
IcingaFilter reschedule_services_filter(const Reschedule& params) {
    filter::Conditions conditions = filter::Conditions()
                                        .name("host.name", params.host ? std::optional<std::string_view>(*params.host)
                                                                       : std::nullopt)
                                        .name("service.name", params.service
                                                                  ? std::optional<std::string_view>(*params.service)
                                                                  : std::nullopt);
    // States 1, 2 and 3 pass this condition; only state 0 is left out.
    if (params.non_ok) {
        conditions = std::move(conditions).condition("service.state != 0");
    }
    return filter::icinga_filter(IcingaObjectType::Service, std::move(conditions).build());
}

// The names are passed beside the term as the value for {var}, not formatted into its text. Every
// type other than Host gets the service term.
IcingaFilter full_names_filter(IcingaObjectType type, std::vector<std::string> full_names) {
    const std::string_view term = type == IcingaObjectType::Host ? "host.__name in {var}" : "service.__name in {var}";
    return filter::icinga_filter(type, filter::Conditions().condition_with(term, std::move(full_names)).build());
}

// For web1!backup and web2!backup this gives "skipped 2 passive checks: web1!backup, web2!backup".
std::string skipped_line(const std::vector<std::string>& skipped) {
    return fmt::format("skipped {} passive checks: {}", skipped.size(), fmt::join(skipped, ", "));
}

// With neither a service nor all_services the host's own check is meant, and then a host is
// required. Otherwise services are rescheduled and the host may be absent.
boost::asio::awaitable<error::Result<void>> check_reschedule(const Context& context, Reschedule params) {
    if (!params.service && !params.all_services) {
        if (!params.host) {
            QUORVIX_CO_RETURN_ERROR(void, error::Error(error::Error::NotFound{"--host is required"}));
        }
        error::Result<void> done = co_await reschedule_host(context, std::move(*params.host));
        co_return done;
    }
    error::Result<void> done = co_await reschedule_services(context, std::move(params));
    co_return done;
}

// Sends the result without querying for the object first; whether it exists is learned from the
// reply.
boost::asio::awaitable<error::Result<void>> check_submit_result(const Context& context, std::string host,
                                                                std::optional<std::string> service,
                                                                std::uint64_t exit_status, std::string plugin_output) {
    error::Result<config::Connection> connection = co_await context.for_host(host);
    QUORVIX_CO_TRY(void, connection);
    // The execution times and the ttl are explicitly left unset. The filter targets the service
    // when one is given, otherwise the host.
    ostrel::error::Result<ProcessCheckResult> request =
        ProcessCheckResult::builder()
            .exit_status(exit_status)
            .plugin_output(std::move(plugin_output))
            .execution_start(std::nullopt)
            .execution_end(std::nullopt)
            .ttl(std::nullopt)
            .filter(object_filter(host, service ? std::optional<std::string_view>(*service) : std::nullopt))
            .build();
    std::vector<ActionRow> rows;
    error::Result<void> sent = co_await send_action(*connection, std::move(request), rows);
    // Must come before the test for empty rows, so that a failed request is reported with its own
    // error and not as an unknown object.
    if (!sent) {
        co_return sent;
    }
    // Icinga answers a result for an object it does not have with no status at all (and HTTP 500): the
    // result went nowhere, which must not pass for success.
    if (rows.empty()) {
        QUORVIX_CO_RETURN_ERROR(void, unknown_object(host,
                                                     service ? std::optional<std::string_view>(*service) : std::nullopt,
                                                     connection->name()));
    }
    co_return finish_actions(context.format(), rows);
}

// Successes, and errors without the flag, pass through unchanged. With the flag an error is
// logged, written to stderr and turned into success, so the caller no longer sees a failure.
error::Result<void> quiet(error::Result<void> result, bool quiet_fail) {
    if (!quiet_fail || result) {
        return result;
    }
    const std::string message = result.error().message();
    OSTREL_LOG(error, log_target, {}, "{}", message);
    // Flushed first so that rows already printed appear ahead of the message when both streams go
    // to the same terminal.
    std::fflush(stdout);
    // The message is passed as an argument, not as the format, so a percent sign in it is printed
    // literally.
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    return {};
}

boost::asio::awaitable<error::Result<void>> check_command(const cli::Options& options, cli::CheckCommand command) {
    // Read before the command is moved into run_check. The generic lambda requires every
    // alternative of the command to have a quiet_fail member.
    const bool quiet_fail = std::visit([](const auto& c) { return c.quiet_fail; }, command.value);
    error::Result<void> outcome = co_await run_check(options, std::move(command));
    // The outcome includes errors from building the context, so quiet_fail covers those as well as
    // failed checks.
    co_return quiet(std::move(outcome), quiet_fail);
}

}  // namespace trelm_quorvix::commands
