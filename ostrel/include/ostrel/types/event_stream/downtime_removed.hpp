// The event of a downtime being removed.
#pragma once

#include <string_view>

#include "ostrel/types/event_stream/detail/kinds.hpp"

namespace ostrel::types::event_stream::downtime_removed {

struct IcingaEventDowntimeRemovedKind {
    static constexpr std::string_view type_name = "IcingaEventDowntimeRemoved";
};

/// A downtime removed or cancelled.
using IcingaEventDowntimeRemoved = detail::DowntimeEvent<IcingaEventDowntimeRemovedKind>;

}  // namespace ostrel::types::event_stream::downtime_removed
