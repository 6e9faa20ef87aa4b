// A downtime of a host or a service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/config_object.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::runtime_objects::downtime {

/// A downtime: its own attributes and, flattened, the configuration object. Read from the "attrs" of a
/// downtimes query result and from the "downtime" of downtime events; written back into a JSON value with
/// every key present.
struct IcingaDowntime {
    enums::object_type::IcingaObjectType object_type{};
    common::config_object::IcingaConfigObject config_object;
    names::IcingaHostName host_name;
    /// none for a host downtime; null, "" or an absent key on the wire, written as "".
    std::optional<names::IcingaServiceName> service_name;
    std::optional<wire::Timestamp> entry_time;
    std::string author;
    std::string comment;
    std::optional<wire::Timestamp> start_time;
    std::optional<wire::Timestamp> end_time;
    std::optional<wire::Timestamp> trigger_time;
    std::optional<bool> fixed;
    std::optional<wire::Duration> duration;
    std::optional<names::IcingaDowntimeName> triggered_by;
    std::optional<names::IcingaScheduledDowntimeName> scheduled_by;
    std::optional<names::IcingaDowntimeName> parent;
    std::optional<std::vector<names::IcingaDowntimeName>> triggers;
    std::uint64_t legacy_id = 0;
    std::optional<wire::Timestamp> remove_time;
    std::optional<bool> was_canceled;
    std::optional<std::string> config_owner;
    std::optional<std::string> config_owner_hash;
    std::optional<names::IcingaZoneName> authoritative_zone;

    friend bool operator==(const IcingaDowntime&, const IcingaDowntime&) = default;

    static constexpr auto json_record() {
        using R = IcingaDowntime;
        using OptTs = wire::OptionalIcingaTimestamp;
        return json::record(
            "IcingaDowntime", json::field<&R::object_type>("object_type").key("type"),
            json::flatten<&R::config_object>("config_object"), json::field<&R::host_name>("host_name"),
            json::field<&R::service_name, wire::EmptyStringOrParse<names::IcingaServiceName>>("service_name")
                .optional(),
            json::field<&R::entry_time, OptTs>("entry_time"), json::field<&R::author>("author"),
            json::field<&R::comment>("comment"), json::field<&R::start_time, OptTs>("start_time"),
            json::field<&R::end_time, OptTs>("end_time"), json::field<&R::trigger_time, OptTs>("trigger_time"),
            json::field<&R::fixed>("fixed"),
            json::field<&R::duration, wire::OptionalSecondsAsDuration>("duration"),
            json::field<&R::triggered_by>("triggered_by"), json::field<&R::scheduled_by>("scheduled_by"),
            json::field<&R::parent>("parent"), json::field<&R::triggers>("triggers"),
            json::field<&R::legacy_id>("legacy_id"), json::field<&R::remove_time, OptTs>("remove_time"),
            json::field<&R::was_canceled>("was_canceled"), json::field<&R::config_owner>("config_owner"),
            json::field<&R::config_owner_hash>("config_owner_hash"),
            json::field<&R::authoritative_zone>("authoritative_zone"));
    }
};

}  // namespace ostrel::types::runtime_objects::downtime
