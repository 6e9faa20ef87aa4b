// One record of the Icinga 2 event stream: fifteen kinds, tagged by "type", read from one line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "ostrel/json/json.hpp"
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

/// One event of the stream, holding the record of its kind.
class IcingaEvent {
public:
    /// The kinds in their order; the tag of each is its name, except "CommentRemoved" for CommentRemove.
    enum class Kind : std::uint8_t {
        CheckResult,
        StateChange,
        Notification,
        AcknowledgementSet,
        AcknowledgementCleared,
        CommentAdded,
        CommentRemove,
        DowntimeAdded,
        DowntimeRemoved,
        DowntimeStarted,
        DowntimeTriggered,
        ObjectCreated,
        ObjectDeleted,
        ObjectModified,
        Flapping,
    };

    using Variant =
        std::variant<check_result::IcingaEventCheckResult, state_change::IcingaEventStateChange,
                     notification::IcingaEventNotification, acknowledgement_set::IcingaEventAcknowledgementSet,
                     acknowledgement_cleared::IcingaEventAcknowledgementCleared,
                     comment_added::IcingaEventCommentAdded, comment_removed::IcingaEventCommentRemoved,
                     downtime_added::IcingaEventDowntimeAdded, downtime_removed::IcingaEventDowntimeRemoved,
                     downtime_started::IcingaEventDowntimeStarted, downtime_triggered::IcingaEventDowntimeTriggered,
                     object_created::IcingaEventObjectCreated, object_deleted::IcingaEventObjectDeleted,
                     object_modified::IcingaEventObjectModified, flapping::IcingaEventFlapping>;

    /// The event holding `record`; its kind follows from the record's type.
    template <class T>
        requires std::is_constructible_v<Variant, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, IcingaEvent>)
    IcingaEvent(T&& record) : value_(std::forward<T>(record)) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(value_.index()); }
    [[nodiscard]] const Variant& variant() const noexcept { return value_; }
    /// The held record, or nullptr when the event is of another kind.
    template <class T>
    [[nodiscard]] const T* get_if() const noexcept {
        return std::get_if<T>(&value_);
    }

    friend bool operator==(const IcingaEvent&, const IcingaEvent&) = default;

private:
    Variant value_;
};

/// The value of "type" that tags events of `kind` ("CommentRemoved" for CommentRemove).
[[nodiscard]] std::string_view tag(IcingaEvent::Kind kind) noexcept;
/// The name of `kind` ("CommentRemove"), shown in diagnostic text.
[[nodiscard]] std::string_view kind_name(IcingaEvent::Kind kind) noexcept;

/// Reads one event from the JSON value at the start of `line` (what follows the value is not looked at).
/// Failures of the line's JSON or of its tag carry their position and path; failures of the kind's record
/// are the bare message.
[[nodiscard]] json::Result<IcingaEvent> read_event_line(std::string_view line);

/// The event as a JSON object value: "type" with the tag and the record's fields under their keys.
[[nodiscard]] json::Value serialize(const IcingaEvent& event);

/// The event's diagnostic text, Kind(Record { .. }), on one line or (pretty) one field per line.
[[nodiscard]] std::string diagnostic(const IcingaEvent& event, bool pretty);

}  // namespace ostrel::types::event_stream
