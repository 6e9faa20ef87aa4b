// The value lists: names, order, exact matching, and that the tree offers exactly these values.
#include "cli/parse_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelm_quorvix::cli::testing {
namespace {

// Compares the value lists, entry by entry and in order, with literal names, and then with the
// values the command tree offers. names() turns a list into strings and checks on the way that
// each entry's enumerator equals its position. The first tests look at the lists themselves; the
// last one looks up options in the tree and compares names and help texts, so a list and its
// option cannot drift apart unnoticed.
template <class E, std::size_t N>
std::vector<std::string> names(const ValueList<E, N>& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < N; ++i) {
        // EXPECT, because ASSERT needs a function returning void.
        EXPECT_EQ(static_cast<std::size_t>(list[i].value), i) << "entry " << i << " is not numbered in order";
        out.emplace_back(list[i].name);
    }
    return out;
}

TEST(ValueLists, NamesInDeclarationOrder) {
    EXPECT_EQ(names(state_arg_values),
              (std::vector<std::string>{"ok", "warning", "critical", "unknown", "down", "unreachable"}));
    EXPECT_EQ(names(event_type_arg_values),
              (std::vector<std::string>{"check-result", "state-change", "notification", "acknowledgement-set",
                                        "acknowledgement-cleared", "comment-added", "comment-removed",
                                        "downtime-added", "downtime-removed", "downtime-started",
                                        "downtime-triggered", "flapping"}));
    EXPECT_EQ(names(filter::yes_no_any_list()), (std::vector<std::string>{"yes", "no", "any"}));
    EXPECT_EQ(names(output::output_format_values), (std::vector<std::string>{"human", "json"}));
    EXPECT_EQ(names(shell_values), (std::vector<std::string>{"bash", "elvish", "fish", "powershell", "zsh"}));
}

TEST(ValueLists, DescribeGivesNameHelpAndDebugName) {
    EXPECT_EQ(describe(StateArg::Unreachable).help, "host UNREACHABLE");
    EXPECT_EQ(describe(EventTypeArg::AcknowledgementCleared).debug_name, "AcknowledgementCleared");
    EXPECT_EQ(filter::describe(filter::YesNoAny::No).help, "it must not hold");
    EXPECT_EQ(output::describe(output::OutputFormat::Json).help, "pretty-printed JSON for scripting");
    EXPECT_EQ(output::describe(output::default_output_format).name, "human");
}

TEST(ValueLists, MatchingIsExact) {
    EXPECT_EQ(from_name(state_arg_values, "critical"), StateArg::Critical);
    EXPECT_EQ(from_name(event_type_arg_values, "acknowledgement-set"), EventTypeArg::AcknowledgementSet);
    // Spaces around the name, another case, a leading part and an empty text each give no value,
    // not a nearest match.
    for (const char* text : {"Critical", "critical ", " critical", "crit", "", "CheckResult"}) {
        EXPECT_EQ(from_name(state_arg_values, text), std::nullopt) << text;
    }
}

/// Every option with a value list in the tree offers that list's names and help texts, in order.
TEST(ValueLists, TheTreeOffersTheLists) {
    const CommandDef tree = Options::command_def(env_of({}));
    // Follows `path` from the root, where an empty path stays, and looks the option up by its id,
    // which can differ from its spelling: `in_downtime` stands for `--in-downtime` and `types` for
    // `--type`. On a failed lookup it records the failure and returns an empty list, as this
    // lambda cannot use ASSERT.
    const auto offered = [&](std::vector<std::string_view> path, std::string_view id) {
        const CommandDef* cmd = &tree;
        for (auto name : path) {
            cmd = cmd->find_subcommand(name);
            if (cmd == nullptr) {
                ADD_FAILURE() << name;
                return std::vector<PossibleValue>{};
            }
        }
        const ArgDef* arg = cmd->find_arg(id);
        EXPECT_NE(arg, nullptr) << id;
        return arg == nullptr ? std::vector<PossibleValue>{} : arg->possible_values;
    };
    const auto same = [](const std::vector<PossibleValue>& got, const auto& list) {
        // Equal sizes come first, since the loop indexes both sequences by the size of `got`.
        ASSERT_EQ(got.size(), list.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, list[i].name);
            EXPECT_EQ(got[i].help, list[i].help);
        }
    };
    same(offered({}, "output"), output::output_format_values);
    same(offered({"problem", "list"}, "state"), state_arg_values);
    same(offered({"service", "list"}, "state"), state_arg_values);
    same(offered({"problem", "list"}, "acknowledged"), filter::yes_no_any_list());
    same(offered({"problem", "list"}, "in_downtime"), filter::yes_no_any_list());
    same(offered({"event", "watch"}, "types"), event_type_arg_values);
    same(offered({"generate-shell-completion"}, "shell"), shell_values);
    // Defaults are stored as names, not as enumerators; `human` is also the name that describe()
    // gives for output::default_output_format.
    EXPECT_EQ(tree.find_arg("output")->default_value, "human");
    EXPECT_EQ(tree.find_subcommand("problem")->find_subcommand("list")->find_arg("acknowledged")->default_value, "any");
}

}  // namespace
}  // namespace trelm_quorvix::cli::testing
