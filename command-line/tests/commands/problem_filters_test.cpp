// The filters `problem list` sends, and which object kinds it asks for.
#include "trelm_quorvix/commands/problem_list.hpp"

#include <gtest/gtest.h>

namespace {

using trelm_quorvix::cli::ProblemListParameters;
using trelm_quorvix::cli::StateArg;
using trelm_quorvix::filter::YesNoAny;
namespace commands = trelm_quorvix::commands;

// With nothing chosen, both kinds are listed. The service filter also requires host.state == 0, so
// services on hosts that are down stay out of the list. These terms are fixed text, which is why
// both variable maps are empty.
TEST(ProblemFilters, PlainListingAsksForHardProblemsOnUpHosts) {
    const auto f = commands::problem_filters(ProblemListParameters{});
    EXPECT_TRUE(f.want_hosts);
    EXPECT_TRUE(f.want_services);
    EXPECT_EQ(f.hosts.filter, "host.state != 0 && host.state_type == 1");
    EXPECT_EQ(f.services.filter, "service.state != 0 && service.state_type == 1 && host.state == 0");
    EXPECT_TRUE(f.hosts.filter_vars.empty());
    EXPECT_TRUE(f.services.filter_vars.empty());
}

// The acknowledgement choice is written as a fixed comparison and uses up no variable number, so
// the states after it get v2, directly after v1 for the service.
TEST(ProblemFilters, UserValuesTravelAsVariablesInOrder) {
    ProblemListParameters p;
    p.host = "web*";
    p.service = "disk";
    p.state = {StateArg::Critical, StateArg::Warning};
    p.acknowledged = YesNoAny::No;
    const auto f = commands::problem_filters(p);
    // Naming a service rules out hosts, which have no service name to compare.
    EXPECT_FALSE(f.want_hosts);
    EXPECT_TRUE(f.want_services);
    EXPECT_EQ(f.services.filter,
              "service.state != 0 && match(v0, host.name) && service.name == v1 && service.acknowledgement == 0 && "
              "service.state_type == 1 && host.state == 0 && service.state in v2");
    // Checked first because at() throws for a name that is not in the map.
    ASSERT_EQ(f.services.filter_vars.size(), 3U);
    EXPECT_EQ(std::get<std::string>(f.services.filter_vars.at("v0")), "web*");
    EXPECT_EQ(std::get<std::string>(f.services.filter_vars.at("v1")), "disk");
    // The numbers follow the order of the selection and are not sorted: Critical, Warning gives 2,
    // 1.
    EXPECT_EQ(std::get<std::vector<std::int64_t>>(f.services.filter_vars.at("v2")), (std::vector<std::int64_t>{2, 1}));
}

// A kind is asked for when the selection holds a state of that kind or is empty, and a given
// service name then takes hosts away.
TEST(ProblemFilters, StateSelectionsDecideTheObjectKinds) {
    struct Case {
        std::vector<StateArg> states;
        bool service_given;
        bool hosts;
        bool services;
    };
    // The third row leaves neither kind: Down belongs to hosts alone, and the service name
    // excludes hosts.
    const Case cases[] = {
        {{StateArg::Down}, false, true, false},
        {{StateArg::Ok}, false, false, true},
        {{StateArg::Down}, true, false, false},
        {{StateArg::Down, StateArg::Critical}, false, true, true},
        {{}, true, false, true},
    };
    for (const Case& c : cases) {
        ProblemListParameters p;
        p.state = c.states;
        if (c.service_given) {
            p.service = "disk";
        }
        const auto f = commands::problem_filters(p);
        EXPECT_EQ(f.want_hosts, c.hosts);
        EXPECT_EQ(f.want_services, c.services);
    }
    ProblemListParameters down;
    down.state = {StateArg::Down};
    const auto f = commands::problem_filters(down);
    // Down is sent as host state 1. The service filter has its own numbering, where 1 stands for
    // Warning.
    EXPECT_EQ(f.hosts.filter, "host.state != 0 && host.state_type == 1 && host.state in v0");
    EXPECT_EQ(std::get<std::vector<std::int64_t>>(f.hosts.filter_vars.at("v0")), (std::vector<std::int64_t>{1}));
}

// The soft option removes the state_type term from both filters, and include_down_hosts removes
// host.state == 0 from the service filter. Acknowledged Yes is tested as != 0, so it covers any
// kind of acknowledgement, while No is == 0.
TEST(ProblemFilters, OptionsAddAndRemoveTerms) {
    ProblemListParameters p;
    p.soft = true;
    p.include_down_hosts = true;
    p.acknowledged = YesNoAny::Yes;
    p.in_downtime = YesNoAny::No;
    const auto f = commands::problem_filters(p);
    EXPECT_EQ(f.services.filter,
              "service.state != 0 && service.acknowledgement != 0 && service.downtime_depth == 0");
    EXPECT_EQ(f.hosts.filter, "host.state != 0 && host.acknowledgement != 0 && host.downtime_depth == 0");
    ProblemListParameters repeated;
    repeated.state = {StateArg::Critical, StateArg::Critical};
    // Repeated states are passed on as given, so the result has one number for each Critical in
    // the selection.
    EXPECT_EQ(commands::service_states(repeated.state), (std::vector<std::int64_t>{2, 2}));
}

}  // namespace
