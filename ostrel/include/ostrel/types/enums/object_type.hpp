// The Icinga object types, written by name.
#pragma once

#include "ostrel/json/enum.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string_view>

namespace ostrel::types::enums::object_type {

/// An Icinga object type. Wire name, text form and diagnostic text are the variant name.
enum class IcingaObjectType : std::uint8_t {
    // Host is 0, so the value-initialized object_type of an ObjectEvent is Host until something is
    // read into it.
    Host,
    Service,
    CheckResult,
    PerfdataValue,
    Comment,
    Dependency,
    Notification,
    Function,
    CheckCommand,
    NotificationCommand,
    EventCommand,
    HostGroup,
    ServiceGroup,
    UserGroup,
    Endpoint,
    TimePeriod,
    Zone,
    User,
    ScheduledDowntime,
    Downtime,
    ApiUser,
};

constexpr auto json_enum(IcingaObjectType) {
    using enum IcingaObjectType;
    // The wire is by name, so the numeric order of the variants does not travel. A new variant
    // needs a row here as well, since text_form and the formatter below take their text from this
    // table.
    return json::enum_table<IcingaObjectType>(
        "IcingaObjectType", json::EnumWire::name,
        {{Host, "Host"},
         {Service, "Service"},
         {CheckResult, "CheckResult"},
         {PerfdataValue, "PerfdataValue"},
         {Comment, "Comment"},
         {Dependency, "Dependency"},
         {Notification, "Notification"},
         {Function, "Function"},
         {CheckCommand, "CheckCommand"},
         {NotificationCommand, "NotificationCommand"},
         {EventCommand, "EventCommand"},
         {HostGroup, "HostGroup"},
         {ServiceGroup, "ServiceGroup"},
         {UserGroup, "UserGroup"},
         {Endpoint, "Endpoint"},
         {TimePeriod, "TimePeriod"},
         {Zone, "Zone"},
         {User, "User"},
         {ScheduledDowntime, "ScheduledDowntime"},
         {Downtime, "Downtime"},
         {ApiUser, "ApiUser"}});
}

/// The text form: the variant name ("Host", "ScheduledDowntime").
[[nodiscard]] constexpr std::string_view text_form(IcingaObjectType t) { return json::enum_name(t); }

}  // namespace ostrel::types::enums::object_type

// Inheriting the string_view formatter brings its parsing of format specs, so width and alignment
// work: "{:>6}" with Host gives two spaces and then "Host".
template <>
struct fmt::formatter<ostrel::types::enums::object_type::IcingaObjectType> : fmt::formatter<std::string_view> {
    // Being a template on the context lets the same code serve whichever output fmt writes to.
    template <class Ctx>
    auto format(ostrel::types::enums::object_type::IcingaObjectType t, Ctx& ctx) const {
        // The call is qualified because this format hides the inherited one; the base then applies
        // the specs it parsed to the name.
        return fmt::formatter<std::string_view>::format(ostrel::types::enums::object_type::text_form(t), ctx);
    }
};
