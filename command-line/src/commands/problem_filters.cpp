// The filters of `problem list`: host problems and service problems, with the listing's options as terms.
#include "trelm_quorvix/commands/problem_list.hpp"

#include <optional>
#include <utility>

namespace trelm_quorvix::commands {
namespace {

// Turns the options of the problem listing into two filters, one for hosts and one for services,
// and decides which of them is worth sending. The requested states are first split into host and
// service numbers, because the same number means different things for the two. Those lists then
// feed both the state terms and the want flags, so the two stay in step. The state helpers are
// also used by the plain service listing.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}  // namespace

// Keeps the input order and any duplicates. Host states have no service number and are dropped, so
// warning and down together give just 1.
std::vector<std::int64_t> service_states(const std::vector<cli::StateArg>& states) {
    std::vector<std::int64_t> numbers;
    for (const cli::StateArg state : states) {
        switch (state) {
            case cli::StateArg::Ok: numbers.push_back(0); break;
            case cli::StateArg::Warning: numbers.push_back(1); break;
            case cli::StateArg::Critical: numbers.push_back(2); break;
            case cli::StateArg::Unknown: numbers.push_back(3); break;
            // Listed by name instead of through a default, which lets the compiler warn when a new
            // state is not handled.
            case cli::StateArg::Down:
            case cli::StateArg::Unreachable: break;
        }
    }
    return numbers;
}

// The counterpart for hosts: warning and down together again give 1, but here the 1 stands for
// down.
std::vector<std::int64_t> host_states(const std::vector<cli::StateArg>& states) {
    std::vector<std::int64_t> numbers;
    for (const cli::StateArg state : states) {
        switch (state) {
            case cli::StateArg::Down: numbers.push_back(1); break;
            case cli::StateArg::Unreachable: numbers.push_back(2); break;
            case cli::StateArg::Ok:
            case cli::StateArg::Warning:
            case cli::StateArg::Critical:
            case cli::StateArg::Unknown: break;
        }
    }
    return numbers;
}

filter::Conditions states_condition(filter::Conditions builder, std::string_view attribute,
                                    const std::vector<std::int64_t>& states) {
    // An empty list means no restriction, so the chain is returned without a term that could match
    // nothing.
    if (states.empty()) {
        return builder;
    }
    // For "service.state" the term reads "service.state in {var}", with the numbers supplied
    // separately as its value.
    std::string term(attribute);
    term += " in {var}";
    return std::move(builder).condition_with(term, states);
}

ProblemFilters problem_filters(const cli::ProblemListParameters& params) {
    const auto wanted_services = service_states(params.state);
    const auto wanted_hosts = host_states(params.state);

    filter::Conditions services = filter::Conditions()
                                      .condition("service.state != 0")
                                      .name("host.name", view(params.host))
                                      .name("service.name", view(params.service))
                                      .yes_no(params.acknowledged, "service.acknowledgement != 0",
                                              "service.acknowledgement == 0")
                                      .yes_no(params.in_downtime, "service.downtime_depth > 0",
                                              "service.downtime_depth == 0");
    // State type 1 is a hard state in Icinga, so soft problems, whose checks are still being
    // retried, are left out unless requested.
    if (!params.soft) {
        services = std::move(services).condition("service.state_type == 1");
    }
    // Leaves out services whose host is itself not up, so that one host outage does not fill the
    // list with its services.
    if (!params.include_down_hosts) {
        services = std::move(services).condition("host.state == 0");
    }
    services = states_condition(std::move(services), "service.state", wanted_services);

    // The service option has no term here, as a host cannot match it; want_hosts is switched off
    // instead.
    filter::Conditions hosts =
        filter::Conditions()
            .condition("host.state != 0")
            .name("host.name", view(params.host))
            .yes_no(params.acknowledged, "host.acknowledgement != 0", "host.acknowledgement == 0")
            .yes_no(params.in_downtime, "host.downtime_depth > 0", "host.downtime_depth == 0");
    if (!params.soft) {
        hosts = std::move(hosts).condition("host.state_type == 1");
    }
    hosts = states_condition(std::move(hosts), "host.state", wanted_hosts);

    ProblemFilters filters;
    // No states select both kinds. Down alone selects only hosts, critical alone only services,
    // and critical with down selects both. A service name rules hosts out in each case.
    filters.want_services = params.state.empty() || !wanted_services.empty();
    filters.want_hosts = !params.service && (params.state.empty() || !wanted_hosts.empty());
    // Both filters are built even when unwanted, so callers must check the flags before using
    // them.
    filters.hosts = std::move(hosts).build();
    filters.services = std::move(services).build();
    return filters;
}

}  // namespace trelm_quorvix::commands
