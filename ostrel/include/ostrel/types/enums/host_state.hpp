// Host states: numbers on the wire, and the table of their names.
#pragma once

#include "ostrel/json/enum.hpp"

#include <cstdint>

namespace ostrel::types::enums::host_state {

/// A host state; read as the numbers 0, 1, 2; the diagnostic text is the variant name.
enum class IcingaHostState : std::uint8_t { Up = 0, Down = 1, Unreachable = 2 };

constexpr auto json_enum(IcingaHostState) {
    using enum IcingaHostState;
    return json::enum_table<IcingaHostState>("IcingaHostState", json::EnumWire::number,
                                             {{Up, "Up"}, {Down, "Down"}, {Unreachable, "Unreachable"}});
}

/// The wire names of the host states ("Up", "Down", "Unreachable"), for reading and writing them by name.
struct IcingaHostStateByName {
    static constexpr auto table = json::enum_table<IcingaHostState>(
        "IcingaHostStateByName", json::EnumWire::name,
        {{IcingaHostState::Up, "Up"}, {IcingaHostState::Down, "Down"}, {IcingaHostState::Unreachable, "Unreachable"}});
};

}  // namespace ostrel::types::enums::host_state
