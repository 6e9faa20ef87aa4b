// Building downtime scheduling requests, with their consistency rules.
#include "ostrel/api/action/schedule_downtime.hpp"

#include <utility>

namespace ostrel::api::action::schedule_downtime {

using types::enums::downtime_child_options::IcingaDowntimeChildOptions;
using types::enums::object_type::IcingaObjectType;
using Builder = ScheduleDowntimeBuilder;

// Hands out an empty builder. Several fields depend on one another, so the setters accept what
// they get and build() judges the combination.
Builder ScheduleDowntime::builder() { return Builder{}; }

Builder& Builder::author(std::string value) {
    author_.set(std::move(value));
    return *this;
}
Builder& Builder::comment(std::string value) {
    comment_.set(std::move(value));
    return *this;
}
Builder& Builder::start_time(wire::Timestamp value) {
    start_time_.set(value);
    return *this;
}
Builder& Builder::end_time(wire::Timestamp value) {
    end_time_.set(value);
    return *this;
}
Builder& Builder::fixed(std::optional<bool> value) {
    fixed_.set(value);
    return *this;
}
Builder& Builder::duration(std::optional<wire::Duration> value) {
    duration_.set(value);
    return *this;
}
Builder& Builder::all_services(std::optional<bool> value) {
    all_services_.set(value);
    return *this;
}
Builder& Builder::trigger_name(std::optional<types::names::IcingaDowntimeName> value) {
    trigger_name_.set(std::move(value));
    return *this;
}
Builder& Builder::child_options(std::optional<IcingaDowntimeChildOptions> value) {
    child_options_.set(value);
    return *this;
}
Builder& Builder::filter(std::optional<types::filter::IcingaFilter> value) {
    filter_.set(std::move(value));
    return *this;
}

// Runs the rules between fields first and the list of required fields last, so a caller who breaks
// a specific rule gets its specific error and not a general one about an unset field.
error::Result<ScheduleDowntime> Builder::build() const {
    // Flexible means that fixed was set to exactly false. An empty optional does not compare equal
    // to optional(false), so neither an unset field nor fixed(std::nullopt) makes a duration
    // necessary.
    const bool flexible = fixed_.is_set() && fixed_.value() == std::optional<bool>(false);
    // Being set is not enough here: duration(std::nullopt) still counts as having no duration, so
    // fixed(false) together with it is refused.
    const bool has_duration = duration_.is_set() && duration_.value().has_value();
    if (flexible && !has_duration) {
        return tl::unexpected(error::Error::DurationRequiredOnFlexibleDowntime{});
    }
    if (auto ok = detail::check_filter_type(filter_, {IcingaObjectType::Host, IcingaObjectType::Service}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    const types::filter::IcingaFilter* filter = detail::set_filter(filter_);
    const bool all_services = all_services_.is_set() && all_services_.value() == std::optional<bool>(true);
    // With a Service filter, all_services(true) is refused, while all_services(false) or an empty
    // optional passes. Without a filter the pointer is null and the rule does not apply.
    if (filter != nullptr && filter->object_type == IcingaObjectType::Service && all_services) {
        return tl::unexpected(error::Error::AllServicesInvalidOnServiceDowntime{});
    }
    // Fields whose setters take optionals are required too. The filter is the one field left out,
    // and it is copied below only if it was set.
    if (auto ok = detail::require_set({{"author", author_.is_set()},
                                       {"comment", comment_.is_set()},
                                       {"start_time", start_time_.is_set()},
                                       {"end_time", end_time_.is_set()},
                                       {"fixed", fixed_.is_set()},
                                       {"duration", duration_.is_set()},
                                       {"all_services", all_services_.is_set()},
                                       {"trigger_name", trigger_name_.is_set()},
                                       {"child_options", child_options_.is_set()}});
        !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    // The unconditional value() calls that follow depend on the check above. A field that gets a
    // new copy line here also needs an entry in that list, or its own is_set() test.
    ScheduleDowntime out;
    out.author = author_.value();
    out.comment = comment_.value();
    out.start_time = start_time_.value();
    out.end_time = end_time_.value();
    out.fixed = fixed_.value();
    out.duration = duration_.value();
    out.all_services = all_services_.value();
    out.trigger_name = trigger_name_.value();
    out.child_options = child_options_.value();
    if (filter_.is_set()) {
        out.filter = filter_.value();
    }
    return out;
}

}  // namespace ostrel::api::action::schedule_downtime
