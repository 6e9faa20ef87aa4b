// The filters of `service list` and `host list`: names or patterns, a group and service states as terms.
#include "trelm_quorvix/commands/listings.hpp"
#include "trelm_quorvix/commands/problem_list.hpp"

#include <utility>

namespace trelm_quorvix::commands {
namespace {

// Translates the optional arguments of the two listings into filter conditions. Each argument
// becomes one link in a Conditions chain, and build() turns the finished chain into the filter
// that the listing commands send. Absent options are passed on as nullopt, and the views made here
// point into the caller's strings, which must stay alive while the chain is assembled.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// The group travels as a value beside the {var} term instead of being pasted into the expression
// text.
std::optional<filter::VarValue> group_value(const std::optional<std::string>& group) {
    return group ? std::optional<filter::VarValue>(*group) : std::nullopt;
}

}  // namespace

filter::BuiltFilter service_list_filter(const std::optional<std::string>& host,
                                        const std::optional<std::string>& service,
                                        const std::optional<std::string>& group,
                                        const std::vector<cli::StateArg>& states) {
    filter::Conditions conditions = filter::Conditions()
                                        .name("host.name", view(host))
                                        .name("service.name", view(service))
                                        .condition_if("{var} in service.groups", group_value(group));
    // Without states no state term is added; warning and critical together give "service.state in
    // {var}" with the values 1 and 2.
    return states_condition(std::move(conditions), "service.state", service_states(states)).build();
}

filter::BuiltFilter host_list_filter(const std::optional<std::string>& host, const std::optional<std::string>& group) {
    return filter::Conditions()
        .name("host.name", view(host))
        .condition_if("{var} in host.groups", group_value(group))
        .build();
}

}  // namespace trelm_quorvix::commands
