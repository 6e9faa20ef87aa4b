// The event of a problem being acknowledged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/acknowledgement_type.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::acknowledgement_set {

/// An acknowledgement as it travels: the state as a bare number, a host state without `service`, a service
/// state with it.
struct IcingaEventAcknowledgementSetNumericState {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    std::uint64_t state = 0;
    enums::state_type::IcingaStateType state_type{};
    std::string author;
    std::string comment;
    enums::acknowledgement_type::IcingaAcknowledgementType acknowledgement_type{};
    bool notify = false;
    bool persistent = false;
    /// Required; 0 is the epoch itself.
    wire::Timestamp expiry{};

    friend bool operator==(const IcingaEventAcknowledgementSetNumericState&,
                           const IcingaEventAcknowledgementSetNumericState&) = default;

    static constexpr auto json_record() {
        using R = IcingaEventAcknowledgementSetNumericState;
        return json::record(
            "IcingaEventAcknowledgementSetNumericState", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
            json::field<&R::host>("host"), json::field<&R::service>("service"), json::field<&R::state>("state"),
            json::field<&R::state_type>("state_type"), json::field<&R::author>("author"),
            json::field<&R::comment>("comment"), json::field<&R::acknowledgement_type>("acknowledgement_type"),
            json::field<&R::notify>("notify"), json::field<&R::persistent>("persistent"),
            json::field<&R::expiry, wire::IcingaTimestamp>("expiry"));
    }
};

/// A problem of a host or service was acknowledged; `service` is none for a host.
struct IcingaEventAcknowledgementSet {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    enums::host_or_service_state::IcingaHostOrServiceState state;
    enums::state_type::IcingaStateType state_type{};
    std::string author;
    std::string comment;
    enums::acknowledgement_type::IcingaAcknowledgementType acknowledgement_type{};
    bool notify = false;
    bool persistent = false;
    wire::Timestamp expiry{};

    friend bool operator==(const IcingaEventAcknowledgementSet&, const IcingaEventAcknowledgementSet&) = default;

    /// The fields in declaration order; events are read and written through the numeric form.
    static constexpr auto json_record() {
        using R = IcingaEventAcknowledgementSet;
        return json::record(
            "IcingaEventAcknowledgementSet", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
            json::field<&R::host>("host"), json::field<&R::service>("service"), json::field<&R::state>("state"),
            json::field<&R::state_type>("state_type"), json::field<&R::author>("author"),
            json::field<&R::comment>("comment"), json::field<&R::acknowledgement_type>("acknowledgement_type"),
            json::field<&R::notify>("notify"), json::field<&R::persistent>("persistent"),
            json::field<&R::expiry, wire::IcingaTimestamp>("expiry"));
    }
};

/// The record with its state number read as a host state (no service) or a service state; fails for a
/// number that is neither.
[[nodiscard]] tl::expected<IcingaEventAcknowledgementSet,
                           enums::host_or_service_state::NumericToHostOrServiceStateError>
from_numeric_state(IcingaEventAcknowledgementSetNumericState wire);

/// The record with its state as the state's number.
[[nodiscard]] IcingaEventAcknowledgementSetNumericState to_numeric_state(const IcingaEventAcknowledgementSet& event);

}  // namespace ostrel::types::event_stream::acknowledgement_set
