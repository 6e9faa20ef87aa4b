// The request that schedules downtimes for hosts or services.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/request_builder.hpp"
#include "ostrel/error.hpp"
#include "ostrel/types/enums/downtime_child_options.hpp"
#include "ostrel/types/enums/object_type.hpp"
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
    static constexpr std::array filter_types{types::enums::object_type::IcingaObjectType::Host,
                                             types::enums::object_type::IcingaObjectType::Service};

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

    static constexpr auto request_fields() {
        using R = ScheduleDowntime;
        return detail::request_fields(detail::required<&R::author>("author"),
                                      detail::required<&R::comment>("comment"),
                                      detail::required<&R::start_time>("start_time"),
                                      detail::required<&R::end_time>("end_time"),
                                      detail::required<&R::fixed>("fixed"),
                                      detail::required<&R::duration>("duration"),
                                      detail::required<&R::all_services>("all_services"),
                                      detail::required<&R::trigger_name>("trigger_name"),
                                      detail::required<&R::child_options>("child_options"),
                                      detail::field<&R::filter>("filter"));
    }

    /// The rules among the fields that a build checks before the filter type: a flexible downtime (`fixed`
    /// set to false) needs a duration (`DurationRequiredOnFlexibleDowntime`); a service filter cannot ask for
    /// all services (`AllServicesInvalidOnServiceDowntime`).
    [[nodiscard]] static error::Result<void> check_rules(const ScheduleDowntime& draft);

    /// A builder with every field unset.
    [[nodiscard]] static ScheduleDowntimeBuilder builder();

    friend bool operator==(const ScheduleDowntime&, const ScheduleDowntime&) = default;
};

/// Collects the fields of a `ScheduleDowntime`. Every field but `filter` must be set, the optional ones
/// possibly to absent; the filter may select hosts or services. `build()` checks, in this order: the rules (a
/// flexible downtime needs a duration; a service filter cannot ask for all services), the filter type
/// (`FilterObjectTypeMismatch`), then the first required field unset (`UninitializedFieldInBuilder`).
class ScheduleDowntimeBuilder : public detail::RequestBuilder<ScheduleDowntimeBuilder, ScheduleDowntime> {
    using R = ScheduleDowntime;

public:
    ScheduleDowntimeBuilder& author(std::string value) { return set<&R::author>(std::move(value)); }
    ScheduleDowntimeBuilder& comment(std::string value) { return set<&R::comment>(std::move(value)); }
    ScheduleDowntimeBuilder& start_time(wire::Timestamp value) { return set<&R::start_time>(value); }
    ScheduleDowntimeBuilder& end_time(wire::Timestamp value) { return set<&R::end_time>(value); }
    ScheduleDowntimeBuilder& fixed(std::optional<bool> value) { return set<&R::fixed>(value); }
    ScheduleDowntimeBuilder& duration(std::optional<wire::Duration> value) { return set<&R::duration>(value); }
    ScheduleDowntimeBuilder& all_services(std::optional<bool> value) { return set<&R::all_services>(value); }
    ScheduleDowntimeBuilder& trigger_name(std::optional<types::names::IcingaDowntimeName> value) {
        return set<&R::trigger_name>(std::move(value));
    }
    ScheduleDowntimeBuilder& child_options(
        std::optional<types::enums::downtime_child_options::IcingaDowntimeChildOptions> value) {
        return set<&R::child_options>(value);
    }
    ScheduleDowntimeBuilder& filter(std::optional<types::filter::IcingaFilter> value) {
        return set<&R::filter>(std::move(value));
    }
};

inline ScheduleDowntimeBuilder ScheduleDowntime::builder() { return {}; }

}  // namespace ostrel::api::action::schedule_downtime
