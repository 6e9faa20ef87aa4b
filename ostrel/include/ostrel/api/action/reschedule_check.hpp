// The request that reschedules the next check of hosts or services.
#pragma once

#include <optional>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/builder_field.hpp"
#include "ostrel/error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::api::action::reschedule_check {

class RescheduleCheckBuilder;

/// Moves the next check of the hosts or services its filter selects ("v1/actions/reschedule-check").
struct RescheduleCheck : detail::ActionEndpoint<RescheduleCheck> {
    static constexpr std::string_view type_name = "RescheduleCheck";
    static constexpr std::string_view path = "v1/actions/reschedule-check";

    /// When to check; none lets Icinga check at once.
    std::optional<wire::Timestamp> next_check;
    /// Check even when active checks are disabled or outside the check period.
    std::optional<bool> force;
    std::optional<types::filter::IcingaFilter> filter;

    /// A builder with every field unset.
    [[nodiscard]] static RescheduleCheckBuilder builder();

    template <class V>
    void for_each_field(V& v) const {
        v.timestamp("next_check", next_check);
        v("force", force);
        v.filter(filter);
    }

    friend bool operator==(const RescheduleCheck&, const RescheduleCheck&) = default;
};

/// Debug form: the type name, then every field in declaration order.
inline void debug_value(json::DebugWriter& w, const RescheduleCheck& a) { detail::debug_action(w, a); }

/// Collects the fields of a `RescheduleCheck`: `next_check` and `force` must be set, possibly to absent; the
/// filter may select hosts or services.
class RescheduleCheckBuilder {
public:
    RescheduleCheckBuilder& next_check(std::optional<wire::Timestamp> value);
    RescheduleCheckBuilder& force(std::optional<bool> value);
    RescheduleCheckBuilder& filter(std::optional<types::filter::IcingaFilter> value);

    /// The record, from copies of the set values. Fails with `FilterObjectTypeMismatch` for a filter that is
    /// neither Host nor Service, then with `UninitializedFieldInBuilder` for the first required field unset.
    [[nodiscard]] error::Result<RescheduleCheck> build() const;

private:
    detail::BuilderField<std::optional<wire::Timestamp>> next_check_;
    detail::BuilderField<std::optional<bool>> force_;
    detail::BuilderField<std::optional<types::filter::IcingaFilter>> filter_;
};

}  // namespace ostrel::api::action::reschedule_check
