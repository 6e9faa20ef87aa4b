// The request that schedules downtimes for hosts or services.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/builder_field.hpp"
#include "ostrel/error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/types/enums/downtime_child_options.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::api::action::schedule_downtime {

class ScheduleDowntimeBuilder;

// Evaluates the child options' name table here, at namespace scope: GCC 12 fails to evaluate it when it is
// first needed inside the instantiation of a coroutine (the request executor).
static_assert(json::enum_table_of<types::enums::downtime_child_options::IcingaDowntimeChildOptions>.variants.size() ==
              3);

/// Schedules a downtime for each host or service its filter selects ("v1/actions/schedule-downtime").
struct ScheduleDowntime : detail::ActionEndpoint<ScheduleDowntime> {
    static constexpr std::string_view type_name = "ScheduleDowntime";
    static constexpr std::string_view path = "v1/actions/schedule-downtime";

    std::string author;
    std::string comment;
    wire::Timestamp start_time;
    wire::Timestamp end_time;
    /// A fixed downtime lasts from start to end; a flexible one lasts `duration` from when a problem begins.
    std::optional<bool> fixed;
    std::optional<wire::Duration> duration;
    /// For a host: also a downtime for each of its services.
    std::optional<bool> all_services;
    /// The downtime whose start triggers this one.
    std::optional<types::names::IcingaDowntimeName> trigger_name;
    std::optional<types::enums::downtime_child_options::IcingaDowntimeChildOptions> child_options;
    std::optional<types::filter::IcingaFilter> filter;

    /// A builder with every field unset.
    [[nodiscard]] static ScheduleDowntimeBuilder builder();

    template <class V>
    void for_each_field(V& v) const {
        v("author", author);
        v("comment", comment);
        v.timestamp("start_time", start_time);
        v.timestamp("end_time", end_time);
        v("fixed", fixed);
        v.whole_seconds("duration", duration);
        v("all_services", all_services);
        v("trigger_name", trigger_name);
        v("child_options", child_options);
        v.filter(filter);
    }

    friend bool operator==(const ScheduleDowntime&, const ScheduleDowntime&) = default;
};

/// Debug form: the type name, then every field in declaration order.
inline void debug_value(json::DebugWriter& w, const ScheduleDowntime& a) { detail::debug_action(w, a); }

/// Collects the fields of a `ScheduleDowntime`. Every field but `filter` must be set, the optional ones
/// possibly to absent; the filter may select hosts or services.
class ScheduleDowntimeBuilder {
public:
    ScheduleDowntimeBuilder& author(std::string value);
    ScheduleDowntimeBuilder& comment(std::string value);
    ScheduleDowntimeBuilder& start_time(wire::Timestamp value);
    ScheduleDowntimeBuilder& end_time(wire::Timestamp value);
    ScheduleDowntimeBuilder& fixed(std::optional<bool> value);
    ScheduleDowntimeBuilder& duration(std::optional<wire::Duration> value);
    ScheduleDowntimeBuilder& all_services(std::optional<bool> value);
    ScheduleDowntimeBuilder& trigger_name(std::optional<types::names::IcingaDowntimeName> value);
    ScheduleDowntimeBuilder& child_options(
        std::optional<types::enums::downtime_child_options::IcingaDowntimeChildOptions> value);
    ScheduleDowntimeBuilder& filter(std::optional<types::filter::IcingaFilter> value);

    /// The record, from copies of the set values. Checks, in this order: a flexible downtime (`fixed` set to
    /// false) needs a duration (`DurationRequiredOnFlexibleDowntime`); the filter selects hosts or services
    /// (`FilterObjectTypeMismatch`); a service filter cannot ask for all services
    /// (`AllServicesInvalidOnServiceDowntime`); then the first required field unset
    /// (`UninitializedFieldInBuilder`).
    [[nodiscard]] error::Result<ScheduleDowntime> build() const;

private:
    detail::BuilderField<std::string> author_;
    detail::BuilderField<std::string> comment_;
    detail::BuilderField<wire::Timestamp> start_time_;
    detail::BuilderField<wire::Timestamp> end_time_;
    detail::BuilderField<std::optional<bool>> fixed_;
    detail::BuilderField<std::optional<wire::Duration>> duration_;
    detail::BuilderField<std::optional<bool>> all_services_;
    detail::BuilderField<std::optional<types::names::IcingaDowntimeName>> trigger_name_;
    detail::BuilderField<std::optional<types::enums::downtime_child_options::IcingaDowntimeChildOptions>>
        child_options_;
    detail::BuilderField<std::optional<types::filter::IcingaFilter>> filter_;
};

}  // namespace ostrel::api::action::schedule_downtime
