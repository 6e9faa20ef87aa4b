// What every command that acts on Icinga objects shares: the filter naming one host or one service of a host,
// the result rows of an action reply, sending one action, and the final printing and verdict.
#pragma once

#include "ostrel/error.hpp"
#include "ostrel/types/action.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/wire/timestamp.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/config/connection.hpp"
#include "trelm_quorvix/error.hpp"
#include "trelm_quorvix/output/output_format.hpp"
#include "trelm_quorvix/output/rows.hpp"
#include "trelm_quorvix/timespec/instant.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace trelm_quorvix::commands {

/// The reply of every action: one status per object the action touched.
using ActionReply = ostrel::types::query::ResultsWrapper<ostrel::types::action::StatusResponse>;

/// The status code from which on an object counts as failed.
inline constexpr double action_failure_code = 300.0;

/// A Host filter on "host.name", or with a service a Service filter on "host.name" and then "service.name".
/// A name holding `*` or `?` becomes a `match` pattern; the host's variable is v0, the service's v1.
[[nodiscard]] ostrel::types::filter::IcingaFilter object_filter(std::string_view host,
                                                                std::optional<std::string_view> service);

/// NotFound "no host {} on {}", or with a service "no service {}!{} on {}" (host, service, instance name): what an
/// action that touched no object, or a query that found none, ends with.
[[nodiscard]] error::Error unknown_object(std::string_view host, std::optional<std::string_view> service,
                                          std::string_view instance);

/// Appends one row per status of `result`, in reply order, tagged with the connection's instance name.
void action_rows(const config::Connection& connection, ActionReply result, std::vector<output::ActionRow>& rows);

/// Prints every row in `format` ("nothing to do" when there are none), then fails with ActionFailed holding the
/// status texts of the rows with a code of 300 or more joined by "; ". An output error (Io, Json) is returned
/// instead of the verdict.
[[nodiscard]] error::Result<void> finish_actions(output::OutputFormat format,
                                                 const std::vector<output::ActionRow>& rows);

/// The time value of a request for an instant read from a time expression: its whole seconds (the fraction
/// dropped). Fails with InvalidTime outside the years -9999 to 9999.
[[nodiscard]] error::Result<ostrel::wire::Timestamp> request_time(timespec::Instant instant);

/// One action of a command: the built request (a builder error becomes Icinga), sent over the connection's client
/// (a send, status or decoding failure becomes Icinga), its statuses appended to `rows` with `action_rows`.
/// `rows` must stay alive until the operation completes; the caller awaits it at once.
template <class Action>
[[nodiscard]] boost::asio::awaitable<error::Result<void>> send_action(config::Connection connection,
                                                                      ostrel::error::Result<Action> request,
                                                                      std::vector<output::ActionRow>& rows) {
    if (!request) {
        QUORVIX_CO_RETURN_ERROR(void, error::Error(error::Error::Icinga{std::move(request.error())}));
    }
    ostrel::error::Result<ActionReply> reply = co_await connection.client.rest(std::move(*request));
    if (!reply) {
        QUORVIX_CO_RETURN_ERROR(void, error::Error(error::Error::Icinga{std::move(reply.error())}));
    }
    action_rows(connection, std::move(*reply), rows);
    error::Result<void> done;
    co_return done;
}

}  // namespace trelm_quorvix::commands
