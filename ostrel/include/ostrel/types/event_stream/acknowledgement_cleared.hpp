// The event of an acknowledgement being removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/acknowledgement_type.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"
#include "ostrel/types/event_stream/state_event.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::acknowledgement_cleared {

namespace detail {

/// The fields of the event and of its numeric-state form, which differ only in how `state` is held, in declaration
/// order under the record name `type_name`.
template <class R>
constexpr auto json_record(std::string_view type_name) {
    return state_event_record<R>(type_name, json::field<&R::acknowledgement_type>("acknowledgement_type"));
}

}  // namespace detail

/// A cleared acknowledgement as it travels: the state as a bare number, a host state without `service`, a
/// service state with it.
struct IcingaEventAcknowledgementClearedNumericState {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    std::uint64_t state = 0;
    enums::state_type::IcingaStateType state_type{};
    enums::acknowledgement_type::IcingaAcknowledgementType acknowledgement_type{};

    friend bool operator==(const IcingaEventAcknowledgementClearedNumericState&,
                           const IcingaEventAcknowledgementClearedNumericState&) = default;

    static constexpr auto json_record() {
        return detail::json_record<IcingaEventAcknowledgementClearedNumericState>(
            "IcingaEventAcknowledgementClearedNumericState");
    }
};

/// The acknowledgement of a host or service problem was removed; `service` is none for a host.
struct IcingaEventAcknowledgementCleared {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    enums::host_or_service_state::IcingaHostOrServiceState state;
    enums::state_type::IcingaStateType state_type{};
    enums::acknowledgement_type::IcingaAcknowledgementType acknowledgement_type{};

    friend bool operator==(const IcingaEventAcknowledgementCleared&,
                           const IcingaEventAcknowledgementCleared&) = default;

    /// The fields in declaration order; events are read and written through the numeric form.
    static constexpr auto json_record() {
        return detail::json_record<IcingaEventAcknowledgementCleared>("IcingaEventAcknowledgementCleared");

    }
};

/// The record with its state number read as a host state (no service) or a service state; fails for a
/// number that is neither.
[[nodiscard]] tl::expected<IcingaEventAcknowledgementCleared,
                           enums::host_or_service_state::NumericToHostOrServiceStateError>
from_numeric_state(IcingaEventAcknowledgementClearedNumericState wire);

/// The record with its state as the state's number.
[[nodiscard]] IcingaEventAcknowledgementClearedNumericState to_numeric_state(
    const IcingaEventAcknowledgementCleared& event);

}  // namespace ostrel::types::event_stream::acknowledgement_cleared
