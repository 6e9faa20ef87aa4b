// The event of a host or service changing its state.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/check_result.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/state_type.hpp"
#include "ostrel/types/event_stream/state_event.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::state_change {

namespace detail {

/// The fields of the event and of its numeric-state form, which differ only in how `state` is held, in declaration
/// order under the record name `type_name`.
template <class R>
constexpr auto json_record(std::string_view type_name) {
    return state_event_record<R>(type_name, json::field<&R::check_result>("check_result"),
                                 json::field<&R::downtime_depth>("downtime_depth"),
                                 json::field<&R::acknowledgement>("acknowledgement"));
}

}  // namespace detail

/// A state change as it travels: the state as a bare number, a host state without `service`, a service
/// state with it.
struct IcingaEventStateChangeNumericState {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    std::uint64_t state = 0;
    enums::state_type::IcingaStateType state_type{};
    common::check_result::IcingaCheckResult check_result;
    std::uint64_t downtime_depth = 0;
    bool acknowledgement = false;

    friend bool operator==(const IcingaEventStateChangeNumericState&,
                           const IcingaEventStateChangeNumericState&) = default;

    static constexpr auto json_record() {
        return detail::json_record<IcingaEventStateChangeNumericState>("IcingaEventStateChangeNumericState");
    }
};

/// A host or service changed its state; `service` is none for a host.
struct IcingaEventStateChange {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    enums::host_or_service_state::IcingaHostOrServiceState state;
    enums::state_type::IcingaStateType state_type{};
    common::check_result::IcingaCheckResult check_result;
    std::uint64_t downtime_depth = 0;
    bool acknowledgement = false;

    friend bool operator==(const IcingaEventStateChange&, const IcingaEventStateChange&) = default;

    /// The fields in declaration order; events are read and written through the numeric form.
    static constexpr auto json_record() {
        return detail::json_record<IcingaEventStateChange>("IcingaEventStateChange");
    }
};

/// The record with its state number read as a host state (no service) or a service state; fails for a
/// number that is neither.
[[nodiscard]] tl::expected<IcingaEventStateChange, enums::host_or_service_state::NumericToHostOrServiceStateError>
from_numeric_state(IcingaEventStateChangeNumericState wire);

/// The record with its state as the state's number.
[[nodiscard]] IcingaEventStateChangeNumericState to_numeric_state(const IcingaEventStateChange& event);

}  // namespace ostrel::types::event_stream::state_change
