// The event of a notification sent for a host or a service.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/check_result.hpp"
#include "ostrel/types/enums/notification_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::notification {

/// A notification went out to `users` through `command`; `service` is none for a host.
struct IcingaEventNotification {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    names::IcingaNotificationCommandName command;
    // Order counts in comparisons: vector equality goes position by position, so events listing
    // users a, b and b, a are unequal.
    std::vector<names::IcingaUserName> users;
    // Keeps its long name as its key, since "type" is the event's tag. The braces start it at the
    // enumerator of value zero.
    enums::notification_type::IcingaNotificationType notification_type{};
    std::string author;
    std::string text;
    common::check_result::IcingaCheckResult check_result;

    friend bool operator==(const IcingaEventNotification&, const IcingaEventNotification&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventNotification;
        // Built with json::record directly, because state_event_record needs `state` and
        // `state_type` members, which this event lacks. A new member needs a field here as well:
        // the defaulted equality picks it up by itself, this list does not.
        return json::record("IcingaEventNotification", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::host>("host"), json::field<&R::service>("service"),
                            json::field<&R::command>("command"), json::field<&R::users>("users"),
                            json::field<&R::notification_type>("notification_type"), json::field<&R::author>("author"),
                            json::field<&R::text>("text"), json::field<&R::check_result>("check_result"));
    }
};

}  // namespace ostrel::types::event_stream::notification
