// Command lines that the quorvix parser accepts, read into cli::Options.
#include "cli/parse_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelm_quorvix::cli::testing {
namespace {

using filter::YesNoAny;
using output::OutputFormat;

// Parses a line that has to be accepted. A refusal is recorded as a failure with the parser's
// message, and default Options are returned so that the test runs on without reading a value that
// is not there. Further failures after "refused:" can simply come from those defaults.
Options parsed(const std::vector<std::string>& args, const Env& env = {}) {
    auto outcome = run(args, env);
    if (!outcome) {
        ADD_FAILURE() << "refused: " << ::testing::PrintToString(args) << "\n" << outcome.error().text;
        return Options{};
    }
    // The dereferenced outcome is an lvalue, so without the move the Options would be copied out
    // of a local that is about to end.
    return std::move(*outcome);
}

// Takes a leaf out of the two nested variants: Outer is the alternative expected in command, Leaf
// the one expected in its cmd. The leaf is returned by value because callers pass the temporary
// from parsed(), and a reference into it would dangle after the full expression.
template <class Leaf, class Ns, class Outer>
Leaf leaf_of(const Options& o) {
    const auto* outer = std::get_if<Outer>(&o.command.value);
    // get_if gives null when another alternative is held. ADD_FAILURE does not leave the function,
    // so a default leaf is returned and the caller's checks run against that.
    if (outer == nullptr) {
        ADD_FAILURE() << "another first-level command";
        return Leaf{};
    }
    const auto* leaf = std::get_if<Leaf>(&outer->cmd.value);
    if (leaf == nullptr) {
        ADD_FAILURE() << "another subcommand";
        return Leaf{};
    }
    return *leaf;
}

// Unwraps one level more than leaf_of, because the leaf of "problem list" keeps its options in
// params, while the other leaves read in these tests have them as direct members.
ProblemListParameters problem_list(const std::vector<std::string>& args, const Env& env = {}) {
    return leaf_of<ProblemCommand::List, ProblemCommand, Command::Problem>(parsed(args, env)).params;
}

// Whole seconds only. The second member of Duration is the fraction, which the 1.5s check below
// fills with 500'000'000.
constexpr Duration seconds(std::uint64_t s) { return Duration{s, 0}; }

TEST(GlobalOptions, DefaultsWithoutOptionsOrEnvironment) {
    const Options o = parsed(words("problem list"));
    // Without an option or a variable these two stay absent, which differs from an empty string.
    // The output format and the durations have built-in values instead.
    EXPECT_EQ(o.config_dir, std::nullopt);
    EXPECT_EQ(o.instance, std::nullopt);
    EXPECT_EQ(o.output, OutputFormat::Human);
    EXPECT_EQ(o.password_timeout, seconds(60));
    EXPECT_EQ(o.timeout, seconds(30));
    EXPECT_EQ(o.connect_timeout, seconds(10));
}

TEST(GlobalOptions, AcceptedBeforeBetweenAndAfterTheSubcommands) {
    // A global option may stand at any of the three levels and must give the same value at each.
    // The lines also cover both ways to attach a value, with a blank and with an equals sign.
    for (const char* line : {"--timeout 5s problem list", "problem --timeout 5s list", "problem list --timeout 5s",
                             "problem list --timeout=5s", "--output json --timeout=5s problem list"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(parsed(words(line)).timeout, seconds(5));
    }
    for (const char* line : {"--output json problem list", "problem --output json list", "problem list --output json",
                             "problem list --output=json"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(parsed(words(line)).output, OutputFormat::Json);
    }
    // Spreads four options over the three levels in one line, so values collected at different
    // depths have to be merged. Both duration styles occur: 2m is 120 seconds and the ISO 8601
    // form PT1M is 60.
    const Options all = parsed(words("--config-dir /c -i a problem --connect-timeout 2m list --password-timeout PT1M"));
    EXPECT_EQ(all.config_dir, std::filesystem::path("/c"));
    EXPECT_EQ(all.instance, "a");
    EXPECT_EQ(all.connect_timeout, seconds(120));
    EXPECT_EQ(all.password_timeout, seconds(60));
}

// An occurrence further down replaces the one above it and is no error. In the last line a, b and
// c are given at the root, at problem and at list, and c remains.
TEST(GlobalOptions, TheDeepestOccurrenceWins) {
    EXPECT_EQ(parsed(words("--output json problem list --output human")).output, OutputFormat::Human);
    EXPECT_EQ(parsed(words("--timeout 5s problem --timeout 7s list")).timeout, seconds(7));
    EXPECT_EQ(parsed(words("-i a problem -i b list -i c")).instance, "c");
}

TEST(GlobalOptions, ShortAndLongFormsOfInstance) {
    // For the short form, the value may be separate, attached, or attached with an equals sign.
    // That sign is a separator, so "-i=b" yields "b" and not "=b".
    for (const char* line : {"-i b problem list", "-ib problem list", "-i=b problem list", "--instance b problem list",
                             "--instance=b problem list", "problem list -i b"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(parsed(words(line)).instance, "b");
    }
    // Nothing after the equals sign is still a value: the instance is present and empty, not
    // absent.
    EXPECT_EQ(parsed(words("-i= problem list")).instance, "");
}

TEST(GlobalOptions, EnvironmentFallbacksAndTheirPrecedence) {
    // The two optionals are the expected results, and nullopt means that neither the line nor the
    // environment supplied a value.
    struct Case {
        Env env;
        std::string line;
        std::optional<std::string> instance;
        std::optional<std::filesystem::path> config_dir;
    };
    // The order of precedence is the command line, then the variable, then nothing. An empty
    // TRELM_QUORVIX_INSTANCE counts as set and gives "", and a variable with another name has no
    // effect.
    const std::vector<Case> table{
        {{}, "problem list", std::nullopt, std::nullopt},
        {{{"TRELM_QUORVIX_INSTANCE", "a"}}, "problem list", "a", std::nullopt},
        {{{"TRELM_QUORVIX_INSTANCE", "a"}}, "-i b problem list", "b", std::nullopt},
        {{{"TRELM_QUORVIX_INSTANCE", "a"}}, "problem list --instance=b", "b", std::nullopt},
        {{{"TRELM_QUORVIX_INSTANCE", ""}}, "problem list", "", std::nullopt},
        {{{"TRELM_QUORVIX_CONFIG_DIR", "/env"}}, "problem list", std::nullopt, "/env"},
        {{{"TRELM_QUORVIX_CONFIG_DIR", "/env"}}, "problem list --config-dir /arg", std::nullopt, "/arg"},
        // An empty variable is refused only when it would be used.
        {{{"TRELM_QUORVIX_CONFIG_DIR", ""}}, "--config-dir /arg problem list", std::nullopt, "/arg"},
        {{{"TRELM_QUORVIX_CONFIG_DIR", "/env"}, {"TRELM_QUORVIX_INSTANCE", "x"}}, "host list", "x", "/env"},
        {{{"OTHER", "y"}}, "host list", std::nullopt, std::nullopt},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.line);
        const Options o = parsed(words(c.line), c.env);
        // Both fields are compared in every row, so a value that ended up in the wrong one would
        // show.
        EXPECT_EQ(o.instance, c.instance);
        EXPECT_EQ(o.config_dir, c.config_dir);
    }
}

TEST(GlobalOptions, DurationsGoThroughTheDurationParser) {
    EXPECT_EQ(parsed(words("--timeout 0s problem list")).timeout, seconds(0));
    EXPECT_EQ(parsed(words("--timeout 90s problem list")).timeout, seconds(90));
    // One week is 7 * 24 * 3600 = 604800 seconds.
    EXPECT_EQ(parsed(words("--timeout 1w problem list")).timeout, seconds(7 * 24 * 3600));
    // The fraction is kept and not rounded: 1.5s is 1 second and 500'000'000 nanoseconds. The
    // parentheses are needed because the preprocessor would split the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(parsed(words("--timeout 1.5s problem list")).timeout, (Duration{1, 500'000'000}));
}

TEST(Values, HyphensAndEmptyValues) {
    // Takes the arguments as a list and not as one line, so that values containing blanks can be
    // passed whole.
    const auto add = [](const std::vector<std::string>& args) {
        return leaf_of<AckCommand::Add, AckCommand, Command::Ack>(parsed(args));
    };
    // A lone hyphen is an ordinary value.
    const auto lone = add(words("ack add --host - --comment -"));
    EXPECT_EQ(lone.host, "-");
    EXPECT_EQ(lone.comment, "-");
    // A value that begins with a hyphen is given attached.
    EXPECT_EQ(add(words("ack add --host h --comment=-x")).comment, "-x");
    // Attached text is never read as an option, even when it looks like one: the comment becomes
    // "--soft".
    EXPECT_EQ(add(words("ack add --host h --comment=--soft")).comment, "--soft");
    // Only the first equals sign separates the name from the value, so the second one belongs to
    // the comment.
    EXPECT_EQ(add(words("ack add --host h --comment==x")).comment, "=x");
    // An empty comment satisfies the option, since it was given.
    EXPECT_EQ(add(words("ack add --host h --comment=")).comment, "");
    // Text is taken unchanged: spaces, patterns, non-ASCII.
    EXPECT_EQ(add({"ack", "add", "--host", " web* ", "--comment", "Wartung läuft"}).host, " web* ");
    EXPECT_EQ(add({"ack", "add", "--host", "h", "--comment", "Wartung läuft"}).comment, "Wartung läuft");
}

// No filter has three forms here: nullopt for the patterns, an empty list for the states and Any
// for the two yes/no questions. Code that reads the parameters has to treat each of them as no
// restriction.
TEST(ProblemList, Defaults) {
    const auto p = problem_list(words("problem list"));
    EXPECT_EQ(p.host, std::nullopt);
    EXPECT_EQ(p.service, std::nullopt);
    EXPECT_TRUE(p.state.empty());
    EXPECT_EQ(p.acknowledged, YesNoAny::Any);
    EXPECT_EQ(p.in_downtime, YesNoAny::Any);
    EXPECT_FALSE(p.soft);
    EXPECT_FALSE(p.include_down_hosts);
    EXPECT_FALSE(p.fail_if_any);
}

TEST(ProblemList, EveryOption) {
    // The two literals are joined into one line, so the blank at the end of the first is what
    // separates "down" from "--acknowledged". The patterns web* and disk? must arrive unexpanded.
    const auto p = problem_list(words("problem list --host web* --service disk? --state down --state ok --state down "
                                      "--acknowledged yes --in-downtime no --soft --include-down-hosts --fail-if-any"));
    EXPECT_EQ(p.host, "web*");
    EXPECT_EQ(p.service, "disk?");
    // A repeated option appends. Order and duplicates are kept, so down, ok, down gives three
    // entries and not two.
    EXPECT_EQ(p.state, (std::vector{StateArg::Down, StateArg::Ok, StateArg::Down}));
    EXPECT_EQ(p.acknowledged, YesNoAny::Yes);
    EXPECT_EQ(p.in_downtime, YesNoAny::No);
    EXPECT_TRUE(p.soft);
    EXPECT_TRUE(p.include_down_hosts);
    EXPECT_TRUE(p.fail_if_any);
    // Covers the four states the line above leaves out, and mixes the attached and the separate
    // form within one list.
    EXPECT_EQ(problem_list(words("problem list --state critical --state=unreachable --state warning --state unknown")).state,
              (std::vector{StateArg::Critical, StateArg::Unreachable, StateArg::Warning, StateArg::Unknown}));
}

TEST(Leaves, InstanceServiceAndHost) {
    // Only the alternative is checked, as these tests read no field of this leaf. std::get throws
    // if the first-level command is another one, and GoogleTest reports that as a failure of the
    // test.
    EXPECT_TRUE((std::holds_alternative<InstanceCommand::List>(
        std::get<Command::Instance>(parsed(words("instance list")).command.value).cmd.value)));
    EXPECT_TRUE((std::holds_alternative<InstanceCommand::RefreshCache>(
        std::get<Command::Instance>(parsed(words("instance refresh-cache")).command.value).cmd.value)));
    // Unlike the two leaves above, this one has fields to compare, so it is extracted with
    // leaf_of.
    const auto master = leaf_of<InstanceCommand::MasterOf, InstanceCommand, Command::Instance>(
        parsed(words("instance master-of --host web1 --refresh")));
    EXPECT_EQ(master.host, "web1");
    EXPECT_TRUE(master.refresh);
    // The extra parentheses are required: the preprocessor does not know template brackets and
    // would split the argument at the commas between the three types.
    EXPECT_FALSE((leaf_of<InstanceCommand::MasterOf, InstanceCommand, Command::Instance>(
                      parsed(words("instance master-of --host web1")))
                      .refresh));

    const auto services = leaf_of<ServiceCommand::List, ServiceCommand, Command::Service>(
        parsed(words("service list --host web* --service ssh --group linux --state critical --state warning")));
    EXPECT_EQ(services.host, "web*");
    EXPECT_EQ(services.service, "ssh");
    EXPECT_EQ(services.group, "linux");
    EXPECT_EQ(services.state, (std::vector{StateArg::Critical, StateArg::Warning}));
    // Run without options to show that the filters of the call above are optional: an absent
    // pattern is nullopt and an absent state list is empty.
    const auto no_filter = leaf_of<ServiceCommand::List, ServiceCommand, Command::Service>(parsed(words("service list")));
    EXPECT_EQ(no_filter.host, std::nullopt);
    EXPECT_TRUE(no_filter.state.empty());
    // The options are given in the opposite order to show that their position does not decide
    // which field they fill.
    const auto show = leaf_of<ServiceCommand::Show, ServiceCommand, Command::Service>(
        parsed(words("service show --service ssh --host web1")));
    EXPECT_EQ(show.host, "web1");
    EXPECT_EQ(show.service, "ssh");

    // The group is given alone, so it must not depend on a host pattern or fill one.
    const auto hosts = leaf_of<HostCommand::List, HostCommand, Command::Host>(parsed(words("host list --group linux")));
    EXPECT_EQ(hosts.host, std::nullopt);
    EXPECT_EQ(hosts.group, "linux");
    EXPECT_EQ((leaf_of<HostCommand::Show, HostCommand, Command::Host>(parsed(words("host show --host web1"))).host),
              "web1");
}

TEST(Leaves, Ack) {
    // The shortest form used here: a host and a comment. The service and the expiry stay absent
    // and the three switches stay off.
    const auto minimal = leaf_of<AckCommand::Add, AckCommand, Command::Ack>(parsed(words("ack add --host h --comment c")));
    EXPECT_EQ(minimal.host, "h");
    EXPECT_EQ(minimal.service, std::nullopt);
    EXPECT_EQ(minimal.comment, "c");
    EXPECT_EQ(minimal.expiry, std::nullopt);
    // One check for three switches: the expression is false only if all of them are. The
    // counterpart for the full line uses && and is true only if all are set.
    EXPECT_FALSE(minimal.sticky || minimal.notify || minimal.persistent);
    // A time expression is text for the parser, even one that no command would accept.
    const auto full = leaf_of<AckCommand::Add, AckCommand, Command::Ack>(parsed(
        words("ack add --host h --service s --comment c --expiry tomorrowish --sticky --notify --persistent")));
    EXPECT_EQ(full.service, "s");
    EXPECT_EQ(full.expiry, "tomorrowish");
    EXPECT_TRUE(full.sticky && full.notify && full.persistent);
    const auto remove = leaf_of<AckCommand::Remove, AckCommand, Command::Ack>(parsed(words("ack remove --host h")));
    EXPECT_EQ(remove.host, "h");
    // An absent service stays nullopt, so a command can tell an acknowledgement on the host from
    // one on a service.
    EXPECT_EQ(remove.service, std::nullopt);
}

TEST(Leaves, Downtime) {
    // A service pattern is accepted without a host, which then stays absent.
    const auto list = leaf_of<DowntimeCommand::List, DowntimeCommand, Command::Downtime>(
        parsed(words("downtime list --service s*")));
    EXPECT_EQ(list.host, std::nullopt);
    EXPECT_EQ(list.service, "s*");

    const auto add = leaf_of<DowntimeCommand::Add, DowntimeCommand, Command::Downtime>(
        parsed(words("downtime add --host h --end 2h --comment c")));
    EXPECT_EQ(add.host, "h");
    // The start was left out and has the text "now" as its default, so it is a plain string here
    // and not an absent value. The end stays the text "2h", because the parser does not work out
    // times.
    EXPECT_EQ(add.start, "now");
    EXPECT_EQ(add.end, "2h");
    EXPECT_EQ(add.comment, "c");
    EXPECT_FALSE(add.all_services || add.child_hosts);
    // Passed as a list because the start contains a blank. The end begins with a hyphen and is
    // therefore attached. An end of "-1h" is accepted at this point, since both times are only
    // text for the parser.
    const auto full = leaf_of<DowntimeCommand::Add, DowntimeCommand, Command::Downtime>(
        parsed({"downtime", "add", "--host", "h", "--all-services", "--child-hosts", "--start", "2026-11-26 08:00",
                "--end=-1h", "--comment", "c"}));
    EXPECT_EQ(full.start, "2026-11-26 08:00");
    EXPECT_EQ(full.end, "-1h");
    EXPECT_TRUE(full.all_services && full.child_hosts);

    // Removal can pick its target by name, by host, by host and service, or by host with all
    // services. The four calls below show one accepted line for each.
    const auto remove = [](const char* line) {
        return leaf_of<DowntimeCommand::Remove, DowntimeCommand, Command::Downtime>(parsed(words(line)));
    };
    // The name is one value and is not split at the exclamation marks.
    EXPECT_EQ(remove("downtime remove --name web1!ping!x").name, "web1!ping!x");
    EXPECT_EQ(remove("downtime remove --host h").host, "h");
    EXPECT_EQ(remove("downtime remove --host h --service s").service, "s");
    EXPECT_TRUE(remove("downtime remove --all-services --host h").all_services);
}

TEST(Leaves, CheckAndEvent) {
    // Two ways to select are shown: one service on all hosts, or all services of one host. In the
    // first the host stays absent, in the second it is set.
    const auto reschedule = [](const char* line) {
        return leaf_of<CheckCommand::Reschedule, CheckCommand, Command::Check>(parsed(words(line)));
    };
    const auto all_hosts = reschedule("check reschedule --all-hosts --service ping --non-ok --quiet-fail");
    EXPECT_EQ(all_hosts.host, std::nullopt);
    EXPECT_EQ(all_hosts.service, "ping");
    EXPECT_TRUE(all_hosts.all_hosts && all_hosts.non_ok && all_hosts.quiet_fail);
    // Setting --all-hosts must not switch on the similarly named --all-services.
    EXPECT_FALSE(all_hosts.all_services);
    const auto all_services = reschedule("check reschedule --host h --all-services");
    EXPECT_EQ(all_services.host, "h");
    EXPECT_TRUE(all_services.all_services);

    // The output contains a line break and has to reach the parser as one argument, so the list is
    // built by hand and only the status varies.
    const auto submit = [](const std::string& status) {
        return leaf_of<CheckCommand::SubmitResult, CheckCommand, Command::Check>(
            parsed({"check", "submit-result", "--host", "h", "--exit-status", status, "--plugin-output", "OK\nlong"}));
    };
    EXPECT_EQ(submit("255").exit_status, 255U);
    // A leading plus sign is allowed and does not change the number.
    EXPECT_EQ(submit("+2").exit_status, 2U);
    EXPECT_EQ(submit("0").exit_status, 0U);
    // Leading zeros are ignored and the number is read as decimal, so "007" is 7.
    EXPECT_EQ(submit("007").exit_status, 7U);
    // This is 2^64 - 1, the largest value that 64 unsigned bits hold. The parser thus does not
    // limit the status to 255, and code that needs a smaller range has to check it itself.
    EXPECT_EQ(submit("18446744073709551615").exit_status, UINT64_MAX);
    EXPECT_EQ(submit("1").plugin_output, "OK\nlong");
    EXPECT_EQ(submit("1").service, std::nullopt);
    EXPECT_FALSE(submit("1").quiet_fail);

    const auto watch = [](const char* line) {
        return leaf_of<EventCommand::Watch, EventCommand, Command::Event>(parsed(words(line)));
    };
    // No --type gives an empty list and not a list of all types, so the reader of the options
    // decides what an empty list means.
    EXPECT_TRUE(watch("event watch").types.empty());
    // As with --state, repeated types are kept in the order given, duplicates included: three
    // options give three entries.
    EXPECT_EQ(watch("event watch --type state-change --type flapping --type state-change").types,
              (std::vector{EventTypeArg::StateChange, EventTypeArg::Flapping, EventTypeArg::StateChange}));
    const auto service = watch("event watch --host h --service ping --type acknowledgement-set");
    EXPECT_EQ(service.host, "h");
    EXPECT_EQ(service.service, "ping");
    EXPECT_EQ(service.types, std::vector{EventTypeArg::AcknowledgementSet});
}

TEST(Leaves, Generators) {
    // The generators sit directly in the first-level variant and have no inner cmd, so leaf_of
    // does not fit and std::get reads them in one step.
    const Options man = parsed(words("generate-manpage --output-dir /tmp/man"));
    EXPECT_EQ(std::get<Command::GenerateManpage>(man.command.value).output_dir, std::filesystem::path("/tmp/man"));
    const Options completion = parsed(words("--output json generate-shell-completion --shell zsh --output-file f.zsh"));
    // A reference into completion, which therefore has to be a named local. With a temporary from
    // parsed() it would dangle on the next line.
    const auto& gen = std::get<Command::GenerateShellCompletion>(completion.command.value);
    EXPECT_EQ(gen.output_file, std::filesystem::path("f.zsh"));
    EXPECT_EQ(gen.shell, Shell::Zsh);
    // --output and --output-file are separate options although one name begins with the other:
    // json goes to the global format and f.zsh to the generator.
    EXPECT_EQ(completion.output, OutputFormat::Json);
}

}  // namespace
}  // namespace trelm_quorvix::cli::testing
