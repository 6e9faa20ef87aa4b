// Conversions between the event records and their numeric-state wire forms.
#include <cstdint>
#include <utility>
#include <variant>

#include "ostrel/types/event_stream/acknowledgement_cleared.hpp"
#include "ostrel/types/event_stream/acknowledgement_set.hpp"
#include "ostrel/types/event_stream/flapping.hpp"
#include "ostrel/types/event_stream/state_change.hpp"

namespace ostrel::types::event_stream {

namespace {

using enums::host_or_service_state::IcingaHostOrServiceState;
using enums::host_or_service_state::NumericToHostOrServiceStateError;

using enums::host_state::IcingaHostState;
using enums::service_state::IcingaServiceState;

template <class T>
using Converted = tl::expected<T, NumericToHostOrServiceStateError>;

/// A host state when no service is present, a service state when one is.
Converted<IcingaHostOrServiceState> from_numeric(std::uint64_t n, bool service_present) {
    if (!service_present) {
        switch (n) {
            case 0:
                return IcingaHostOrServiceState::host(IcingaHostState::Up);
            case 1:
                return IcingaHostOrServiceState::host(IcingaHostState::Down);
            case 2:
                return IcingaHostOrServiceState::host(IcingaHostState::Unreachable);
            default:
                return tl::unexpected(NumericToHostOrServiceStateError::unknown_numeric_host_state(n));
        }
    }
    switch (n) {
        case 0:
            return IcingaHostOrServiceState::service(IcingaServiceState::Ok);
        case 1:
            return IcingaHostOrServiceState::service(IcingaServiceState::Warning);
        case 2:
            return IcingaHostOrServiceState::service(IcingaServiceState::Critical);
        case 3:
            return IcingaHostOrServiceState::service(IcingaServiceState::Unknown);
        case 4:
            return IcingaHostOrServiceState::service(IcingaServiceState::Unreachable);
        case 99:
            return IcingaHostOrServiceState::service(IcingaServiceState::Pending);
        default:
            return tl::unexpected(NumericToHostOrServiceStateError::unknown_numeric_service_state(n));
    }
}

/// The state of a wire record: a host state without a service, a service state with one (also an empty one).
template <class W>
tl::expected<IcingaHostOrServiceState, NumericToHostOrServiceStateError> state_of(const W& wire) {
    return from_numeric(wire.state, wire.service.has_value());
}

/// The number of a host or service state; which of the two it was is not kept.
std::uint64_t number_of(const IcingaHostOrServiceState& state) {
    return std::visit([](auto s) { return static_cast<std::uint64_t>(s); }, state.value);
}

}  // namespace

namespace state_change {

Converted<IcingaEventStateChange> from_numeric_state(IcingaEventStateChangeNumericState wire) {
    auto state = state_of(wire);
    if (!state) {
        return tl::unexpected(state.error());
    }
    return IcingaEventStateChange{
        wire.timestamp,  std::move(wire.host),         std::move(wire.service), *state,
        wire.state_type, std::move(wire.check_result), wire.downtime_depth,     wire.acknowledgement};
}

IcingaEventStateChangeNumericState to_numeric_state(const IcingaEventStateChange& event) {
    return IcingaEventStateChangeNumericState{event.timestamp,        event.host,           event.service,
                                              number_of(event.state), event.state_type,     event.check_result,
                                              event.downtime_depth,   event.acknowledgement};
}

}  // namespace state_change

namespace acknowledgement_set {

Converted<IcingaEventAcknowledgementSet> from_numeric_state(IcingaEventAcknowledgementSetNumericState wire) {
    auto state = state_of(wire);
    if (!state) {
        return tl::unexpected(state.error());
    }
    return IcingaEventAcknowledgementSet{wire.timestamp,
                                         std::move(wire.host),
                                         std::move(wire.service),
                                         *state,
                                         wire.state_type,
                                         std::move(wire.author),
                                         std::move(wire.comment),
                                         wire.acknowledgement_type,
                                         wire.notify,
                                         wire.persistent,
                                         wire.expiry};
}

IcingaEventAcknowledgementSetNumericState to_numeric_state(const IcingaEventAcknowledgementSet& event) {
    return IcingaEventAcknowledgementSetNumericState{
        event.timestamp,  event.host,       event.service, number_of(event.state),
        event.state_type, event.author,     event.comment, event.acknowledgement_type,
        event.notify,     event.persistent, event.expiry};
}

}  // namespace acknowledgement_set

namespace acknowledgement_cleared {

Converted<IcingaEventAcknowledgementCleared> from_numeric_state(IcingaEventAcknowledgementClearedNumericState wire) {
    auto state = state_of(wire);
    if (!state) {
        return tl::unexpected(state.error());
    }
    return IcingaEventAcknowledgementCleared{wire.timestamp, std::move(wire.host), std::move(wire.service),
                                             *state,         wire.state_type,      wire.acknowledgement_type};
}

IcingaEventAcknowledgementClearedNumericState to_numeric_state(const IcingaEventAcknowledgementCleared& event) {
    return IcingaEventAcknowledgementClearedNumericState{event.timestamp,  event.host,
                                                         event.service,    number_of(event.state),
                                                         event.state_type, event.acknowledgement_type};
}

}  // namespace acknowledgement_cleared

namespace flapping {

Converted<IcingaEventFlapping> from_numeric_state(IcingaEventFlappingNumericState wire) {
    auto state = state_of(wire);
    if (!state) {
        return tl::unexpected(state.error());
    }
    return IcingaEventFlapping{wire.timestamp,
                               std::move(wire.host),
                               std::move(wire.service),
                               *state,
                               wire.state_type,
                               wire.is_flapping,
                               wire.flapping_current,
                               wire.flapping_threshold_low,
                               wire.flapping_threshold_high};
}

IcingaEventFlappingNumericState to_numeric_state(const IcingaEventFlapping& event) {
    return IcingaEventFlappingNumericState{event.timestamp,
                                           event.host,
                                           event.service,
                                           number_of(event.state),
                                           event.state_type,
                                           event.is_flapping,
                                           event.flapping_current,
                                           event.flapping_threshold_low,
                                           event.flapping_threshold_high};
}

}  // namespace flapping

}  // namespace ostrel::types::event_stream
