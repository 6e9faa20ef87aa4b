// Turning the numeric state of an event into a host or a service state.
#pragma once

#include <cstdint>

#include <tl/expected.hpp>

#include "ostrel/types/enums/host_or_service_state.hpp"

namespace ostrel::types::event_stream {

/// The host state numbered `state` when `has_service` is false (0 Up, 1 Down, 2 Unreachable), else the
/// service state of that number (0, 1, 2, 3, 4, 99); any other number fails with the error of its kind.
[[nodiscard]] tl::expected<enums::host_or_service_state::IcingaHostOrServiceState,
                           enums::host_or_service_state::NumericToHostOrServiceStateError>
state_from_numeric(std::uint64_t state, bool has_service);

/// The number of a host or service state, whichever it holds.
[[nodiscard]] std::uint64_t state_number(const enums::host_or_service_state::IcingaHostOrServiceState& state);

}  // namespace ostrel::types::event_stream
