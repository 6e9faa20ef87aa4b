// The event of a downtime starting.
#pragma once

#include <string_view>

#include "ostrel/types/event_stream/detail/kinds.hpp"

namespace ostrel::types::event_stream::downtime_started {

struct IcingaEventDowntimeStartedKind {
    static constexpr std::string_view type_name = "IcingaEventDowntimeStarted";
};

/// A downtime whose window began.
using IcingaEventDowntimeStarted = detail::DowntimeEvent<IcingaEventDowntimeStartedKind>;

}  // namespace ostrel::types::event_stream::downtime_started
