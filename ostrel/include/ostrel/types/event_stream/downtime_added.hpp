// The event of a downtime being scheduled.
#pragma once

#include "ostrel/json/record.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::downtime_added {

/// A downtime was scheduled.
struct IcingaEventDowntimeAdded {
    // The braces value-initialise the time, so a default-constructed event does not start with an
    // indeterminate one.
    wire::Timestamp timestamp{};
    runtime_objects::downtime::IcingaDowntime downtime;

    // Equality includes `timestamp`, so the same downtime reported at two different times gives
    // two unequal events.
    friend bool operator==(const IcingaEventDowntimeAdded&, const IcingaEventDowntimeAdded&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventDowntimeAdded;
        // Only the timestamp names a wire type, wire::IcingaTimestamp; `downtime` uses its own
        // default form.
        return json::record("IcingaEventDowntimeAdded", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::downtime>("downtime"));
    }
};

}  // namespace ostrel::types::event_stream::downtime_added
