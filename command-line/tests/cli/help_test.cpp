// Help, version and help-instead-of-error outcomes of the quorvix parser, and the help layout.
#include "cli/parse_helpers.hpp"

#include "trelm_quorvix/cli/detail/text.hpp"
#include "trelm_quorvix/cli/help.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace trelm_quorvix::cli::testing {
namespace {

// Runs the quorvix parser on command lines that end in help or version text, and checks the kind
// of outcome, exit status, output stream and wording. Such outcomes arrive on the error side of
// the parse result, so the tests read them through error(). A table drives the general cases by
// searching for fragments, while golden files pin whole pages at 80 columns. The last test
// bypasses the parser: it walks the command tree and renders help for each command at several
// widths to check the layout.
struct HelpCase {
    std::vector<std::string> args;
    Env env;
    ParseExitKind kind;
    std::vector<std::string> contains;
    // The default lets a row end after `contains` when there is nothing to rule out.
    std::vector<std::string> lacks = {};
};

TEST(HelpOutcomes, KindStreamStatusAndText) {
    const std::string top_usage = "Usage: quorvix [OPTIONS] <COMMAND>\n";
    // A command that lacks its subcommand gives HelpOnEmpty, while asking for help or the version
    // gives the other kinds. `help problem list` and `problem help list` must lead to the same
    // page. Help and version end parsing where they stand: in `problem list --soft --help --bogus`
    // the unknown option is never reported, and in `--output json -V problem list` the command is
    // not run.
    const std::vector<HelpCase> table{
        {{}, {}, ParseExitKind::HelpOnEmpty,
         {"Command line client for the Icinga 2 API, built on ostrel\n\n" + top_usage, "\nCommands:\n  instance ",
          "(see more with '--help')"}},
        {{"problem"}, {}, ParseExitKind::HelpOnEmpty,
         {"problems: hosts that are not up and services that are not OK\n\nUsage: quorvix problem [OPTIONS] <COMMAND>\n",
          "  list  list problems in a hard state"}},
        {{"instance"}, {}, ParseExitKind::HelpOnEmpty, {"Usage: quorvix instance [OPTIONS] <COMMAND>\n"}},
        {words("--output json event"), {}, ParseExitKind::HelpOnEmpty, {"Usage: quorvix event [OPTIONS] <COMMAND>\n"}},
        {{"-h"}, {}, ParseExitKind::Help, {top_usage, "  -V, --version"}},
        {{"--help"}, {}, ParseExitKind::Help, {top_usage, "(see a summary with '-h')"}},
        {{"help"}, {}, ParseExitKind::Help, {top_usage, "(see a summary with '-h')"}},
        {words("help problem list"), {}, ParseExitKind::Help, {"Usage: quorvix problem list [OPTIONS]\n"}},
        {words("problem help list"), {}, ParseExitKind::Help, {"Usage: quorvix problem list [OPTIONS]\n"}},
        {words("help problem"), {}, ParseExitKind::Help, {"Usage: quorvix problem [OPTIONS] <COMMAND>\n"}},
        {words("problem help"), {}, ParseExitKind::Help, {"Usage: quorvix problem [OPTIONS] <COMMAND>\n"}},
        {words("help help"), {}, ParseExitKind::Help, {"Usage: quorvix help [COMMAND]...\n"}},
        {words("problem list -h"), {}, ParseExitKind::Help, {"Usage: quorvix problem list [OPTIONS]\n"}},
        {words("problem list --soft --help --bogus"), {}, ParseExitKind::Help, {"Usage: quorvix problem list"}},
        {words("ack -h"), {}, ParseExitKind::Help, {"Usage: quorvix ack [OPTIONS] <COMMAND>\n"}},
        {words("generate-manpage --help"), {}, ParseExitKind::Help,
         {"Usage: quorvix generate-manpage [OPTIONS] --output-dir <OUTPUT_DIR>\n"}},
        // Help acts before environment fallbacks are read, so an empty config dir does not stop it.
        {words("problem list --help"), {{"TRELM_QUORVIX_CONFIG_DIR", ""}}, ParseExitKind::Help,
         {"[env: TRELM_QUORVIX_CONFIG_DIR=]"}},
        {words("host list -h"), {{"TRELM_QUORVIX_INSTANCE", "corvane"}}, ParseExitKind::Help,
         {"[env: TRELM_QUORVIX_INSTANCE=corvane]"}},
        // Short help shows the one-line help of --plugin-output, long help the long one.
        {words("check submit-result -h"), {}, ParseExitKind::Help, {"the plugin output; Icinga shows"},
         {"(not `--output`"}},
        {words("check submit-result --help"), {}, ParseExitKind::Help,
         {"output\n\n          (not `--output`, that is the global output format)\n"}},
        {{"-V"}, {}, ParseExitKind::Version, {"quorvix " QUORVIX_VERSION "\n"}},
        {{"--version"}, {}, ParseExitKind::Version, {"quorvix " QUORVIX_VERSION "\n"}},
        {words("--output json -V problem list"), {}, ParseExitKind::Version, {"quorvix " QUORVIX_VERSION "\n"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto outcome = run(c.args, c.env);
        // The reference taken next points into `outcome` and is valid only if parsing gave no
        // result.
        ASSERT_FALSE(outcome.has_value());
        const ParseExit& exit = outcome.error();
        EXPECT_EQ(exit.kind, c.kind) << exit.text;
        // Help that was asked for is a success: status 0 on stdout. Help shown because a command
        // is missing counts as a usage error, with status 2 and not on stdout, so a script reading
        // stdout does not take it for data.
        const bool ok = c.kind != ParseExitKind::HelpOnEmpty;
        EXPECT_EQ(exit.exit_status(), ok ? 0 : 2);
        EXPECT_EQ(exit.to_stdout(), ok);
        EXPECT_TRUE(exit.text.ends_with("\n"));
        for (const auto& part : c.contains) {
            EXPECT_NE(exit.text.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << exit.text;
        }
        for (const auto& part : c.lacks) {
            EXPECT_EQ(exit.text.find(part), std::string::npos) << "unexpected: " << part << "\nin:\n" << exit.text;
        }
    }
    // The table looks for fragments only; this compares the whole text, so nothing may precede or
    // follow the version line.
    EXPECT_EQ(run({"-V"}).error().text, "quorvix " QUORVIX_VERSION "\n");
}

TEST(HelpOutcomes, UsageNamesTheProgramByItsLastPathComponent) {
    // parse takes the program name as the first element, unlike `run`, which is given the
    // arguments alone. "/opt/tools/qv" must appear as "qv". The unknown option yields an error
    // whose text also carries the usage line.
    const std::vector<std::string_view> argv{"/opt/tools/qv", "problem", "list", "--bogus"};
    const auto outcome = parse(argv, env_of({}), 80);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_NE(outcome.error().text.find("\nUsage: qv problem list [OPTIONS]\n"), std::string::npos);
    // A name without a slash is used whole, including its hyphen.
    const std::vector<std::string_view> bare{"quorvix-dev", "-h"};
    EXPECT_NE(parse(bare, env_of({}), 80).error().text.find("Usage: quorvix-dev [OPTIONS] <COMMAND>"),
              std::string::npos);
}

TEST(HelpOutcomes, LongHelpListsEveryPossibleValueWithItsHelpInOrder) {
    const std::string text = run(words("problem list --help")).error().text;
    // The values of three options, in the order of the page. Names are padded within one option
    // only: "ok:" with ten blanks is as wide as "unreachable:" with one, while "no:" is padded
    // just to the width of "yes:".
    const std::vector<std::string> lines{
        "          - ok:          service OK\n",       "          - warning:     service WARNING\n",
        "          - critical:    service CRITICAL\n", "          - unknown:     service UNKNOWN\n",
        "          - down:        host DOWN\n",        "          - unreachable: host UNREACHABLE\n",
        "          - yes: it must hold\n",             "          - no:  it must not hold\n",
        "          - any: it does not matter\n",       "          - human: tables and key/value blocks for the terminal\n",
        "          - json:  pretty-printed JSON for scripting\n"};
    std::size_t at = 0;
    for (const auto& line : lines) {
        // Searching from the previous match enforces the order, as a line that occurs only earlier
        // in the text is not found. Starting at the match itself, not behind it, works because the
        // lines all differ.
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        // The ASSERT above keeps npos from becoming the next starting point.
        at = found;
    }
    const std::string events = run(words("event watch --help")).error().text;
    EXPECT_NE(events.find("          - acknowledgement-cleared: acknowledgements removed\n"), std::string::npos);
    const std::string shells = run(words("generate-shell-completion --help")).error().text;
    // The shells are expected in one bracketed line, not as a list with a line for each value.
    EXPECT_NE(shells.find("[possible values: bash, elvish, fish, powershell, zsh]"), std::string::npos) << shells;
}

// A file that cannot be opened yields an empty string, so the comparison then fails by showing the
// whole help text as a difference.
std::string golden(const std::string& name) {
    std::ifstream in(std::string(QUORVIX_TEST_DATA_DIR) + "/cli/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HelpGolden, NamespaceAndLeafAtEightyColumns) {
    // Help prints the current value of a variable, as in [env: TRELM_QUORVIX_INSTANCE=corvane], so
    // both the environment and the width must be given for the text to match the golden files.
    const Env env{{"TRELM_QUORVIX_INSTANCE", "corvane"}};
    EXPECT_EQ(run(words("downtime -h"), env, 80).error().text, golden("downtime_short_80.txt"));
    EXPECT_EQ(run(words("ack add -h"), env, 80).error().text, golden("ack_add_short_80.txt"));
    EXPECT_EQ(run(words("check submit-result --help"), env, 80).error().text,
              golden("check_submit_result_long_80.txt"));
}

/// Every help page of the tree at several widths: no line is longer than the width unless it is a single word
/// or an option name that cannot be broken, and nothing ends in a blank.
TEST(HelpLayout, EveryPageFitsTheWidth) {
    // `path` holds plain pointers into this tree, so it must stay alive and unchanged during the
    // walk.
    const CommandDef tree = Options::command_def(env_of({}));
    std::size_t pages = 0;
    // A std::function, because the lambda calls itself by name, which a variable declared with
    // auto could not do in its own initializer. `path` is the chain from the root to the current
    // command and is shared by all levels of the recursion.
    const std::function<void(std::vector<const CommandDef*>&)> visit = [&](std::vector<const CommandDef*>& path) {
        // Five widths and two kinds make ten pages for each command.
        for (const std::size_t width : {40U, 60U, 80U, 100U, 160U}) {
            for (const HelpKind kind : {HelpKind::Short, HelpKind::Long}) {
                const std::string text = render_help(path, "quorvix", kind, width);
                ++pages;
                std::istringstream lines(text);
                for (std::string line; std::getline(lines, line);) {
                    EXPECT_FALSE(line.ends_with(" ")) << "'" << line << "'";
                    // Counts code points, not bytes: a "ü" takes one column but two bytes in
                    // UTF-8.
                    if (detail::code_point_count(line) <= width) {
                        continue;
                    }
                    const auto start = line.find_first_not_of(' ');
                    // Looks for a blank behind the indentation; without one there is no place to
                    // wrap the line.
                    const bool one_word = line.find(' ', start) == std::string::npos;
                    // Two blanks in a row would mean that help text stands beside the option and
                    // could have been moved to the next line. A line such as "--output-dir
                    // <OUTPUT_DIR>" has single blanks only and may exceed the width.
                    const bool option_name = line[start] == '-' && line.find("  ", start) == std::string::npos;
                    EXPECT_TRUE(one_word || option_name) << "width " << width << ": '" << line << "'";
                }
            }
        }
        for (const auto& sub : path.back()->subcommands) {
            path.push_back(&sub);
            visit(path);
            // Undoes the push, so that the next sibling sees its parent as the last element again.
            path.pop_back();
        }
    };
    std::vector<const CommandDef*> path{&tree};
    visit(path);
    // Makes sure the walk rendered something, as the checks inside the loops would pass unseen if
    // they never ran.
    EXPECT_GT(pages, 0U);
}

}  // namespace
}  // namespace trelm_quorvix::cli::testing
