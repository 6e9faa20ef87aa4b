// `event watch`: the live event streams of the instances, merged and printed one line per event.
#pragma once

#include "ostrel/json/value.hpp"
#include "ostrel/types/enums/event_stream_type.hpp"
#include "ostrel/types/filter.hpp"
#include "trelm_quorvix/cli/event_type_arg.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/error.hpp"
#include "trelm_quorvix/timespec/zone.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::commands {

/// The event kind a command-line event type subscribes to (comment-removed is "CommentRemove").
[[nodiscard]] ostrel::types::enums::event_stream_type::IcingaEventStreamType event_type(cli::EventTypeArg type) noexcept;

/// The kinds to subscribe to: each of `types` in order (repeats kept), or when it is empty the default kinds
/// (state changes, acknowledgements set and cleared, downtimes added, removed and started).
[[nodiscard]] std::vector<ostrel::types::enums::event_stream_type::IcingaEventStreamType> event_kinds(
    const std::vector<cli::EventTypeArg>& types);

/// The host filter of the stream. It selects an event whose host (and service, when one is given) is named at
/// the top ("host", "service") or in its downtime or comment ("host_name", "service_name"), as three
/// alternatives joined by `||`, e.g. `(event.host != "" && event.host == "<host>") || (event.downtime.host_name
/// != "" && ...) || (event.comment.host_name != "" && ...)`. A name with `*` or `?` is compared with
/// `match("<name>", field)`, any other one for equality. Each value is written as a JSON string literal, no filter
/// variables (the event stream has none).
[[nodiscard]] ostrel::types::filter::IcingaFilter event_filter(std::string_view host,
                                                               const std::optional<std::string>& service);

/// The queue name every stream of one watch shares: "quorvix-" and the process id.
[[nodiscard]] std::string event_queue_name();

/// The human line of one event (its JSON value): time (local, "%Y-%m-%d %H:%M:%S"), instance, kind, object
/// ("host" or "host!service"; a downtime or comment event's from its downtime or comment), state and output (the
/// first line of the check output, else the comment: a comment event's text, a downtime's comment), separated by
/// single blanks; a part that is missing stays empty.
[[nodiscard]] std::string event_summary(std::string_view instance, const ostrel::json::Value& event,
                                        const timespec::TimeZone& zone);

/// `event_summary` in the process's time zone.
[[nodiscard]] std::string event_summary(std::string_view instance, const ostrel::json::Value& event);

/// Watches the event streams of the host's instance (a plain host) or of all instances; Icinga ends them on
/// each reload of its configuration. A stream that ends while others remain gives the warning "event stream of
/// Icinga instance {} ended" and the watch goes on; when the last one ends, the watch fails with StreamEnded for
/// it. Fails with the context's error, Icinga when a stream cannot be opened (nothing printed then),
/// EventStream for a broken stream or an undecodable line, or the printing error.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> event_watch(const Context& context,
                                                                      std::optional<std::string> host,
                                                                      std::optional<std::string> service,
                                                                      std::vector<cli::EventTypeArg> types);

}  // namespace trelm_quorvix::commands
