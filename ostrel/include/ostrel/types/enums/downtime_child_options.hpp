// What a scheduled downtime does to the children of its host, written by name.
#pragma once

#include "ostrel/json/enum.hpp"

#include <cstdint>

namespace ostrel::types::enums::downtime_child_options {

/// No child downtimes, triggered child downtimes, or non-triggered child downtimes.
enum class IcingaDowntimeChildOptions : std::uint8_t {
    DowntimeNoChildren,
    DowntimeTriggeredChildren,
    DowntimeNonTriggeredChildren,
};

constexpr auto json_enum(IcingaDowntimeChildOptions) {
    using enum IcingaDowntimeChildOptions;
    return json::enum_table<IcingaDowntimeChildOptions>("IcingaDowntimeChildOptions", json::EnumWire::name,
                                                        {{DowntimeNoChildren, "DowntimeNoChildren"},
                                                         {DowntimeTriggeredChildren, "DowntimeTriggeredChildren"},
                                                         {DowntimeNonTriggeredChildren, "DowntimeNonTriggeredChildren"}});
}

}  // namespace ostrel::types::enums::downtime_child_options
