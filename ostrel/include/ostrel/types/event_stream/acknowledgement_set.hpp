// The event of a problem being acknowledged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/acknowledgement_type.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"
#include "ostrel/types/event_stream/state_event.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::acknowledgement_set {

namespace detail {

/// The fields of the event and of its numeric-state form, which differ only in how `state` is held, in declaration
/// order under the record name `type_name`.
template <class R>
constexpr auto json_record(std::string_view type_name) {
    return state_event_record<R>(type_name, json::field<&R::author>("author"), json::field<&R::comment>("comment"),
                                 json::field<&R::acknowledgement_type>("acknowledgement_type"),
                                 json::field<&R::notify>("notify"), json::field<&R::persistent>("persistent"),
                                 json::field<&R::expiry, wire::IcingaTimestamp>("expiry"));
}

}  // namespace detail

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
        return detail::json_record<IcingaEventAcknowledgementSetNumericState>(
            "IcingaEventAcknowledgementSetNumericState");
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
        return detail::json_record<IcingaEventAcknowledgementSet>("IcingaEventAcknowledgementSet");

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
