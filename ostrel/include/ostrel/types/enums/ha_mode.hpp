// High-availability modes of configuration objects, numbers on the wire; always held optional.
#pragma once

#include "ostrel/json/enum.hpp"

#include <cstdint>

namespace ostrel::types::enums::ha_mode {

/// Run on one endpoint of a zone (0) or on every endpoint (1).
enum class HAMode : std::uint8_t { HARunOnce = 0, HARunEverywhere = 1 };

constexpr auto json_enum(HAMode) {
    using enum HAMode;
    return json::enum_table<HAMode>("HAMode", json::EnumWire::number,
                                    {{HARunOnce, "HARunOnce"}, {HARunEverywhere, "HARunEverywhere"}});
}

}  // namespace ostrel::types::enums::ha_mode
