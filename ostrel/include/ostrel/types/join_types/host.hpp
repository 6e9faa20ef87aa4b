// The related objects a host query can join.
#pragma once

#include <string_view>

#include <fmt/format.h>

namespace ostrel::types::join_types::host {

/// The objects a host query can join into each result.
enum class IcingaHostJoinTypes { CheckCommand, CheckPeriod, EventCommand, CommandEndpoint };

/// The join type's name, both its display text and its URL value ("check_command").
[[nodiscard]] constexpr std::string_view name(IcingaHostJoinTypes join) noexcept {
    switch (join) {
        case IcingaHostJoinTypes::CheckCommand: return "check_command";
        case IcingaHostJoinTypes::CheckPeriod: return "check_period";
        case IcingaHostJoinTypes::EventCommand: return "event_command";
        case IcingaHostJoinTypes::CommandEndpoint: return "command_endpoint";
    }
    return "";
}

}  // namespace ostrel::types::join_types::host

template <>
struct fmt::formatter<ostrel::types::join_types::host::IcingaHostJoinTypes> : fmt::formatter<std::string_view> {
    auto format(ostrel::types::join_types::host::IcingaHostJoinTypes join, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(name(join), ctx);
    }
};
