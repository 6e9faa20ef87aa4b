// The event of an acknowledgement being cleared.
#pragma once

#include <cstdint>
#include <optional>

#include <tl/expected.hpp>

#include "ostrel/json/json.hpp"
#include "ostrel/types/enums/acknowledgement_type.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::acknowledgement_cleared {

/// An acknowledgement cleared, as it travels: the state is a number, a host state when there is no service.
struct IcingaEventAcknowledgementClearedNumericState {
    wire::Timestamp timestamp;
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    std::uint64_t state = 0;
    enums::state_type::IcingaStateType state_type{};
    enums::acknowledgement_type::IcingaAcknowledgementType acknowledgement_type{};

    friend bool operator==(const IcingaEventAcknowledgementClearedNumericState&,
                           const IcingaEventAcknowledgementClearedNumericState&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventAcknowledgementClearedNumericState;
        return json::record("IcingaEventAcknowledgementClearedNumericState",
                            json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::host>("host"), json::field<&R::service>("service"),
                            json::field<&R::state>("state"), json::field<&R::state_type>("state_type"),
                            json::field<&R::acknowledgement_type>("acknowledgement_type"));
    }
};

/// An acknowledgement cleared from a host's or a service's problem.
struct IcingaEventAcknowledgementCleared {
    wire::Timestamp timestamp;
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    enums::host_or_service_state::IcingaHostOrServiceState state;
    enums::state_type::IcingaStateType state_type{};
    enums::acknowledgement_type::IcingaAcknowledgementType acknowledgement_type{};

    friend bool operator==(const IcingaEventAcknowledgementCleared&, const IcingaEventAcknowledgementCleared&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventAcknowledgementCleared;
        return json::record("IcingaEventAcknowledgementCleared",
                            json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::host>("host"), json::field<&R::service>("service"),
                            json::field<&R::state>("state"), json::field<&R::state_type>("state_type"),
                            json::field<&R::acknowledgement_type>("acknowledgement_type"));
    }
};

/// The record with its state turned into a host state (no service) or a service state.
[[nodiscard]] tl::expected<IcingaEventAcknowledgementCleared,
                           enums::host_or_service_state::NumericToHostOrServiceStateError>
from_numeric(IcingaEventAcknowledgementClearedNumericState wire);

/// The record as it travels, its state as the state's number.
[[nodiscard]] IcingaEventAcknowledgementClearedNumericState to_numeric(const IcingaEventAcknowledgementCleared& event);

}  // namespace ostrel::types::event_stream::acknowledgement_cleared
