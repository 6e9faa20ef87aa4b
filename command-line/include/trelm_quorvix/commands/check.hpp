// `check reschedule` and `check submit-result`, and the `--quiet-fail` wrapper both of them end with.
#pragma once

#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"
#include "trelm_quorvix/cli/options.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelm_quorvix::commands {

/// The parameters of `check reschedule`. The command line guarantees `host` unless `all_hosts`, `service` with
/// `all_hosts`, and `all_services` only with `host` and never with `service`.
struct Reschedule {
    std::optional<std::string> host;
    /// A service name; `*` and `?` are wildcards.
    std::optional<std::string> service;
    bool all_services = false;
    bool all_hosts = false;
    bool non_ok = false;
};

/// The `Reschedule` record of the `check reschedule` options (`--quiet-fail` is not part of it).
[[nodiscard]] Reschedule reschedule_of(const cli::CheckCommand::Reschedule& options);

/// True when the options name exactly one service (no `--all-hosts`, no `--all-services`, a service without
/// wildcards): that service must not be passive.
[[nodiscard]] bool names_single_service(const Reschedule& params);

/// The Service filter that finds the services to reschedule: the host and the service as name terms (patterns
/// allowed), and with `non_ok` "service.state != 0".
[[nodiscard]] ostrel::types::filter::IcingaFilter reschedule_services_filter(const Reschedule& params);

/// The filter "service.__name in v0" (type Service) or "host.__name in v0" (type Host) with the full names as one
/// array variable, in the given order.
[[nodiscard]] ostrel::types::filter::IcingaFilter full_names_filter(
    ostrel::types::enums::object_type::IcingaObjectType type, std::vector<std::string> full_names);

/// The human line about passive services left out: "skipped {} passive checks: {}" (the count, the names
/// joined with ", ").
[[nodiscard]] std::string skipped_line(const std::vector<std::string>& skipped);

/// Makes active checks run now: without a service the host check of `params.host` (refused with PassiveCheck
/// when it is passive) or, for a host pattern, of the matching active hosts of every connection in turn; else the
/// matching active services of every connection in turn. Passive matches of a pattern are skipped with a warning;
/// one named service that is passive is refused with PassiveCheck. Prints the action rows; fails with NotFound,
/// PassiveCheck, Icinga, ActionFailed or an output error.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> check_reschedule(const Context& context,
                                                                           Reschedule params);

/// Submits one passive check result to the host, or to its service, on the host's instance, and prints the
/// action rows. Exit status and output go to the server unchecked. Fails with the connection's error, Icinga,
/// NotFound (the server knows no such object), ActionFailed or an output error.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> check_submit_result(const Context& context,
                                                                              std::string host,
                                                                              std::optional<std::string> service,
                                                                              std::uint64_t exit_status,
                                                                              std::string plugin_output);

/// `--quiet-fail`: with `quiet_fail` an error is logged at error level, its message and a line feed are written
/// to standard error, and the result becomes success; otherwise the result is returned unchanged.
[[nodiscard]] error::Result<void> quiet(error::Result<void> result, bool quiet_fail);

/// A `check` subcommand from the parsed options: the context is built first, inside `quiet`, so that
/// `--quiet-fail` also covers configuration errors.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> check_command(const cli::Options& options,
                                                                        cli::CheckCommand command);

}  // namespace trelm_quorvix::commands
