// Numeric states of events, and the conversions of the three kinds that carry one.
#include "ostrel/types/event_stream/numeric_state.hpp"

#include "ostrel/types/event_stream/acknowledgement_cleared.hpp"
#include "ostrel/types/event_stream/acknowledgement_set.hpp"
#include "ostrel/types/event_stream/state_change.hpp"

namespace ostrel::types::event_stream {

namespace hs = enums::host_or_service_state;
using enums::host_state::IcingaHostState;
using enums::service_state::IcingaServiceState;

// Converts between the numbers that stand for states in events and the typed host or service
// state. A number has no meaning by itself: the presence of a service decides which table applies,
// so 2 is Unreachable for a host but Critical for a service. Each of the three event kinds has a
// from_numeric that looks the state up first and then moves the remaining fields over, and a
// to_numeric that copies them back. An unknown number is the only way for from_numeric to fail.
tl::expected<hs::IcingaHostOrServiceState, hs::NumericToHostOrServiceStateError> state_from_numeric(
    std::uint64_t state, bool has_service) {
    if (!has_service) {
        switch (state) {
            case 0: return hs::IcingaHostOrServiceState::host(IcingaHostState::Up);
            case 1: return hs::IcingaHostOrServiceState::host(IcingaHostState::Down);
            case 2: return hs::IcingaHostOrServiceState::host(IcingaHostState::Unreachable);
            // The error keeps the number and the table it was looked up in. 3 fails here, although
            // it is valid for a service.
            default: return tl::unexpected(hs::NumericToHostOrServiceStateError::unknown_numeric_host_state(state));
        }
    }
    switch (state) {
        case 0: return hs::IcingaHostOrServiceState::service(IcingaServiceState::Ok);
        case 1: return hs::IcingaHostOrServiceState::service(IcingaServiceState::Warning);
        case 2: return hs::IcingaHostOrServiceState::service(IcingaServiceState::Critical);
        case 3: return hs::IcingaHostOrServiceState::service(IcingaServiceState::Unknown);
        case 4: return hs::IcingaHostOrServiceState::service(IcingaServiceState::Unreachable);
        // Service numbers are not contiguous: after 4 comes only 99, so 5 to 98 are errors.
        case 99: return hs::IcingaHostOrServiceState::service(IcingaServiceState::Pending);
        default: return tl::unexpected(hs::NumericToHostOrServiceStateError::unknown_numeric_service_state(state));
    }
}

// Takes the number straight from the value of the enumerator, host or service alike. The
// enumerators must therefore keep the values used in state_from_numeric; Pending, for instance,
// has to be 99 to survive a round trip. Which of the two tables the number belongs to is not part
// of the result and must be told from the service field.
std::uint64_t state_number(const hs::IcingaHostOrServiceState& state) {
    return std::visit([](auto s) { return static_cast<std::uint64_t>(s); }, state.value);
}

namespace state_change {

tl::expected<IcingaEventStateChange, hs::NumericToHostOrServiceStateError> from_numeric(
    IcingaEventStateChangeNumericState wire) {
    // The lookup must come before the moves below, since it needs to know whether wire still has a
    // service.
    auto state = state_from_numeric(wire.state, wire.service.has_value());
    if (!state) {
        return tl::unexpected(state.error());
    }
    // The members are filled by position, so this list must follow the declaration order of the
    // event; only the state changes its type on the way.
    return IcingaEventStateChange{wire.timestamp,        std::move(wire.host),         std::move(wire.service),
                                  *state,                wire.state_type,              std::move(wire.check_result),
                                  wire.downtime_depth,   wire.acknowledgement};
}

// Copies the fields and leaves the event untouched, since it is still owned by the caller that is
// writing it.
IcingaEventStateChangeNumericState to_numeric(const IcingaEventStateChange& event) {
    return {event.timestamp,          event.host,         event.service,        state_number(event.state),
            event.state_type,         event.check_result, event.downtime_depth, event.acknowledgement};
}

}  // namespace state_change

namespace acknowledgement_set {

tl::expected<IcingaEventAcknowledgementSet, hs::NumericToHostOrServiceStateError> from_numeric(
    IcingaEventAcknowledgementSetNumericState wire) {
    // Same order as for a state change: the state is settled while service is still in place, and
    // a failure leaves before anything is moved.
    auto state = state_from_numeric(wire.state, wire.service.has_value());
    if (!state) {
        return tl::unexpected(state.error());
    }
    // Filled by position as well. The flags notify and persistent stand next to each other, so
    // exchanging them would change the meaning without a compile error.
    return IcingaEventAcknowledgementSet{wire.timestamp,   std::move(wire.host),     std::move(wire.service),
                                         *state,           wire.state_type,          std::move(wire.author),
                                         std::move(wire.comment), wire.acknowledgement_type, wire.notify,
                                         wire.persistent,  wire.expiry};
}

// Must list the fields in the order of the wire type, with the state number in fourth place.
IcingaEventAcknowledgementSetNumericState to_numeric(const IcingaEventAcknowledgementSet& event) {
    return {event.timestamp, event.host,    event.service,
            state_number(event.state), event.state_type, event.author,
            event.comment,   event.acknowledgement_type, event.notify,
            event.persistent, event.expiry};
}

}  // namespace acknowledgement_set

namespace acknowledgement_cleared {

// The shortest of the three conversions: apart from the state, only the type of the state and of
// the acknowledgement follow the host and service.
tl::expected<IcingaEventAcknowledgementCleared, hs::NumericToHostOrServiceStateError> from_numeric(
    IcingaEventAcknowledgementClearedNumericState wire) {
    auto state = state_from_numeric(wire.state, wire.service.has_value());
    if (!state) {
        return tl::unexpected(state.error());
    }
    return IcingaEventAcknowledgementCleared{wire.timestamp, std::move(wire.host), std::move(wire.service),
                                             *state,         wire.state_type,      wire.acknowledgement_type};
}

IcingaEventAcknowledgementClearedNumericState to_numeric(const IcingaEventAcknowledgementCleared& event) {
    return {event.timestamp,  event.host, event.service, state_number(event.state),
            event.state_type, event.acknowledgement_type};
}

}  // namespace acknowledgement_cleared

}  // namespace ostrel::types::event_stream
