// Service states: numbers on the wire (Pending is 99), and the table of their names.
#pragma once

#include "ostrel/json/enum.hpp"

#include <cstdint>

namespace ostrel::types::enums::service_state {

/// A service state; read and written as the numbers 0 to 4 and 99; the diagnostic text is the variant name.
enum class IcingaServiceState : std::uint8_t {
    Ok = 0,
    Warning = 1,
    Critical = 2,
    Unknown = 3,
    Unreachable = 4,
    Pending = 99,
};

constexpr auto json_enum(IcingaServiceState) {
    using enum IcingaServiceState;
    return json::enum_table<IcingaServiceState>("IcingaServiceState", json::EnumWire::number,
                                                {{Ok, "Ok"},
                                                 {Warning, "Warning"},
                                                 {Critical, "Critical"},
                                                 {Unknown, "Unknown"},
                                                 {Unreachable, "Unreachable"},
                                                 {Pending, "Pending"}});
}

/// The wire names of the service states ("OK" in capitals, then "Warning", ...), for reading and writing
/// them by name.
struct IcingaServiceStateByName {
    static constexpr auto table = [] {
        using enum IcingaServiceState;
        return json::enum_table<IcingaServiceState>("IcingaServiceStateByName", json::EnumWire::name,
                                                    {{Ok, "Ok", "OK"},
                                                     {Warning, "Warning"},
                                                     {Critical, "Critical"},
                                                     {Unknown, "Unknown"},
                                                     {Unreachable, "Unreachable"},
                                                     {Pending, "Pending"}});
    }();
};

}  // namespace ostrel::types::enums::service_state
