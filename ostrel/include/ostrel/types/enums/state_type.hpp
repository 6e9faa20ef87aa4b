// Soft or hard state, numbers on the wire.
#pragma once

#include "ostrel/json/enum.hpp"

#include <cstdint>

namespace ostrel::types::enums::state_type {

/// Whether a state is soft (0) or hard (1).
enum class IcingaStateType : std::uint8_t { Soft = 0, Hard = 1 };

constexpr auto json_enum(IcingaStateType) {
    using enum IcingaStateType;
    return json::enum_table<IcingaStateType>("IcingaStateType", json::EnumWire::number,
                                             {{Soft, "Soft"}, {Hard, "Hard"}});
}

}  // namespace ostrel::types::enums::state_type
