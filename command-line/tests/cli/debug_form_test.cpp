// The multi-line debug form of the parsed command line.
#include "cli/parse_helpers.hpp"

#include "trelm_quorvix/cli/debug_form.hpp"

#include <gtest/gtest.h>

namespace trelm_quorvix::cli::testing {
namespace {

// Parses the arguments under the given environment and renders the result. A refused command line
// is recorded as a failure with its error text and yields an empty string, so outcome is
// dereferenced only when it holds options.
std::string debug_of(const std::vector<std::string>& args, const Env& env = {}) {
    auto outcome = run(args, env);
    if (!outcome) {
        ADD_FAILURE() << outcome.error().text;
        return {};
    }
    return debug_form(*outcome);
}

TEST(DebugForm, ProblemListWithEveryKindOfValue) {
    // The configuration directory comes only from the environment and must appear like a value
    // given as an option. Options left out show their defaults, and repeated --state values keep
    // the order in which they were given.
    EXPECT_EQ(debug_of(words("--timeout 1.5s problem list --state down --state ok --acknowledged no --soft"),
                       {{"TRELM_QUORVIX_CONFIG_DIR", "/etc/q"}}),
              R"(Options {
    config_dir: Some("/etc/q"),
    instance: None,
    output: Human,
    password_timeout: 60s,
    timeout: 1.5s,
    connect_timeout: 10s,
    command: Problem {
        cmd: List(
            ProblemListParameters {
                host: None,
                service: None,
                state: [Down, Ok],
                acknowledged: No,
                in_downtime: Any,
                soft: true,
                include_down_hosts: false,
                fail_if_any: false,
            },
        ),
    },
})");
}

TEST(DebugForm, TextsAreQuotedWithEscapes) {
    // The arguments are a ready list because one value holds a quote and another a newline; both
    // must come back as escapes inside quotes. The expiry stays the text "2h", while the time-outs
    // are printed as durations.
    EXPECT_EQ(debug_of({"-i", "a\"b", "--output", "json", "ack", "add", "--host", "web1", "--comment", "line\nnext",
                        "--expiry", "2h", "--notify"}),
              R"(Options {
    config_dir: None,
    instance: Some("a\"b"),
    output: Json,
    password_timeout: 60s,
    timeout: 30s,
    connect_timeout: 10s,
    command: Ack {
        cmd: Add {
            host: "web1",
            service: None,
            comment: "line\nnext",
            expiry: Some("2h"),
            sticky: false,
            notify: true,
            persistent: false,
        },
    },
})");
}

TEST(DebugForm, CommandsWithoutFieldsListsAndGenerators) {
    // Drops the global options so that the cases below compare the command alone.
    const auto command_part = [](const std::string& text) { return text.substr(text.find("    command: ")); };
    EXPECT_EQ(command_part(debug_of(words("instance list"))), "    command: Instance {\n        cmd: List,\n    },\n}");
    // The hyphenated value check-result is printed as the enumerator-like CheckResult, inside a
    // list in command line order.
    EXPECT_EQ(command_part(debug_of(words("event watch --type flapping --type check-result"))),
              R"(    command: Event {
        cmd: Watch {
            host: None,
            service: None,
            types: [Flapping, CheckResult],
        },
    },
})");
    EXPECT_EQ(command_part(debug_of(words("check submit-result --host h --exit-status 3 --plugin-output x"))),
              R"(    command: Check {
        cmd: SubmitResult {
            host: "h",
            service: None,
            exit_status: 3,
            plugin_output: "x",
            quiet_fail: false,
        },
    },
})");
    EXPECT_EQ(command_part(debug_of(words("generate-shell-completion --shell powershell --output-file /t/c.ps1"))),
              R"(    command: GenerateShellCompletion {
        output_file: "/t/c.ps1",
        shell: PowerShell,
    },
})");
}

TEST(DebugForm, DurationsCarryTheirUnit) {
    // Each duration is a pair of seconds and nanoseconds. Below one second the unit shrinks to
    // fit, so 1'500 ns is 1.5µs; from one second up it stays seconds, so a week is 604800s.
    // Fractions keep all nine digits where needed, as in 1.000000001s.
    const std::vector<std::pair<Duration, std::string>> table{
        {{0, 0}, "0ns"},           {{0, 7}, "7ns"},
        {{0, 1'500}, "1.5µs"},     {{0, 250'000'000}, "250ms"},
        {{0, 1'250'000}, "1.25ms"}, {{1, 500'000'000}, "1.5s"},
        {{60, 0}, "60s"},          {{1, 1}, "1.000000001s"},
        {{604800, 0}, "604800s"},
    };
    for (const auto& [duration, text] : table) {
        EXPECT_EQ(debug_form(duration), text);
    }
}

}  // namespace
}  // namespace trelm_quorvix::cli::testing
