// One name type per kind of Icinga object, so that a host name cannot stand where a service name is wanted.
#pragma once

#include "ostrel/json/debug.hpp"
#include "ostrel/json/forms.hpp"

#include <fmt/format.h>
#include <tl/expected.hpp>

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel::types::names {

/// The name of an Icinga object of the kind Tag names, held unchanged (the empty text included). On the
/// wire a plain JSON string; its text form is the bare text; its diagnostic text is Type("text").
template <class Tag>
class TypedName {
public:
    using json_form = json::form::TextAs<TypedName>;

    TypedName() = default;
    explicit TypedName(std::string text) : text_(std::move(text)) {}

    /// The parser from text of the empty-string convention: takes any text unchanged, never fails.
    [[nodiscard]] static tl::expected<TypedName, std::string> parse(std::string_view text) {
        return TypedName(std::string(text));
    }

    [[nodiscard]] const std::string& text() const noexcept { return text_; }

    friend bool operator==(const TypedName&, const TypedName&) = default;
    friend std::strong_ordering operator<=>(const TypedName& a, const TypedName& b) { return a.text_ <=> b.text_; }

    friend void debug_value(json::DebugWriter& w, const TypedName& n) {
        w.begin_tuple(Tag::type_name);
        w.tuple_element();
        w.quoted(n.text_);
        w.end_tuple();
    }

private:
    std::string text_;
};

// clang-format off
struct IcingaCheckCommandNameTag { static constexpr std::string_view type_name = "IcingaCheckCommandName"; };
struct IcingaDowntimeNameTag { static constexpr std::string_view type_name = "IcingaDowntimeName"; };
struct IcingaEndpointNameTag { static constexpr std::string_view type_name = "IcingaEndpointName"; };
struct IcingaEventCommandNameTag { static constexpr std::string_view type_name = "IcingaEventCommandName"; };
struct IcingaHostNameTag { static constexpr std::string_view type_name = "IcingaHostName"; };
struct IcingaHostGroupNameTag { static constexpr std::string_view type_name = "IcingaHostGroupName"; };
struct IcingaNotificationCommandNameTag { static constexpr std::string_view type_name = "IcingaNotificationCommandName"; };
struct IcingaPackageNameTag { static constexpr std::string_view type_name = "IcingaPackageName"; };
struct IcingaScheduledDowntimeNameTag { static constexpr std::string_view type_name = "IcingaScheduledDowntimeName"; };
struct IcingaServiceNameTag { static constexpr std::string_view type_name = "IcingaServiceName"; };
struct IcingaServiceGroupNameTag { static constexpr std::string_view type_name = "IcingaServiceGroupName"; };
struct IcingaTemplateNameTag { static constexpr std::string_view type_name = "IcingaTemplateName"; };
struct IcingaTimePeriodNameTag { static constexpr std::string_view type_name = "IcingaTimePeriodName"; };
struct IcingaUserNameTag { static constexpr std::string_view type_name = "IcingaUserName"; };
struct IcingaUserGroupNameTag { static constexpr std::string_view type_name = "IcingaUserGroupName"; };
struct IcingaZoneNameTag { static constexpr std::string_view type_name = "IcingaZoneName"; };
// clang-format on

/// A check command.
using IcingaCheckCommandName = TypedName<IcingaCheckCommandNameTag>;
/// A downtime.
using IcingaDowntimeName = TypedName<IcingaDowntimeNameTag>;
/// An endpoint.
using IcingaEndpointName = TypedName<IcingaEndpointNameTag>;
/// An event command.
using IcingaEventCommandName = TypedName<IcingaEventCommandNameTag>;
/// A host.
using IcingaHostName = TypedName<IcingaHostNameTag>;
/// A host group.
using IcingaHostGroupName = TypedName<IcingaHostGroupNameTag>;
/// A notification command.
using IcingaNotificationCommandName = TypedName<IcingaNotificationCommandNameTag>;
/// A configuration package.
using IcingaPackageName = TypedName<IcingaPackageNameTag>;
/// A scheduled downtime.
using IcingaScheduledDowntimeName = TypedName<IcingaScheduledDowntimeNameTag>;
/// A service.
using IcingaServiceName = TypedName<IcingaServiceNameTag>;
/// A service group.
using IcingaServiceGroupName = TypedName<IcingaServiceGroupNameTag>;
/// A template.
using IcingaTemplateName = TypedName<IcingaTemplateNameTag>;
/// A time period.
using IcingaTimePeriodName = TypedName<IcingaTimePeriodNameTag>;
/// A user.
using IcingaUserName = TypedName<IcingaUserNameTag>;
/// A user group.
using IcingaUserGroupName = TypedName<IcingaUserGroupNameTag>;
/// A zone.
using IcingaZoneName = TypedName<IcingaZoneNameTag>;

}  // namespace ostrel::types::names

template <class Tag>
struct std::hash<ostrel::types::names::TypedName<Tag>> {
    std::size_t operator()(const ostrel::types::names::TypedName<Tag>& n) const noexcept {
        return std::hash<std::string>{}(n.text());
    }
};

template <class Tag>
struct fmt::formatter<ostrel::types::names::TypedName<Tag>> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const ostrel::types::names::TypedName<Tag>& n, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(n.text(), ctx);
    }
};
