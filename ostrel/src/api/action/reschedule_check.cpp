// Building check rescheduling requests.
#include "ostrel/api/action/reschedule_check.hpp"

#include <utility>

namespace ostrel::api::action::reschedule_check {

using types::enums::object_type::IcingaObjectType;
using Builder = RescheduleCheckBuilder;

// Begins with nothing set. Setters may be called in any order, since build() alone looks at the
// fields together.
Builder RescheduleCheck::builder() { return Builder{}; }

Builder& Builder::next_check(std::optional<wire::Timestamp> value) {
    next_check_.set(value);
    return *this;
}
Builder& Builder::force(std::optional<bool> value) {
    force_.set(value);
    return *this;
}
Builder& Builder::filter(std::optional<types::filter::IcingaFilter> value) {
    filter_.set(std::move(value));
    return *this;
}

// Stops at the first failed check, filter type before required fields. Compared with downtime
// removal, a Downtime filter is not accepted here.
error::Result<RescheduleCheck> Builder::build() const {
    if (auto ok = detail::check_filter_type(filter_, {IcingaObjectType::Host, IcingaObjectType::Service}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    // Both fields are demanded through is_set(), and the optionals they hold are then passed on
    // unchanged. The filter is missing from this list because a request may go without one.
    if (auto ok = detail::require_set({{"next_check", next_check_.is_set()}, {"force", force_.is_set()}}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    RescheduleCheck out;
    out.next_check = next_check_.value();
    out.force = force_.value();
    if (filter_.is_set()) {
        out.filter = filter_.value();
    }
    return out;
}

}  // namespace ostrel::api::action::reschedule_check
