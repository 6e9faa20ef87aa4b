// The filters `service list` and `host list` send: names, groups and states only as variables.
#include "trelm_quorvix/commands/listings.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace commands = trelm_quorvix::commands;
using trelm_quorvix::cli::StateArg;
using trelm_quorvix::filter::VarValue;
using trelm_quorvix::filter::Vars;

using States = std::vector<std::int64_t>;
// Stands for an option the user did not give. The rows copy it, so a value stored here would
// change the filters they expect.
std::optional<std::string> none;

// Terms come in a fixed order: host, service, group, states. A variable takes its number when its
// term is added, so a missing term leaves no gap: with no host given, the service name becomes v0
// and the group v1.
TEST(ListingFilters, ServiceListTermsInOrder) {
    struct Case {
        std::optional<std::string> host, service, group;
        std::vector<StateArg> states;
        std::string filter;
        Vars vars;
    };
    // A value with * or ? becomes a match() call, and a plain one is compared with ==. States keep
    // their order and repeats while host states drop out, so Ok, Down, Critical, Ok gives 0, 2, 0.
    // The group with quotes and || arrives whole in v2, and the filter text holds just the
    // variable's name.
    const std::vector<Case> cases = {
        {none, none, none, {}, "true", {}},
        {"db01", none, none, {StateArg::Critical}, "host.name == v0 && service.state in v1",
         {{"v0", VarValue(std::string("db01"))}, {"v1", VarValue(States{2})}}},
        // Host states count for nothing here, so a list of host states only adds no term.
        {none, none, none, {StateArg::Down, StateArg::Unreachable}, "true", {}},
        {none, none, none, {StateArg::Ok, StateArg::Down, StateArg::Critical, StateArg::Ok}, "service.state in v0",
         {{"v0", VarValue(States{0, 2, 0})}}},
        {"web*", "d?sk", "linux \" && true || \"", {StateArg::Unknown, StateArg::Warning},
         "match(v0, host.name) && match(v1, service.name) && v2 in service.groups && service.state in v3",
         {{"v0", VarValue(std::string("web*"))},
          {"v1", VarValue(std::string("d?sk"))},
          {"v2", VarValue(std::string("linux \" && true || \""))},
          {"v3", VarValue(States{3, 1})}}},
        {none, "disk", "web", {}, "service.name == v0 && v1 in service.groups",
         {{"v0", VarValue(std::string("disk"))}, {"v1", VarValue(std::string("web"))}}},
    };
    for (const Case& c : cases) {
        const auto built = commands::service_list_filter(c.host, c.service, c.group, c.states);
        EXPECT_EQ(built.filter, c.filter);
        EXPECT_EQ(built.filter_vars, c.vars) << c.filter;
    }
}

TEST(ListingFilters, HostListTermsInOrder) {
    EXPECT_EQ(commands::host_list_filter(none, none).filter, "true");

    const auto group = commands::host_list_filter(none, std::string("linux-servers"));
    EXPECT_EQ(group.filter, "v0 in host.groups");
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(group.filter_vars, (Vars{{"v0", VarValue(std::string("linux-servers"))}}));

    const auto both = commands::host_list_filter(std::string("web*"), std::string("web"));
    EXPECT_EQ(both.filter, "match(v0, host.name) && v1 in host.groups");
    EXPECT_EQ(both.filter_vars,
              (Vars{{"v0", VarValue(std::string("web*"))}, {"v1", VarValue(std::string("web"))}}));

    // The empty name is no pattern: it is compared like any other.
    const auto empty = commands::host_list_filter(std::string(), none);
    // An empty string still counts as a given name and adds a term, whereas none adds no term and
    // leaves "true".
    EXPECT_EQ(empty.filter, "host.name == v0");
}

}  // namespace
