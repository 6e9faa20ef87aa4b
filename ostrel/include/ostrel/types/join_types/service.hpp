// The related objects a service query can join.
#pragma once

#include <string_view>

#include <fmt/format.h>

namespace ostrel::types::join_types::service {

/// The objects a service query can join into each result.
enum class IcingaServiceJoinTypes { Host, CheckCommand, CheckPeriod, EventCommand, CommandEndpoint };

/// The join type's name, both its display text and its URL value ("host").
[[nodiscard]] constexpr std::string_view name(IcingaServiceJoinTypes join) noexcept {
    switch (join) {
        case IcingaServiceJoinTypes::Host: return "host";
        case IcingaServiceJoinTypes::CheckCommand: return "check_command";
        case IcingaServiceJoinTypes::CheckPeriod: return "check_period";
        case IcingaServiceJoinTypes::EventCommand: return "event_command";
        case IcingaServiceJoinTypes::CommandEndpoint: return "command_endpoint";
    }
    return "";
}

}  // namespace ostrel::types::join_types::service

template <>
struct fmt::formatter<ostrel::types::join_types::service::IcingaServiceJoinTypes>
    : fmt::formatter<std::string_view> {
    auto format(ostrel::types::join_types::service::IcingaServiceJoinTypes join, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(name(join), ctx);
    }
};
