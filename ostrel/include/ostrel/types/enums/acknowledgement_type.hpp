// Acknowledgement types, numbers on the wire.
#pragma once

#include "ostrel/json/enum.hpp"

#include <cstdint>

namespace ostrel::types::enums::acknowledgement_type {

/// No acknowledgement (0), a normal one (1) or a sticky one (2).
enum class IcingaAcknowledgementType : std::uint8_t { None = 0, Normal = 1, Sticky = 2 };

constexpr auto json_enum(IcingaAcknowledgementType) {
    using enum IcingaAcknowledgementType;
    return json::enum_table<IcingaAcknowledgementType>("IcingaAcknowledgementType", json::EnumWire::number,
                                                       {{None, "None"}, {Normal, "Normal"}, {Sticky, "Sticky"}});
}

}  // namespace ostrel::types::enums::acknowledgement_type
