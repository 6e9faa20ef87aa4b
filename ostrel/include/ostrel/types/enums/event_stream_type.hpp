// The event kinds an event stream subscribes to.
#pragma once

#include "ostrel/json/enum.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string_view>

namespace ostrel::types::enums::event_stream_type {

/// The fifteen event kinds, in the order of the event records. The diagnostic text is the variant name.
enum class IcingaEventStreamType : std::uint8_t {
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

constexpr auto json_enum(IcingaEventStreamType) {
    using enum IcingaEventStreamType;
    return json::enum_table<IcingaEventStreamType>("IcingaEventStreamType", json::EnumWire::none,
                                                   {{CheckResult, "CheckResult"},
                                                    {StateChange, "StateChange"},
                                                    {Notification, "Notification"},
                                                    {AcknowledgementSet, "AcknowledgementSet"},
                                                    {AcknowledgementCleared, "AcknowledgementCleared"},
                                                    {CommentAdded, "CommentAdded"},
                                                    {CommentRemove, "CommentRemove"},
                                                    {DowntimeAdded, "DowntimeAdded"},
                                                    {DowntimeRemoved, "DowntimeRemoved"},
                                                    {DowntimeStarted, "DowntimeStarted"},
                                                    {DowntimeTriggered, "DowntimeTriggered"},
                                                    {ObjectCreated, "ObjectCreated"},
                                                    {ObjectDeleted, "ObjectDeleted"},
                                                    {ObjectModified, "ObjectModified"},
                                                    {Flapping, "Flapping"}});
}

/// The name by which a stream subscribes to the kind: the variant name, except "CommentRemoved" for
/// CommentRemove, the only name Icinga 2 knows for removed comments.
[[nodiscard]] constexpr std::string_view text_form(IcingaEventStreamType t) {
    return t == IcingaEventStreamType::CommentRemove ? std::string_view("CommentRemoved") : json::enum_name(t);
}

}  // namespace ostrel::types::enums::event_stream_type

template <>
struct fmt::formatter<ostrel::types::enums::event_stream_type::IcingaEventStreamType>
    : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(ostrel::types::enums::event_stream_type::IcingaEventStreamType t, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(ostrel::types::enums::event_stream_type::text_form(t), ctx);
    }
};
