// One record of the Icinga 2 event stream: its fifteen kinds, the line reader and the JSON value form.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/event_stream_type.hpp"
#include "ostrel/types/event_stream/acknowledgement_cleared.hpp"
#include "ostrel/types/event_stream/acknowledgement_set.hpp"
#include "ostrel/types/event_stream/check_result.hpp"
#include "ostrel/types/event_stream/comment_added.hpp"
#include "ostrel/types/event_stream/comment_removed.hpp"
#include "ostrel/types/event_stream/downtime_added.hpp"
#include "ostrel/types/event_stream/downtime_removed.hpp"
#include "ostrel/types/event_stream/downtime_started.hpp"
#include "ostrel/types/event_stream/downtime_triggered.hpp"
#include "ostrel/types/event_stream/flapping.hpp"
#include "ostrel/types/event_stream/notification.hpp"
#include "ostrel/types/event_stream/object_created.hpp"
#include "ostrel/types/event_stream/object_deleted.hpp"
#include "ostrel/types/event_stream/object_modified.hpp"
#include "ostrel/types/event_stream/state_change.hpp"

namespace ostrel::types::event_stream {

/// One event stream record: one of fifteen kinds, each holding the record of its kind. The position of
/// the alternative in `value` is the kind's number, the same as in IcingaEventStreamType.
struct IcingaEvent {
    using Record =
        std::variant<check_result::IcingaEventCheckResult, state_change::IcingaEventStateChange,
                     notification::IcingaEventNotification, acknowledgement_set::IcingaEventAcknowledgementSet,
                     acknowledgement_cleared::IcingaEventAcknowledgementCleared, comment_added::IcingaEventCommentAdded,
                     comment_removed::IcingaEventCommentRemoved, downtime_added::IcingaEventDowntimeAdded,
                     downtime_removed::IcingaEventDowntimeRemoved, downtime_started::IcingaEventDowntimeStarted,
                     downtime_triggered::IcingaEventDowntimeTriggered, object_created::IcingaEventObjectCreated,
                     object_deleted::IcingaEventObjectDeleted, object_modified::IcingaEventObjectModified,
                     flapping::IcingaEventFlapping>;

    Record value;

    friend bool operator==(const IcingaEvent&, const IcingaEvent&) = default;

    /// The kind of this event.
    [[nodiscard]] enums::event_stream_type::IcingaEventStreamType kind() const noexcept;

    /// The event as one JSON object: its tag under "type" and its record's fields under their keys, in
    /// ascending key order; every key present, an absent value (a host event's "service") as null. States
    /// are written as numbers, the flapping thresholds under "threshold_low" and "threshold_high", as the
    /// server sends them. Never fails.
    [[nodiscard]] json::Value serialize() const;
};

/// The tag of a kind on the wire: the value of "type" in an event line.
[[nodiscard]] std::string_view event_tag(enums::event_stream_type::IcingaEventStreamType kind) noexcept;

/// Reads one event line: one JSON object (or array) from the start of `line`; what follows it is not looked
/// at. Malformed JSON and a missing, repeated or unknown tag fail with the position and the JSON path; a
/// failure of the kind's record fails with the bare message (no path, no position).
[[nodiscard]] json::Result<IcingaEvent> read_event_line(std::string_view line);

/// Diagnostic text: the kind's name and the record in parentheses, e.g. CheckResult(IcingaEventCheckResult {..}).
void debug_value(json::DebugWriter& w, const IcingaEvent& event);

}  // namespace ostrel::types::event_stream
