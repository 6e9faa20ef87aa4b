// The request that reschedules the next check of hosts or services.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/request_builder.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::api::action::reschedule_check {

class RescheduleCheckBuilder;

/// Moves the next check of the hosts or services its filter selects ("v1/actions/reschedule-check").
struct RescheduleCheck : detail::ActionEndpoint<RescheduleCheck> {
    static constexpr std::string_view type_name = "RescheduleCheck";
    static constexpr std::string_view path = "v1/actions/reschedule-check";
    static constexpr std::array filter_types{types::enums::object_type::IcingaObjectType::Host,
                                             types::enums::object_type::IcingaObjectType::Service};

    /// When to check; none lets Icinga check at once.
    std::optional<wire::Timestamp> next_check;
    /// Check even when active checks are disabled or outside the check period.
    std::optional<bool> force;
    std::optional<types::filter::IcingaFilter> filter;

    static constexpr auto request_fields() {
        using R = RescheduleCheck;
        return detail::request_fields(detail::required<&R::next_check>("next_check"),
                                      detail::required<&R::force>("force"),
                                      detail::field<&R::filter>("filter"));
    }

    /// A builder with every field unset.
    [[nodiscard]] static RescheduleCheckBuilder builder();

    friend bool operator==(const RescheduleCheck&, const RescheduleCheck&) = default;
};

/// Collects the fields of a `RescheduleCheck`: `next_check` and `force` must be set, possibly to absent; the
/// filter may select hosts or services.
class RescheduleCheckBuilder : public detail::RequestBuilder<RescheduleCheckBuilder, RescheduleCheck> {
    using R = RescheduleCheck;

public:
    RescheduleCheckBuilder& next_check(std::optional<wire::Timestamp> value) { return set<&R::next_check>(value); }
    RescheduleCheckBuilder& force(std::optional<bool> value) { return set<&R::force>(value); }
    RescheduleCheckBuilder& filter(std::optional<types::filter::IcingaFilter> value) {
        return set<&R::filter>(std::move(value));
    }
};

inline RescheduleCheckBuilder RescheduleCheck::builder() { return {}; }

}  // namespace ostrel::api::action::reschedule_check
