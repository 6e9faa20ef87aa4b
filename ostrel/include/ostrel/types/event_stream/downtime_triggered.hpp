// The event of a downtime taking effect.
#pragma once

#include "ostrel/json/record.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::downtime_triggered {

/// A downtime took effect: at its start if fixed, at the first problem in its window if flexible.
struct IcingaEventDowntimeTriggered {
    wire::Timestamp timestamp{};
    runtime_objects::downtime::IcingaDowntime downtime;

    friend bool operator==(const IcingaEventDowntimeTriggered&, const IcingaEventDowntimeTriggered&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventDowntimeTriggered;
        return json::record("IcingaEventDowntimeTriggered",
                            json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::downtime>("downtime"));
    }
};

}  // namespace ostrel::types::event_stream::downtime_triggered
