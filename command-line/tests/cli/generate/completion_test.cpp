// The completion writers: golden scripts, acceptance and real completions by bash, zsh, fish and elvish where
// they are installed, and writing the script file with its errors.
#include "cli/generate/generate_support.hpp"

#include "trelm_quorvix/cli/completion.hpp"
#include "trelm_quorvix/commands/generate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace trelm_quorvix::cli::generate_test {
namespace {

using Candidates = std::set<std::string>;

/// One command line (a trailing space: the current word is empty) and what the shell must offer for it.
struct Query {
    std::string line;
    // Compared as an exact set: an extra candidate fails as much as a missing one, order and
    // repeats do not count, and an empty set means that nothing may be offered.
    Candidates expected;
};

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The last line may lack its newline; find() then returns npos, which min() cuts to the
        // end of the text. Empty lines inside the text are kept, so "a\n\nb\n" gives three
        // entries. The bash test needs this, because a query without candidates prints an empty
        // line.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        out.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

Candidates words_of(std::string_view line) {
    Candidates out;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        // Repeated, leading and trailing spaces produce no empty words, so an empty line becomes
        // an empty set.
        if (end > pos) {
            out.emplace(line.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return out;
}

const Candidates root_commands{"instance", "problem", "service", "host", "ack", "downtime", "check", "event",
                               "generate-manpage", "generate-shell-completion", "help"};
const Candidates states{"ok", "warning", "critical", "unknown", "down", "unreachable"};
const Candidates shells{"bash", "elvish", "fish", "powershell", "zsh"};

/// A home for the shells with the scripts, and a working directory with one subdirectory and one file, for path
/// completion.
struct Workspace {
    // Kept apart from `cwd` so that the scripts written here do not turn up among the path
    // candidates.
    program_test::TempDir dir;
    program_test::TempDir cwd;
    Workspace() {
        // A directory and a file let the queries tell directory options, which must offer `sub`
        // alone, from file options, which offer both.
        fs::create_directory(cwd.path() / "sub");
        write_text(cwd.path() / "file1", "");
    }
    // Renders and writes the script anew on each call, replacing an earlier one for the same
    // shell. The file lives as long as the Workspace.
    [[nodiscard]] fs::path script(Shell shell, std::string_view program = "quorvix") const {
        const fs::path path = dir.path() / (std::string("script.") + std::string(describe(shell).name));
        write_text(path, render_completion(shell, quorvix_tree(), program));
        return path;
    }
};

TEST(Completion, GoldenScripts) {
    // Goes through the table of shell values itself, so a shell added there needs a golden file
    // too.
    for (const auto& entry : shell_values) {
        SCOPED_TRACE(entry.name);
        expect_golden("quorvix." + std::string(entry.name), render_completion(entry.value, quorvix_tree(), "quorvix"));
    }
}

TEST(Completion, ScriptsCompleteTheGivenProgramName) {
    // The name with a hyphen shows where it must change and where it must not: the bash function
    // becomes _quorvix_dev, while the completed command stays quorvix-dev. The newlines in the
    // fragments tie them to line starts and ends.
    const std::vector<std::pair<Shell, std::string>> table{
        {Shell::Bash, "\ncomplete -F _quorvix_dev 'quorvix-dev'\n"},
        {Shell::Elvish, "set edit:completion:arg-completer['quorvix-dev'] = {|@words|\n"},
        {Shell::Fish, "\ncomplete -c 'quorvix-dev' -f\n"},
        {Shell::Powershell, "Register-ArgumentCompleter -Native -CommandName 'quorvix-dev' -ScriptBlock {\n"},
        {Shell::Zsh, "#compdef quorvix-dev\n"},
    };
    for (const auto& [shell, part] : table) {
        const std::string script = render_completion(shell, quorvix_tree(), "quorvix-dev");
        EXPECT_NE(script.find(part), std::string::npos) << describe(shell).name << ":\n" << script;
    }
}

TEST(Completion, BashAcceptsTheScriptAndCompletes) {
    const auto bash = find_program("bash");
    if (!bash) {
        GTEST_SKIP() << "bash is not installed";
    }
    Workspace ws;
    const fs::path script = ws.script(Shell::Bash);
    const auto env = shell_env(ws.dir.path());
    // With -n the shell parses the script without running it, so this finds syntax errors alone;
    // the steps below run it.
    const auto syntax = program_test::run_process(*bash, {"-n", script.string()}, env);
    EXPECT_EQ(syntax.status, 0) << syntax.err;
    EXPECT_EQ(syntax.err, "");

    // After -c and its command, the next argument becomes $0, which passes the path without
    // quoting it into the command text.
    const auto registered = program_test::run_process(
        *bash, {"-c", "source \"$0\" && complete -p quorvix", script.string()}, env);
    EXPECT_EQ(registered.out, "complete -F _quorvix quorvix\n") << registered.err;

    // Besides plain words the table covers an option's value that looks like a command, options
    // before the subcommand, and the forms of `=`. As a separate word, `= cr` completes to the
    // bare value critical; in one word, --state=cr completes to --state=critical. Options whose
    // values cannot be listed, such as --host, expect nothing. A prefix of two hyphens filters out
    // the short options that an empty word would offer.
    const std::vector<Query> table{
        {"quorvix ", root_commands},
        {"quorvix pro", {"problem"}},
        {"quorvix -i problem ", root_commands},  // "problem" is the value of -i
        {"quorvix --output json problem ", {"list", "help"}},
        {"quorvix --output = json problem ", {"list", "help"}},  // bash split --output=json at the "="
        {"quorvix --output=json problem ", {"list", "help"}},
        {"quorvix problem list --st", {"--state"}},
        {"quorvix problem list --state ", states},
        {"quorvix problem list --state = cr", {"critical"}},
        {"quorvix problem list --state =", states},
        {"quorvix problem list --state=cr", {"--state=critical"}},
        {"quorvix --output ", {"human", "json"}},
        {"quorvix event watch --type acknowledgement-", {"acknowledgement-set", "acknowledgement-cleared"}},
        {"quorvix help ", {"instance", "problem", "service", "host", "ack", "downtime", "check", "event",
                           "generate-manpage", "generate-shell-completion"}},
        {"quorvix help problem ", {"list"}},
        {"quorvix problem help ", {"list"}},
        {"quorvix problem help list ", {}},
        {"quorvix ack add --host ", {}},
        {"quorvix ack add --comment=", {}},
        {"quorvix instance master-of --",
         {"--config-dir", "--instance", "--output", "--password-timeout", "--timeout", "--connect-timeout", "--host",
          "--refresh", "--help"}},
        {"quorvix instance master-of --host h ",
         {"--config-dir", "-i", "--instance", "--output", "--password-timeout", "--timeout", "--connect-timeout",
          "--host", "--refresh", "-h", "--help"}},
        {"quorvix -", {"--config-dir", "-i", "--instance", "--output", "--password-timeout", "--timeout",
                       "--connect-timeout", "-h", "--help", "-V", "--version"}},
        {"quorvix generate-manpage --output-dir ", {"sub"}},
        {"quorvix generate-shell-completion --output-file ", {"file1", "sub"}},
        {"quorvix --config-dir s", {"sub"}},
        {"quorvix generate-shell-completion --shell ", shells},
        {"quorvix bogus ", root_commands},
    };
    // The driver gets the completion script, the program name and then one argument per command
    // line, so one bash process answers the whole table. Each line must stay a single argument, or
    // its trailing space would be lost.
    std::vector<std::string> args{fs::path(QUORVIX_TEST_DATA_DIR "/generate/bash_complete.sh").string(),
                                  script.string(), "quorvix"};
    for (const auto& q : table) {
        args.push_back(q.line);
    }
    // Runs in the prepared directory, which the path queries depend on.
    const auto r = program_test::run_process(*bash, args, env, ws.cwd.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto got = lines_of(r.out);
    // One output line belongs to one query by position. This must be fatal, because the loop
    // indexes `got` by the table and a lost line would shift all later pairs.
    ASSERT_EQ(got.size(), table.size()) << r.out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(words_of(got[i]), table[i].expected) << "'" << table[i].line << "'";
    }
}

/// The candidates of `lines` in the output of a driver that prints one candidate per line (a description may
/// follow after " -- " or a tab) and "DONE" after each command line.
std::vector<Candidates> driver_candidates(std::string_view out) {
    // Begins with one open set, and each DONE opens the next. The output "a --
    // text\nb\nDONE\nDONE\n" gives {a, b} and an empty set.
    std::vector<Candidates> all(1);
    for (const auto& line : lines_of(out)) {
        if (line == "DONE") {
            all.emplace_back();
            continue;
        }
        // Cuts at the first space or tab, whichever comes first. When neither occurs both are npos
        // and the whole line is taken.
        const std::string word = line.substr(0, std::min(line.find(' '), line.find('\t')));
        if (!word.empty()) {
            all.back().insert(word);
        }
    }
    // Drops the set still open after the last DONE. Output that breaks off before its DONE
    // therefore yields one set too few, which the callers' size checks notice.
    all.pop_back();
    return all;
}

TEST(Completion, ZshAcceptsTheScriptAndCompletes) {
    const auto zsh = find_program("zsh");
    // Each zsh driver runs under timeout, so a shell waiting for input cannot hang the test.
    const auto timeout = find_program("timeout");
    if (!zsh || !timeout) {
        GTEST_SKIP() << "zsh is not installed";
    }
    Workspace ws;
    const fs::path functions = ws.dir.path() / "functions";
    fs::create_directory(functions);
    // zsh autoloads a completion function from a file of the same name, so the file must be called
    // _quorvix and sit in a directory that can be put on the function path.
    write_text(functions / "_quorvix", render_completion(Shell::Zsh, quorvix_tree(), "quorvix"));
    const auto env = shell_env(ws.dir.path());
    const auto syntax = program_test::run_process(*zsh, {"-n", (functions / "_quorvix").string()}, env);
    EXPECT_EQ(syntax.status, 0) << syntax.err;
    EXPECT_EQ(syntax.err, "");

    // Sourced after compinit, the script registers itself.
    const auto registered = program_test::run_process(
        *zsh, {"-f", "-c", "autoload -U compinit && compinit -u -D && source \"$1\" && print $_comps[quorvix]",
               "zsh", ws.script(Shell::Zsh).string()},
        env);
    EXPECT_EQ(registered.out, "_quorvix\n") << registered.err;

    // Candidates are expected in the form zsh reports: after --output= just the value, and a
    // directory without a slash. The fish table below differs in both.
    const std::vector<Query> table{
        {"quorvix pro", {"problem"}},
        {"quorvix -i x problem ", {"list", "help"}},
        {"quorvix --output ", {"human", "json"}},
        {"quorvix --output=", {"human", "json"}},
        {"quorvix problem list --state ", states},
        {"quorvix help problem ", {"list"}},
        // --service excludes the conflicting --all-services.
        {"quorvix check reschedule --service x --all-", {"--all-hosts"}},
        {"quorvix generate-shell-completion --shell ", shells},
        {"quorvix generate-manpage --output-dir ", {"sub"}},
        {"quorvix generate-shell-completion --output-file ", {"file1", "sub"}},
    };
    for (const auto& q : table) {
        // Unlike bash and fish, one process per query with a limit of 30 seconds each. When the
        // limit is hit, timeout returns a non-zero status and the check below reports the line.
        const auto r = program_test::run_process(
            *timeout, {"30", zsh->string(), "-f", fs::path(QUORVIX_TEST_DATA_DIR "/generate/zsh_complete.zsh").string(),
                       functions.string(), q.line},
            env, ws.cwd.path());
        EXPECT_EQ(r.status, 0) << q.line << ": " << r.err;
        const auto got = driver_candidates(r.out);
        // One query must give exactly one DONE; this also guards front() against an empty list.
        ASSERT_EQ(got.size(), 1U) << q.line << ":\n" << r.out;
        EXPECT_EQ(got.front(), q.expected) << "'" << q.line << "'";
    }
}

TEST(Completion, FishAcceptsTheScriptAndCompletes) {
    const auto fish = find_program("fish");
    if (!fish) {
        GTEST_SKIP() << "fish is not installed";
    }
    Workspace ws;
    const fs::path script = ws.script(Shell::Fish);
    const auto env = shell_env(ws.dir.path());
    // Parses without executing, as -n does for the other shells, and without the user's
    // configuration.
    const auto syntax = program_test::run_process(*fish, {"--no-config", "--no-execute", script.string()}, env);
    EXPECT_EQ(syntax.status, 0) << syntax.err;
    EXPECT_EQ(syntax.err, "");

    // fish returns the whole word for --state=, so each candidate repeats the option, and
    // directories end in a slash.
    const std::vector<Query> table{
        {"quorvix ", root_commands},
        {"quorvix pro", {"problem"}},
        {"quorvix -i problem ", root_commands},
        {"quorvix --output ", {"human", "json"}},
        {"quorvix problem list --state=", {"--state=ok", "--state=warning", "--state=critical", "--state=unknown",
                                           "--state=down", "--state=unreachable"}},
        {"quorvix help problem ", {"list"}},
        {"quorvix problem help ", {"list"}},
        {"quorvix check reschedule --all", {"--all-services", "--all-hosts"}},
        {"quorvix ack add --host ", {}},
        {"quorvix generate-manpage --output-dir ", {"sub/"}},
        {"quorvix generate-shell-completion --output-file ", {"file1", "sub/"}},
        {"quorvix generate-shell-completion --shell ", shells},
    };
    // As with bash, one process takes all lines as arguments, but the output comes in the driver
    // format with DONE after each line.
    std::vector<std::string> args{"--no-config", fs::path(QUORVIX_TEST_DATA_DIR "/generate/fish_complete.fish").string(),
                                  script.string()};
    for (const auto& q : table) {
        args.push_back(q.line);
    }
    const auto r = program_test::run_process(*fish, args, env, ws.cwd.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto got = driver_candidates(r.out);
    ASSERT_EQ(got.size(), table.size()) << r.out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(got[i], table[i].expected) << "'" << table[i].line << "'";
    }
}

// The command lines go in through a file, and the paths of script, input and output through the
// environment, because the driver runs inside a terminal session that offers no clean channel.
TEST(Completion, ElvishCompletes) {
    // The line editor that completion needs exists only in an interactive elvish, which wants a terminal:
    // script(1) gives it one, and the driver writes its findings to a file rather than to the terminal.
    const auto elvish = find_program("elvish");
    const auto script_program = find_program("script");
    const auto timeout = find_program("timeout");
    if (!elvish || !script_program || !timeout) {
        GTEST_SKIP() << "elvish (or script or timeout) is not installed; scripts/install-deps installs it";
    }
    Workspace ws;
    const std::vector<Query> table{
        {"quorvix ", root_commands},
        {"quorvix pro", {"problem"}},
        {"quorvix -i problem ", root_commands},  // "problem" is the value of -i
        {"quorvix --output json problem ", {"list", "help"}},
        {"quorvix --output ", {"human", "json"}},
        {"quorvix problem list --st", {"--state"}},
        {"quorvix problem list --state ", states},
        {"quorvix problem list --state=cr", {"--state=critical"}},
        {"quorvix help problem ", {"list"}},
        {"quorvix check reschedule --all", {"--all-services", "--all-hosts"}},
        {"quorvix ack add --host ", {}},
        {"quorvix generate-shell-completion --shell ", shells},
        {"quorvix generate-shell-completion --output-file ", {"file1", "sub/"}},
    };
    std::string lines;
    for (const auto& q : table) {
        // The query's trailing space is kept before the newline, since it marks an empty current
        // word.
        lines += q.line + "\n";
    }
    const fs::path lines_file = ws.dir.path() / "lines";
    const fs::path out_file = ws.dir.path() / "candidates";
    write_text(lines_file, lines);
    auto env = shell_env(ws.dir.path());
    env["QUORVIX_ELVISH_SCRIPT"] = ws.script(Shell::Elvish).string();
    env["QUORVIX_ELVISH_LINES"] = lines_file.string();
    env["QUORVIX_ELVISH_OUT"] = out_file.string();
    // script(1) passes this text to a shell, so both paths are in single quotes.
    const std::string command = "'" + elvish->string() + "' -rc '" QUORVIX_TEST_DATA_DIR "/generate/elvish_complete.elv'";
    // For script, -q drops its own messages, -e returns the command's exit status and -c names the
    // command; the recording goes to /dev/null. The limit of 60 seconds covers the whole table.
    const auto r = program_test::run_process(*timeout, {"60", script_program->string(), "-qec", command, "/dev/null"},
                                             env, ws.cwd.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // A driver that failed early may have left no file. An empty text then fails the check below,
    // which prints what there is.
    const std::string out = fs::exists(out_file) ? program_test::read_file(out_file) : std::string();
    const std::string end = "END\n";
    // The closing END shows that the driver reached its end and did not stop after some of the
    // lines. It is cut off before the rest is split into sets.
    ASSERT_TRUE(out.size() >= end.size() && out.compare(out.size() - end.size(), end.size(), end) == 0) << out;
    const auto got = driver_candidates(std::string_view(out).substr(0, out.size() - end.size()));
    ASSERT_EQ(got.size(), table.size()) << out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(got[i], table[i].expected) << "'" << table[i].line << "'";
    }
}

TEST(GenerateShellCompletion, WritesTheScriptAndTruncatesAnExistingFile) {
    program_test::TempDir dir;
    const fs::path file = dir.path() / "quorvix.fish";
    // Without truncation, a script shorter than these 200,000 bytes would leave a tail of x behind
    // it, and the comparison would fail.
    write_text(file, std::string(200000, 'x'));
    ASSERT_TRUE(commands::generate_shell_completion(Shell::Fish, quorvix_tree(), "quorvix", file));
    EXPECT_EQ(program_test::read_file(file), render_completion(Shell::Fish, quorvix_tree(), "quorvix"));
}

TEST(GenerateShellCompletion, FileErrorsNameTheOperationAndThePath) {
    program_test::TempDir dir;
    // Three stages of failure: the parent directory is missing, the target is itself a directory,
    // and the file opens but cannot be written. /dev/full provides the last, since it accepts the
    // open and refuses each write for lack of space.
    const std::vector<std::pair<fs::path, std::string>> table{
        {dir.path() / "missing" / "quorvix.bash",
         "failed to create file `" + dir.path().string() + "/missing/quorvix.bash`: No such file or directory"},
        {dir.path(), "failed to create file `" + dir.path().string() + "`: Is a directory"},
        {"/dev/full", "failed to write to file `/dev/full`: No space left on device"},
    };
    for (const auto& [target, reason] : table) {
        // Not every system has this device; the other rows still run there.
        if (target == "/dev/full" && !fs::exists(target)) {
            continue;
        }
        const auto r = commands::generate_shell_completion(Shell::Bash, quorvix_tree(), "quorvix", target);
        // Fatal, because the lines below read the error, which exists only after a failure.
        ASSERT_FALSE(r) << target;
        EXPECT_TRUE(r.error().is<error::Error::GenerateShellCompletion>());
        EXPECT_EQ(r.error().message(), "error generating shell completion: " + reason);
        EXPECT_EQ(r.error().exit_code(), 1);
    }
    // The failed attempt must not have created the missing parent directory.
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace trelm_quorvix::cli::generate_test
