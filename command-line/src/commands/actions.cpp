// Object filters of actions, the rows of action replies, and the final report of an action command.
#include "trelm_quorvix/commands/actions.hpp"

#include "trelm_quorvix/filter.hpp"
#include "trelm_quorvix/filter/icinga_filter.hpp"
#include "trelm_quorvix/output/emit.hpp"
#include "trelm_quorvix/timespec.hpp"

#include <fmt/format.h>

#include <string>

namespace trelm_quorvix::commands {

using ostrel::types::enums::object_type::IcingaObjectType;

namespace {
/// The plain date-time the time expression module converts instants into.
struct WholeSeconds {
    // Together with the nanoseconds, this is what request_time hands to Timestamp::from_parts.
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};
}  // namespace

// A service is identified by host and service name together, since the same service name can occur
// on many hosts. Without a service the filter selects the host object itself, not its services.
ostrel::types::filter::IcingaFilter object_filter(std::string_view host, std::optional<std::string_view> service) {
    if (service) {
        return filter::icinga_filter(IcingaObjectType::Service,
                                     filter::Conditions().name("host.name", host).name("service.name", *service).build());
    }
    return filter::icinga_filter(IcingaObjectType::Host, filter::Conditions().name("host.name", host).build());
}

// Builds the error without returning it, so that coroutines can pass it to their own return macro.
// For host web1, service http and instance prod the text is "no service web1!http on prod".
error::Error unknown_object(std::string_view host, std::optional<std::string_view> service,
                            std::string_view instance) {
    if (service) {
        return error::Error::NotFound{fmt::format("no service {}!{} on {}", host, *service, instance)};
    }
    return error::Error::NotFound{fmt::format("no host {} on {}", host, instance)};
}

void action_rows(const config::Connection& connection, ActionReply result, std::vector<output::ActionRow>& rows) {
    // The rows are appended, never cleared, so a command can collect several replies in one
    // vector.
    rows.reserve(rows.size() + result.results.size());
    for (ostrel::types::action::StatusResponse& status : result.results) {
        // The reply is owned by value, so its status text can be moved out; the loop variable must
        // stay non-const for that.
        rows.push_back(output::ActionRow{connection.name(), status.code, std::move(status.status)});
    }
}

// Can fail twice: when the instant does not convert to a date-time, and when the converted parts
// do not form a timestamp. The second error quotes the instant in RFC 3339 form.
error::Result<ostrel::wire::Timestamp> request_time(timespec::Instant instant) {
    return timespec::to_offset_date_time<WholeSeconds>(instant).and_then(
        [instant](WholeSeconds whole) -> error::Result<ostrel::wire::Timestamp> {
            if (auto stamp = ostrel::wire::Timestamp::from_parts(whole.seconds, whole.nanoseconds)) {
                return *stamp;
            }
            return tl::unexpected(timespec::invalid(timespec::to_rfc3339(instant), "timestamp was not in range"));
        });
}

error::Result<void> finish_actions(output::OutputFormat format, const std::vector<output::ActionRow>& rows) {
    // The rows are printed before any failure is counted, so the user sees every status even when
    // the command fails. An output error is returned first and hides failed rows.
    if (auto written = output::emit_actions(format, rows); !written) {
        return written;
    }
    // Counted apart from the text: a failed row with an empty status must still fail the command.
    std::size_t failed = 0;
    std::string failures;
    for (const output::ActionRow& row : rows) {
        if (row.code >= action_failure_code) {
            // The test uses the count before the increment, so the first failure gets no
            // separator. Failing statuses "a", "" and "b" become "a; ; b".
            if (failed++ > 0) {
                failures += "; ";
            }
            failures += row.status;
        }
    }
    if (failed > 0) {
        return tl::unexpected(error::Error(error::Error::ActionFailed{std::move(failures)}));
    }
    // No rows at all also counts as success; callers that need at least one status must check for
    // it themselves.
    return {};
}

}  // namespace trelm_quorvix::commands
