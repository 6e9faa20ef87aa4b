// The states that `--state` selects: four service states and two host states.
#pragma once

#include "trelm_quorvix/value_list.hpp"

#include <cstdint>
#include <string_view>

namespace trelm_quorvix::cli {

/// A state to select; the first four are service states, the last two host states.
enum class StateArg : std::uint8_t { Ok, Warning, Critical, Unknown, Down, Unreachable };

/// Every state selection in declaration order.
inline constexpr ValueList<StateArg, 6> state_arg_values{{
    {StateArg::Ok, "ok", "service OK", "Ok"},
    {StateArg::Warning, "warning", "service WARNING", "Warning"},
    {StateArg::Critical, "critical", "service CRITICAL", "Critical"},
    {StateArg::Unknown, "unknown", "service UNKNOWN", "Unknown"},
    {StateArg::Down, "down", "host DOWN", "Down"},
    {StateArg::Unreachable, "unreachable", "host UNREACHABLE", "Unreachable"},
}};

/// The command-line name, help and debug name of `value`.
[[nodiscard]] constexpr const ValueListEntry<StateArg>& describe(StateArg value) noexcept {
    return entry_of(state_arg_values, value);
}

}  // namespace trelm_quorvix::cli
