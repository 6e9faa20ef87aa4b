// The event of a downtime being removed.
#pragma once

#include "ostrel/json/record.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::downtime_removed {

/// A downtime was removed, ended or cancelled.
struct IcingaEventDowntimeRemoved {
    wire::Timestamp timestamp{};
    runtime_objects::downtime::IcingaDowntime downtime;

    friend bool operator==(const IcingaEventDowntimeRemoved&, const IcingaEventDowntimeRemoved&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventDowntimeRemoved;
        return json::record("IcingaEventDowntimeRemoved",
                            json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::downtime>("downtime"));
    }
};

}  // namespace ostrel::types::event_stream::downtime_removed
