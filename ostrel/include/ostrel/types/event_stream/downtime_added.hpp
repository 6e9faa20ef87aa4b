// The event of a downtime being added.
#pragma once

#include <string_view>

#include "ostrel/types/event_stream/detail/kinds.hpp"

namespace ostrel::types::event_stream::downtime_added {

struct IcingaEventDowntimeAddedKind {
    static constexpr std::string_view type_name = "IcingaEventDowntimeAdded";
};

/// A downtime scheduled.
using IcingaEventDowntimeAdded = detail::DowntimeEvent<IcingaEventDowntimeAddedKind>;

}  // namespace ostrel::types::event_stream::downtime_added
