// The event of a host or service starting or ending to flap.
#pragma once

#include <cstdint>
#include <optional>

#include "ostrel/json/json.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::flapping {

/// The keys a flapping threshold travelled under: Icinga 2 sends "threshold_low" and "threshold_high";
/// "flapping_threshold_low" and "flapping_threshold_high" are accepted too.
enum class IcingaFlappingThresholdKey : std::uint8_t { Threshold, FlappingThreshold };

constexpr auto json_enum(IcingaFlappingThresholdKey) {
    using enum IcingaFlappingThresholdKey;
    return json::enum_table<IcingaFlappingThresholdKey>("IcingaFlappingThresholdKey", json::EnumWire::none,
                                                        {{Threshold, "Threshold"},
                                                         {FlappingThreshold, "FlappingThreshold"}});
}

/// A host (no service) or a service started (`is_flapping`) or stopped flapping. The state travels as a
/// number, a host state when there is no service; the thresholds are written back under the keys they
/// were read from.
struct IcingaEventFlapping {
    wire::Timestamp timestamp;
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    enums::host_or_service_state::IcingaHostOrServiceState state;
    enums::state_type::IcingaStateType state_type{};
    bool is_flapping = false;
    double flapping_current = 0.0;
    double flapping_threshold_low = 0.0;
    double flapping_threshold_high = 0.0;
    IcingaFlappingThresholdKey threshold_low_key = IcingaFlappingThresholdKey::Threshold;
    IcingaFlappingThresholdKey threshold_high_key = IcingaFlappingThresholdKey::Threshold;

    friend bool operator==(const IcingaEventFlapping&, const IcingaEventFlapping&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventFlapping;
        return json::record("IcingaEventFlapping", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::host>("host"), json::field<&R::service>("service"),
                            json::field<&R::state>("state"), json::field<&R::state_type>("state_type"),
                            json::field<&R::is_flapping>("is_flapping"),
                            json::field<&R::flapping_current>("flapping_current"),
                            json::field<&R::flapping_threshold_low>("flapping_threshold_low"),
                            json::field<&R::flapping_threshold_high>("flapping_threshold_high"),
                            json::field<&R::threshold_low_key, json::form::ByNumber<IcingaFlappingThresholdKey>>(
                                "threshold_low_key"),
                            json::field<&R::threshold_high_key, json::form::ByNumber<IcingaFlappingThresholdKey>>(
                                "threshold_high_key"));
    }
};

/// Reads a flapping event from the members (or the elements after the tag) of an event line.
[[nodiscard]] json::Result<IcingaEventFlapping> read(const json::Content& content);

/// Adds the event's fields to an object value: the state as its number, the thresholds under their keys.
void insert_entries(json::Value::Object& out, const IcingaEventFlapping& event);

}  // namespace ostrel::types::event_stream::flapping
