// The event of a downtime being triggered.
#pragma once

#include <string_view>

#include "ostrel/types/event_stream/detail/kinds.hpp"

namespace ostrel::types::event_stream::downtime_triggered {

struct IcingaEventDowntimeTriggeredKind {
    static constexpr std::string_view type_name = "IcingaEventDowntimeTriggered";
};

/// A downtime that came into effect.
using IcingaEventDowntimeTriggered = detail::DowntimeEvent<IcingaEventDowntimeTriggeredKind>;

}  // namespace ostrel::types::event_stream::downtime_triggered
