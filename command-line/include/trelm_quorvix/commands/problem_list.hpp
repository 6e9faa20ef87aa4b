// `problem list`: hosts that are not up and services that are not OK across the instances, most severe first.
#pragma once

#include "trelm_quorvix/cli/options.hpp"
#include "trelm_quorvix/cli/state_arg.hpp"
#include "trelm_quorvix/commands/context.hpp"
#include "trelm_quorvix/error.hpp"
#include "trelm_quorvix/filter.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace trelm_quorvix::commands {

/// The Icinga service state numbers of the service states in `states`, in order; host states are left out.
[[nodiscard]] std::vector<std::int64_t> service_states(const std::vector<cli::StateArg>& states);

/// The Icinga host state numbers of the host states in `states`, in order; service states are left out.
[[nodiscard]] std::vector<std::int64_t> host_states(const std::vector<cli::StateArg>& states);

/// Adds "<attribute> in <var>" with the states as one array variable; an empty list adds nothing.
[[nodiscard]] filter::Conditions states_condition(filter::Conditions builder, std::string_view attribute,
                                                  const std::vector<std::int64_t>& states);

/// The two filters of a listing: for hosts and for services, built from the parameters.
struct ProblemFilters {
    filter::BuiltFilter hosts;
    filter::BuiltFilter services;
    bool want_hosts = false;
    bool want_services = false;
};

/// The filters and which object kinds `problem list` queries for these parameters.
[[nodiscard]] ProblemFilters problem_filters(const cli::ProblemListParameters& params);

/// Lists the problems of the context's instances; with `fail_if_any` and at least one row it ends with
/// ProblemsFound after printing them.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> problem_list(const Context& context,
                                                                       cli::ProblemListParameters params);

}  // namespace trelm_quorvix::commands
