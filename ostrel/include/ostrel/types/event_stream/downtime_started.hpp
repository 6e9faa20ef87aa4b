// The event of a downtime window beginning.
#pragma once

#include "ostrel/json/record.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::downtime_started {

/// The window of a downtime began.
struct IcingaEventDowntimeStarted {
    wire::Timestamp timestamp{};
    // Nested whole under its own "downtime" key; its fields are not spread into the event.
    runtime_objects::downtime::IcingaDowntime downtime;

    friend bool operator==(const IcingaEventDowntimeStarted&, const IcingaEventDowntimeStarted&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventDowntimeStarted;
        // The added, removed and triggered events list the same two fields, so this name string is
        // what sets the record apart; a copy of this struct has to change it along with the alias
        // R.
        return json::record("IcingaEventDowntimeStarted",
                            json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::downtime>("downtime"));
    }
};

}  // namespace ostrel::types::event_stream::downtime_started
