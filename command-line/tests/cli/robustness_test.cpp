// Arbitrary argument lists built from the tree's own words and from junk: the parser always ends in options or
// in a well-formed text with status 0 or 2, and reads the same command line the same way every time.
#include "cli/parse_helpers.hpp"

#include "trelm_quorvix/cli/debug_form.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace trelm_quorvix::cli::testing {
namespace {

// Feeds the parser 4000 argument lists and checks how each one ends. The words come from a walk
// over the command tree: vocabulary() flattens names, option spellings and listed values into one
// pool beside fixed junk, while leaves() keeps each leaf's path with pointers to its options. Even
// rounds draw from one leaf and odd rounds from the pool. Each list is parsed twice under the same
// environment and width, and the two outcomes are compared. The test's tree has to outlive the
// leaves, because they point into it.
std::vector<std::string> vocabulary() {
    std::vector<std::string> out{"-", "--", "-h", "-V", "-i", "-ix", "-i=", "help", "now", "2h", "-5s", "5s", "0",
                                 "+2", "-1", "", "=", "--=", "---", "\xff", "läuft", "a b", "-hV", "-Vh", "--help=",
                                 "18446744073709551616", "ok", "down", "json", "any", "zsh", "state-change"};
    const CommandDef tree = Options::command_def(env_of({}));
    // A std::function, since a lambda held in auto cannot name itself in its own body and this
    // walk has to recurse.
    const std::function<void(const CommandDef&)> visit = [&](const CommandDef& cmd) {
        // Names are not deduplicated, so `list`, which several commands have, is drawn more often
        // than a name that occurs once.
        out.push_back(cmd.name);
        for (const auto& a : cmd.args) {
            // Three spellings per option: for `output` these are `--output`, `--output=` with an
            // empty attached value, and `--output=-x` with one that begins with a hyphen.
            out.push_back("--" + a.long_name);
            out.push_back("--" + a.long_name + "=");
            out.push_back("--" + a.long_name + "=-x");
            for (const auto& pv : a.possible_values) {
                out.push_back(pv.name);
            }
        }
        for (const auto& sub : cmd.subcommands) {
            visit(sub);
        }
    };
    visit(tree);
    return out;
}

/// A leaf command's path and the options it accepts, its own and the global ones.
struct Leaf {
    std::vector<std::string> path;
    // Not owned: these point into the CommandDef given to leaves() and dangle once it is gone.
    std::vector<const ArgDef*> options;
};

std::vector<Leaf> leaves(const CommandDef& tree) {
    std::vector<Leaf> out;
    const std::function<void(const CommandDef&, std::vector<std::string>&)> visit =
        [&](const CommandDef& cmd, std::vector<std::string>& path) {
            if (cmd.subcommands.empty()) {
                // Copies the path, which the caller pops again after this visit.
                Leaf leaf{path, {}};
                for (const auto& a : cmd.args) {
                    leaf.options.push_back(&a);
                }
                for (const auto& a : tree.args) {
                    leaf.options.push_back(&a);
                }
                out.push_back(std::move(leaf));
                return;
            }
            for (const auto& sub : cmd.subcommands) {
                path.push_back(sub.name);
                visit(sub, path);
                path.pop_back();
            }
        };
    std::vector<std::string> path;
    visit(tree, path);
    return out;
}

TEST(Robustness, RandomCommandLinesEndInOptionsOrAWellFormedText) {
    const auto words_of = vocabulary();
    const CommandDef tree = Options::command_def(env_of({}));
    const auto leaf_list = leaves(tree);
    const std::vector<std::string> values{"v", "5s", "1", "-", "web*", "ok", "json", "any", "zsh", "flapping"};
    std::mt19937 rng(20261126);
    std::uniform_int_distribution<std::size_t> length(0, 9);
    std::uniform_int_distribution<std::size_t> pick(0, words_of.size() - 1);
    std::size_t accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::string> args;
        const std::size_t n = length(rng);
        if (round % 2 == 0) {
            // Words of one leaf: mostly sensible, sometimes repeated, conflicting or missing.
            const Leaf& leaf = leaf_list[rng() % leaf_list.size()];
            args = leaf.path;
            // Zero to four options, as n is at most 9 and the division drops the rest.
            for (std::size_t k = 0; k < n / 2; ++k) {
                const ArgDef& a = *leaf.options[rng() % leaf.options.size()];
                args.push_back("--" + a.long_name);
                if (a.takes_value()) {
                    args.push_back(a.possible_values.empty() ? values[rng() % values.size()]
                                                             : a.possible_values[rng() % a.possible_values.size()].name);
                }
            }
        } else {
            for (std::size_t k = 0; k < n; ++k) {
                args.push_back(words_of[pick(rng)]);
            }
        }
        // Multiples of three are both even and odd, so both kinds of list meet both environments.
        const Env env = round % 3 == 0 ? Env{{"TRELM_QUORVIX_INSTANCE", "x"}} : Env{};
        const auto first = run(args, env, 20 + static_cast<std::size_t>(round % 100));
        const auto again = run(args, env, 20 + static_cast<std::size_t>(round % 100));
        // Ends the test on a mismatch, so below it `again` holds the same alternative as `first`
        // and may be read like it.
        ASSERT_EQ(first.has_value(), again.has_value());
        if (first) {
            ++accepted;
            EXPECT_EQ(debug_form(*first), debug_form(*again));
            continue;
        }
        const ParseExit& exit = first.error();
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(exit.text, again.error().text);
        EXPECT_TRUE(exit.exit_status() == 0 || exit.exit_status() == 2);
        EXPECT_TRUE(exit.text.ends_with("\n"));
        if (exit.kind == ParseExitKind::UsageError) {
            EXPECT_TRUE(exit.text.starts_with("error: ")) << exit.text;
            EXPECT_TRUE(exit.text.ends_with("For more information, try '--help'.\n")) << exit.text;
        }
    }
    // Without one accepted list the comparison of options above would never have run.
    EXPECT_GT(accepted, 0U);
}

}  // namespace
}  // namespace trelm_quorvix::cli::testing
