// The event kinds that `event watch --type` subscribes to.
#pragma once

#include "trelm_quorvix/value_list.hpp"

#include <cstdint>
#include <string_view>

namespace trelm_quorvix::cli {

/// An event kind to watch.
enum class EventTypeArg : std::uint8_t {
    // The values run from 0 in the order of the rows in event_type_arg_values, so CheckResult is 0
    // and "check-result" is row 0. The parser stores the index of a matched possible value, which
    // equals the enumerator only while both orders agree. A kind added or moved here needs its row
    // at the same place, and the table's length of 12 has to follow.
    CheckResult,
    StateChange,
    Notification,
    AcknowledgementSet,
    AcknowledgementCleared,
    CommentAdded,
    CommentRemoved,
    DowntimeAdded,
    DowntimeRemoved,
    DowntimeStarted,
    DowntimeTriggered,
    // One kind stands for both the start and the end of flapping, whereas comments have one kind
    // for adding and one for removing. As the last of twelve it has the value 11.
    Flapping,
};

/// Every event kind in declaration order.
inline constexpr ValueList<EventTypeArg, 12> event_type_arg_values{{
    {EventTypeArg::CheckResult, "check-result", "every check result", "CheckResult"},
    {EventTypeArg::StateChange, "state-change", "state changes", "StateChange"},
    {EventTypeArg::Notification, "notification", "notifications", "Notification"},
    {EventTypeArg::AcknowledgementSet, "acknowledgement-set", "acknowledgements set", "AcknowledgementSet"},
    {EventTypeArg::AcknowledgementCleared, "acknowledgement-cleared", "acknowledgements removed",
     "AcknowledgementCleared"},
    {EventTypeArg::CommentAdded, "comment-added", "comments added", "CommentAdded"},
    {EventTypeArg::CommentRemoved, "comment-removed", "comments removed", "CommentRemoved"},
    {EventTypeArg::DowntimeAdded, "downtime-added", "downtimes added", "DowntimeAdded"},
    {EventTypeArg::DowntimeRemoved, "downtime-removed", "downtimes removed", "DowntimeRemoved"},
    {EventTypeArg::DowntimeStarted, "downtime-started", "downtimes started", "DowntimeStarted"},
    {EventTypeArg::DowntimeTriggered, "downtime-triggered", "downtimes triggered", "DowntimeTriggered"},
    {EventTypeArg::Flapping, "flapping", "flapping started or ended", "Flapping"},
}};

/// The command-line name, help and debug name of `value`.
[[nodiscard]] constexpr const ValueListEntry<EventTypeArg>& describe(EventTypeArg value) noexcept {
    // The table has static storage duration, so a reference to one of its rows stays valid for the
    // whole program. DowntimeAdded, for example, leads to the row named "downtime-added".
    return entry_of(event_type_arg_values, value);
}

}  // namespace trelm_quorvix::cli
