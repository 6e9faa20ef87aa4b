// The event of a host or service starting or stopping to flap.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"
#include "ostrel/types/event_stream/state_event.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::flapping {

namespace detail {

/// The fields of the event and of its numeric-state form, which differ only in how `state` is held, in declaration
/// order under the record name `type_name`.
template <class R>
constexpr auto json_record(std::string_view type_name) {
    return state_event_record<R>(
        type_name, json::field<&R::is_flapping>("is_flapping"), json::field<&R::flapping_current>("flapping_current"),
        json::field<&R::flapping_threshold_low>("flapping_threshold_low").key("threshold_low"),
        json::field<&R::flapping_threshold_high>("flapping_threshold_high").key("threshold_high"));
}

}  // namespace detail

/// A flapping event as the server sends it: the state as a bare number (a host state without `service`,
/// a service state with it) and the thresholds under "threshold_low" and "threshold_high". The older keys
/// "flapping_threshold_low" and "flapping_threshold_high" are accepted too (the line reader maps them).
struct IcingaEventFlappingNumericState {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    std::uint64_t state = 0;
    enums::state_type::IcingaStateType state_type{};
    bool is_flapping = false;
    double flapping_current = 0.0;
    double flapping_threshold_low = 0.0;
    double flapping_threshold_high = 0.0;

    friend bool operator==(const IcingaEventFlappingNumericState&, const IcingaEventFlappingNumericState&) = default;

    /// Failures name the record as the event's own record.
    static constexpr auto json_record() {
        return detail::json_record<IcingaEventFlappingNumericState>("IcingaEventFlapping");
    }
};

/// A host or service started (`is_flapping`) or stopped flapping; `service` is none for a host.
struct IcingaEventFlapping {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    enums::host_or_service_state::IcingaHostOrServiceState state;
    enums::state_type::IcingaStateType state_type{};
    bool is_flapping = false;
    double flapping_current = 0.0;
    double flapping_threshold_low = 0.0;
    double flapping_threshold_high = 0.0;

    friend bool operator==(const IcingaEventFlapping&, const IcingaEventFlapping&) = default;

    /// The fields in declaration order; events are read and written through the numeric form.
    static constexpr auto json_record() { return detail::json_record<IcingaEventFlapping>("IcingaEventFlapping"); }
};

/// The record with its state number read as a host state (no service) or a service state; fails for a
/// number that is neither.
[[nodiscard]] tl::expected<IcingaEventFlapping, enums::host_or_service_state::NumericToHostOrServiceStateError>
from_numeric_state(IcingaEventFlappingNumericState wire);

/// The record with its state as the state's number.
[[nodiscard]] IcingaEventFlappingNumericState to_numeric_state(const IcingaEventFlapping& event);

}  // namespace ostrel::types::event_stream::flapping
