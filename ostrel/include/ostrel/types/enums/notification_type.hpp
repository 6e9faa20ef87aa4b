// Notification types, by name: each is read by its upper-case name or its variant name, written by the latter.
#pragma once

#include "ostrel/json/enum.hpp"

#include <cstdint>

namespace ostrel::types::enums::notification_type {

/// The kind of a notification.
enum class IcingaNotificationType : std::uint8_t {
    // Without explicit values the variants count up from 0, so DowntimeStart is 0 and FlappingEnd
    // is 8. A value-initialized member, such as the one in IcingaEventNotification, therefore
    // starts as DowntimeStart.
    DowntimeStart,
    DowntimeEnd,
    DowntimeRemoved,
    Custom,
    Acknowledgement,
    Problem,
    Recovery,
    FlappingStart,
    FlappingEnd,
};

// The parameter has no name because only its type matters: it picks this overload among the
// json_enum functions.
constexpr auto json_enum(IcingaNotificationType) {
    using enum IcingaNotificationType;
    // In each row the empty third entry leaves the wire name equal to the variant name, and the
    // fourth is a second spelling accepted on reading. DowntimeRemoved pairs with
    // "DOWNTIMECANCELLED", so the fourth entry cannot be derived by upper-casing the variant name.
    return json::enum_table<IcingaNotificationType>("IcingaNotificationType", json::EnumWire::name,
                                                    {{DowntimeStart, "DowntimeStart", {}, "DOWNTIMESTART"},
                                                     {DowntimeEnd, "DowntimeEnd", {}, "DOWNTIMEEND"},
                                                     {DowntimeRemoved, "DowntimeRemoved", {}, "DOWNTIMECANCELLED"},
                                                     {Custom, "Custom", {}, "CUSTOM"},
                                                     {Acknowledgement, "Acknowledgement", {}, "ACKNOWLEDGEMENT"},
                                                     {Problem, "Problem", {}, "PROBLEM"},
                                                     {Recovery, "Recovery", {}, "RECOVERY"},
                                                     {FlappingStart, "FlappingStart", {}, "FLAPPINGSTART"},
                                                     {FlappingEnd, "FlappingEnd", {}, "FLAPPINGEND"}});
}

}  // namespace ostrel::types::enums::notification_type
