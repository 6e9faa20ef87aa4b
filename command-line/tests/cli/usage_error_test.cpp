// Command lines that the quorvix parser refuses: the message, the usage line and the pointer to --help.
#include "cli/parse_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelm_quorvix::cli::testing {
namespace {

// Runs command lines that must be refused and checks the shape of the refusal. Each test hands a
// table of rows to run_table, which passes them one at a time to expect_usage_error; that parses
// the row once, checks what usage errors have in common and then looks for the row's own
// fragments. Rows share no state, and the environment is the row's map instead of the process's,
// so variables set on the machine have no influence.
struct UsageCase {
    // Without the program name, which run() puts in front. Rows spell out the vector where an
    // argument is itself empty or holds a space or unprintable bytes.
    std::vector<std::string> args;
    // A variable mapped to an empty string counts as set; a name that is not in the map is unset.
    // The rows on TRELM_QUORVIX_CONFIG_DIR depend on that difference.
    Env env;
    // Fragments of the expected text, each searched for on its own, so their order in the row does
    // not matter.
    std::vector<std::string> contains;
};

void expect_usage_error(const UsageCase& c) {
    const auto outcome = run(c.args, c.env);
    // Leaves this helper alone, not the test: error() is not reached for an accepted command line,
    // and run_table goes on with the next row.
    ASSERT_FALSE(outcome.has_value());
    const ParseExit& exit = outcome.error();
    EXPECT_EQ(exit.kind, ParseExitKind::UsageError);
    EXPECT_EQ(exit.exit_status(), 2);
    EXPECT_FALSE(exit.to_stdout());
    EXPECT_TRUE(exit.text.starts_with("error: ")) << exit.text;
    EXPECT_NE(exit.text.find("\nUsage: quorvix"), std::string::npos) << exit.text;
    // Both line breaks in front belong to the check: the pointer follows a blank line and nothing
    // comes after it.
    EXPECT_TRUE(exit.text.ends_with("\n\nFor more information, try '--help'.\n")) << exit.text;
    for (const auto& part : c.contains) {
        EXPECT_NE(exit.text.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << exit.text;
    }
}

void run_table(const std::vector<UsageCase>& table) {
    for (const auto& c : table) {
        // The assertions sit in a shared helper, so their own line does not tell which row failed;
        // the row's arguments do.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        expect_usage_error(c);
    }
}

// A missing subcommand is reported for the level reached: after `problem` the message names
// `quorvix problem` and lists that command's children. A bare `--` does not change this.
TEST(UsageErrors, MissingSubcommand) {
    // The first row's list of subcommands is a single line of 129 characters, longer than the
    // width of 100: it is expected unwrapped. An empty TRELM_QUORVIX_CONFIG_DIR, refused elsewhere
    // as a value, gives the subcommand error here, so the missing subcommand is found first.
    run_table({
        {words("--output json"), {},
         {"error: 'quorvix' requires a subcommand but one was not provided\n  [subcommands: instance, problem, "
          "service, host, ack, downtime, check, event, generate-manpage, generate-shell-completion, help]\n",
          "Usage: quorvix [OPTIONS] <COMMAND>"}},
        // An environment fallback counts as an explicit argument: no help, the error instead.
        {{}, {{"TRELM_QUORVIX_INSTANCE", "a"}}, {"'quorvix' requires a subcommand"}},
        {{}, {{"TRELM_QUORVIX_CONFIG_DIR", ""}}, {"'quorvix' requires a subcommand"}},
        {{"problem"}, {{"TRELM_QUORVIX_INSTANCE", "a"}},
         {"'quorvix problem' requires a subcommand", "[subcommands: list, help]",
          "Usage: quorvix problem [OPTIONS] <COMMAND>"}},
        {words("downtime --output json"), {}, {"'quorvix downtime' requires a subcommand"}},
        {words("problem --"), {}, {"'quorvix problem' requires a subcommand"}},
    });
}

// A near name earns a tip but is not taken for the name itself. If short forms such as `--ho` were
// accepted, adding a new option could change the meaning of an existing command line.
TEST(UsageErrors, UnknownNamesAreNeitherAbbreviatedNorCaseFolded) {
    // The usage line belongs to the command reached when the word is refused: `-x problem list`
    // fails at the top and shows `quorvix [OPTIONS] <COMMAND>`, while `problem list -V` shows
    // `quorvix problem list [OPTIONS]`. After `--`, `--soft` is a positional word, which `problem
    // list` does not take either.
    run_table({
        {words("problem lst"), {}, {"unrecognized subcommand 'lst'", "tip: a similar subcommand exists: 'list'"}},
        {words("problme list"), {}, {"unrecognized subcommand 'problme'", "similar subcommand exists: 'problem'"}},
        {words("PROBLEM list"), {}, {"unrecognized subcommand 'PROBLEM'"}},
        {words("prob list"), {}, {"unrecognized subcommand 'prob'"}},
        {words("problem list --ho x"), {}, {"unexpected argument '--ho' found"}},
        {words("problem list --HOST x"), {}, {"unexpected argument '--HOST' found"}},
        {words("service list --grup x"), {}, {"unexpected argument '--grup' found", "similar argument exists: '--group'"}},
        {words("problem list extra"), {}, {"unexpected argument 'extra' found"}},
        {words("problem list -- --soft"), {}, {"unexpected argument '--soft' found"}},
        {words("problem list -x"), {}, {"unexpected argument '-x' found"}},
        {words("problem list -5"), {}, {"unexpected argument '-5' found"}},
        {words("problem list -host x"), {},
         {"unexpected argument '-host' found", "tip: long options begin with two hyphens: '--host'"}},
        {words("-x problem list"), {}, {"unexpected argument '-x' found", "Usage: quorvix [OPTIONS] <COMMAND>"}},
        // Options of a command are not accepted before it, nor those of another command.
        {words("problem --host x list"), {}, {"unexpected argument '--host' found"}},
        {words("problem list --group x"), {}, {"unexpected argument '--group' found"}},
        {words("host list --state down"), {}, {"unexpected argument '--state' found"}},
        {words("generate-manpage --output-dir d --shell zsh"), {}, {"unexpected argument '--shell' found"}},
        // The version is an option of the top level only.
        {words("problem list -V"), {}, {"unexpected argument '-V' found", "Usage: quorvix problem list [OPTIONS]"}},
        {words("problem --version"), {}, {"unexpected argument '--version' found"}},
        {words("help bogus"), {}, {"unrecognized subcommand 'bogus'", "Usage: quorvix help [COMMAND]..."}},
        {words("help problem list extra"), {}, {"unexpected argument 'extra' found"}},
    });
}

// The message names the option by its long form and value name even when `-i` was typed. A flag is
// the opposite case: a value attached to it is refused, as in `--soft=yes`.
TEST(UsageErrors, MissingAndUnexpectedValues) {
    // `--host --soft` fails although `--soft` is a valid flag of the command: the following word
    // is not consumed. Compare `--timeout=-5s` in the next test, which gets past this point and
    // fails on the duration instead.
    run_table({
        {words("problem list --timeout"), {}, {"a value is required for '--timeout <TIMEOUT>' but none was supplied"}},
        {words("problem list --host"), {}, {"a value is required for '--host <HOST>' but none was supplied"}},
        {words("-i"), {}, {"a value is required for '--instance <INSTANCE>' but none was supplied"}},
        // A value that begins with a hyphen is read as an option unless it is attached.
        {words("ack add --host h --comment -x"), {},
         {"a value is required for '--comment <COMMENT>' but none was supplied",
          "tip: to pass a value that begins with '-', attach it with '=': '--comment=-x'"}},
        {words("problem list --timeout -5s"), {},
         {"a value is required for '--timeout <TIMEOUT>'", "'--timeout=-5s'"}},
        {words("check submit-result --host h --plugin-output o --exit-status -1"), {},
         {"a value is required for '--exit-status <EXIT_STATUS>'"}},
        {words("problem list --host --soft"), {}, {"a value is required for '--host <HOST>'", "'--host=--soft'"}},
        {words("problem list --soft=yes"), {}, {"unexpected value 'yes' for '--soft' found; no more were expected"}},
        {words("problem list --help=yes"), {}, {"unexpected value 'yes' for '--help' found"}},
    });
}

// The value is there but its reader refuses it. Names in value lists match by exact spelling, so
// `Ok`, `JSON` and `ok ` fail, and names joined by a comma count as one value. The tip is more
// lenient and finds `json` for `JSON`.
TEST(UsageErrors, RefusedValues) {
    run_table({
        {words("--output JSON problem list"), {},
         {"invalid value 'JSON' for '--output <OUTPUT>'\n  [possible values: human, json]\n",
          "tip: a similar value exists: 'json'"}},
        {words("problem list --output xml"), {},
         {"invalid value 'xml' for '--output <OUTPUT>'\n  [possible values: human, json]\n",
          "Usage: quorvix problem list [OPTIONS]"}},
        {words("problem list --state up"), {},
         {"invalid value 'up' for '--state <STATE>'\n"
          "  [possible values: ok, warning, critical, unknown, down, unreachable]\n"}},
        {words("problem list --state Ok"), {}, {"invalid value 'Ok' for '--state <STATE>'"}},
        {words("problem list --state pending"), {}, {"invalid value 'pending'"}},
        {{"problem", "list", "--state", "ok "}, {}, {"invalid value 'ok ' for '--state <STATE>'"}},
        {words("problem list --state down,ok"), {}, {"invalid value 'down,ok' for '--state <STATE>'"}},
        {words("service list --state CRITICAL"), {}, {"invalid value 'CRITICAL'"}},
        {words("problem list --acknowledged true"), {},
         {"invalid value 'true' for '--acknowledged <ACKNOWLEDGED>'\n  [possible values: yes, no, any]\n"}},
        {words("problem list --in-downtime=Yes"), {}, {"invalid value 'Yes' for '--in-downtime <IN_DOWNTIME>'"}},
        {words("event watch --type acknowledgement_set"), {},
         {"invalid value 'acknowledgement_set' for '--type <TYPES>'\n  [possible values: check-result, "
          "state-change, notification, acknowledgement-set, acknowledgement-cleared, comment-added, "
          "comment-removed, downtime-added, downtime-removed, downtime-started, downtime-triggered, flapping]\n"}},
        {words("event watch --type AcknowledgementSet"), {}, {"invalid value 'AcknowledgementSet'"}},
        {words("generate-shell-completion --shell tcsh --output-file f"), {},
         {"invalid value 'tcsh' for '--shell <SHELL>'\n  [possible values: bash, elvish, fish, powershell, zsh]\n"}},
        {words("problem list --timeout=-5s"), {}, {"invalid value '-5s' for '--timeout <TIMEOUT>': "}},
        {words("problem list --timeout=abc"), {}, {"invalid value 'abc' for '--timeout <TIMEOUT>': invalid time or duration"}},
        {words("problem list --connect-timeout 1mo"), {}, {"invalid value '1mo' for '--connect-timeout <CONNECT_TIMEOUT>': "}},
        {words("--password-timeout 1y problem list"), {}, {"invalid value '1y' for '--password-timeout <PASSWORD_TIMEOUT>': "}},
        {words("check submit-result --host h --plugin-output o --exit-status abc"), {},
         {"invalid value 'abc' for '--exit-status <EXIT_STATUS>': invalid digit found in string"}},
        {words("check submit-result --host h --plugin-output o --exit-status=-1"), {},
         {"invalid value '-1' for '--exit-status <EXIT_STATUS>': invalid digit found in string"}},
        {words("check submit-result --host h --plugin-output o --exit-status 18446744073709551616"), {},
         {"invalid value '18446744073709551616' for '--exit-status <EXIT_STATUS>': number too large to fit in "
          "target type"}},
        {words("check submit-result --host h --plugin-output o --exit-status= "), {},
         {"invalid value '' for '--exit-status <EXIT_STATUS>': cannot parse integer from empty string"}},
        {{"check", "submit-result", "--host", "h", "--plugin-output", "o", "--exit-status", " 2"}, {},
         {"invalid value ' 2'"}},
        {{"problem", "list", "--output", "\x1b[2Jjson"}, {}, {"invalid value '\\u{1b}[2Jjson' for '--output <OUTPUT>'"}},
        {{"problem", "list", "--host", "\xff\xfe"}, {},
         {"invalid value '\xEF\xBF\xBD\xEF\xBF\xBD' for '--host <HOST>': invalid UTF-8 was detected"}},
    });
}

// An explicit empty path does not fall back to the environment: in the second row the variable
// holds `/etc/x`, and the empty argument is refused all the same.
TEST(UsageErrors, EmptyConfigDirIsRefusedFromEitherSource) {
    // The message names the variable when the value came from there, since the user would find no
    // such option on the command line.
    run_table({
        {words("--config-dir= problem list"), {},
         {"invalid value '' for '--config-dir <CONFIG_DIR>': an empty path is not allowed"}},
        {{"problem", "list", "--config-dir", ""}, {{"TRELM_QUORVIX_CONFIG_DIR", "/etc/x"}},
         {"invalid value '' for '--config-dir <CONFIG_DIR>': an empty path is not allowed"}},
        {words("problem list"), {{"TRELM_QUORVIX_CONFIG_DIR", ""}},
         {"invalid value '' for '--config-dir <CONFIG_DIR>' (from the environment variable "
          "TRELM_QUORVIX_CONFIG_DIR): an empty path is not allowed"}},
        {words("generate-manpage --output-dir="), {}, {"invalid value '' for '--output-dir <OUTPUT_DIR>'"}},
    });
}

// Each row's values are valid on their own, so the repetition is the cause. Short and long
// spelling count as the same option, as do `--timeout 1s` and `--timeout=2s`.
TEST(UsageErrors, RepeatedOptions) {
    run_table({
        {words("--output json --output human problem list"), {},
         {"the argument '--output <OUTPUT>' cannot be used multiple times"}},
        {words("problem list --soft --soft"), {}, {"the argument '--soft' cannot be used multiple times"}},
        {words("problem list --host a --host b"), {}, {"the argument '--host <HOST>' cannot be used multiple times"}},
        {words("-i a --instance b problem list"), {}, {"the argument '--instance <INSTANCE>' cannot be used multiple times"}},
        {words("problem list --timeout 1s --timeout=2s"), {}, {"'--timeout <TIMEOUT>' cannot be used multiple times"}},
    });
}

// Missing options are listed together, one per line. Fragments that begin with `not provided:` pin
// the first entry, so `ack add --host h` also shows that an option already given is not listed
// before the comment.
TEST(UsageErrors, RequiredOptions) {
    run_table({
        {words("instance master-of"), {},
         {"the following required arguments were not provided:\n  --host <HOST>\n",
          "Usage: quorvix instance master-of [OPTIONS] --host <HOST>"}},
        {words("instance master-of --refresh"), {}, {"  --host <HOST>\n"}},
        {words("service show --host h"), {}, {"not provided:\n  --service <SERVICE>\n"}},
        {words("host show"), {}, {"not provided:\n  --host <HOST>\n"}},
        {words("ack add --host h"), {}, {"not provided:\n  --comment <COMMENT>\n"}},
        {words("ack add"), {}, {"not provided:\n  --host <HOST>\n  --comment <COMMENT>\n"}},
        {words("ack remove --service s"), {}, {"not provided:\n  --host <HOST>\n"}},
        {words("downtime add --host h --comment c"), {}, {"not provided:\n  --end <END>\n"}},
        {words("check submit-result --host h --exit-status 0"), {}, {"  --plugin-output <PLUGIN_OUTPUT>\n"}},
        {words("generate-manpage"), {}, {"not provided:\n  --output-dir <OUTPUT_DIR>\n"}},
        {words("generate-shell-completion --shell bash"), {}, {"not provided:\n  --output-file <OUTPUT_FILE>\n"}},
        {words("generate-shell-completion --output-file f"), {}, {"not provided:\n  --shell <SHELL>\n"}},
    });
}

// The message starts with whichever option came first on the command line, hence the mirrored
// rows. A conflict is reported before a missing option: `downtime remove --name n --service s`
// also lacks the host that `--service` requires, but the error names the conflict.
TEST(UsageErrors, RelationsHoldInBothOrders) {
    // `downtime remove --service s` lists two entries for two reasons: the name is required as
    // long as there is no host, and the host is required by the service. With `--all-services
    // --all-hosts --service x` the demand of `--all-hosts` for a service is met, and the clash
    // between `--all-services` and `--service` remains.
    run_table({
        // downtime add: --service conflicts with --all-services
        {words("downtime add --host h --end 2h --comment c --service s --all-services"), {},
         {"the argument '--service <SERVICE>' cannot be used with '--all-services'"}},
        {words("downtime add --host h --end 2h --comment c --all-services --service s"), {},
         {"the argument '--all-services' cannot be used with '--service <SERVICE>'"}},
        // downtime remove: --name is required unless --host, and conflicts with --host, --service, --all-services
        {words("downtime remove"), {}, {"not provided:\n  --name <NAME>\n"}},
        {words("downtime remove --name n --host h"), {}, {"the argument '--name <NAME>' cannot be used with '--host <HOST>'"}},
        {words("downtime remove --host h --name n"), {}, {"the argument '--host <HOST>' cannot be used with '--name <NAME>'"}},
        {words("downtime remove --name n --service s"), {}, {"'--name <NAME>' cannot be used with '--service <SERVICE>'"}},
        {words("downtime remove --all-services --name n"), {}, {"'--all-services' cannot be used with '--name <NAME>'"}},
        // ... --service and --all-services require --host and conflict with each other
        {words("downtime remove --service s"), {}, {"not provided:\n  --name <NAME>\n  --host <HOST>\n"}},
        {words("downtime remove --all-services"), {}, {"  --host <HOST>\n"}},
        {words("downtime remove --host h --service s --all-services"), {},
         {"the argument '--service <SERVICE>' cannot be used with '--all-services'"}},
        {words("downtime remove --host h --all-services --service s"), {},
         {"the argument '--all-services' cannot be used with '--service <SERVICE>'"}},
        // check reschedule: --host required unless --all-hosts; --all-hosts requires --service, conflicts with --host
        {words("check reschedule"), {}, {"not provided:\n  --host <HOST>\n"}},
        {words("check reschedule --non-ok --quiet-fail"), {}, {"not provided:\n  --host <HOST>\n"}},
        {words("check reschedule --all-hosts"), {}, {"not provided:\n  --service <SERVICE>\n"}},
        {words("check reschedule --all-hosts --service s --host h"), {},
         {"the argument '--all-hosts' cannot be used with '--host <HOST>'"}},
        {words("check reschedule --host h --service s --all-hosts"), {},
         {"the argument '--host <HOST>' cannot be used with '--all-hosts'"}},
        {words("check reschedule --host h --all-services --service s"), {},
         {"the argument '--all-services' cannot be used with '--service <SERVICE>'"}},
        {words("check reschedule --service s --host h --all-services"), {},
         {"the argument '--service <SERVICE>' cannot be used with '--all-services'"}},
        {words("check reschedule --all-services --all-hosts --service x"), {},
         {"'--all-services' cannot be used with '--service <SERVICE>'"}},
        // event watch: --service requires --host
        {words("event watch --service ping"), {}, {"not provided:\n  --host <HOST>\n"}},
    });
}

}  // namespace
}  // namespace trelm_quorvix::cli::testing
