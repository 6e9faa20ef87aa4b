// The man page writer: file names and order, page content, escaping, acceptance by man/groff, and writing the
// pages into a directory with its errors.
#include "cli/generate/generate_support.hpp"

#include "trelm_quorvix/cli/manpage.hpp"
#include "trelm_quorvix/commands/generate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace trelm_quorvix::cli::generate_test {
namespace {

// Renders man pages from command trees and checks their names, order and text, then has them
// written to disk and reads them back. The tests of content work in memory on the result of
// render_manpages and look pages up by file name. The tests of writing go through
// commands::generate_manpage with a temporary directory and take a second rendering as the
// expected content or page count. The formatting test joins both halves: it writes the pages and
// runs man or groff over the files. The tests share no state, since each one builds its own tree
// and, where needed, its own directory.
std::vector<std::string> file_names(const std::vector<ManPage>& pages) {
    std::vector<std::string> out;
    for (const auto& p : pages) {
        out.push_back(p.file_name);
    }
    return out;
}

// The result refers into `pages`, so the vector must be a named variable that outlives it; passing
// a temporary would leave the reference dangling. An unknown name marks the test as failed but
// returns an empty page, so the remaining rows of a table still run.
const ManPage& page(const std::vector<ManPage>& pages, std::string_view file_name) {
    const auto it = std::find_if(pages.begin(), pages.end(), [&](const ManPage& p) { return p.file_name == file_name; });
    if (it == pages.end()) {
        ADD_FAILURE() << "no page " << file_name;
        // Static because the reference returned must stay valid after the function ends.
        static const ManPage none;
        return none;
    }
    return *it;
}

TEST(ManPages, OnePagePerCommandDepthFirstWithoutHelp) {
    const auto names = file_names(render_manpages(quorvix_tree()));
    // Subcommands come before their parent: the three quorvix-instance-* pages precede
    // quorvix-instance.1, and quorvix.1 is last. The vectors are compared whole, so adding,
    // removing or moving a command means changing this list at the matching place.
    const std::vector<std::string> expected{
        "quorvix-instance-list.1", "quorvix-instance-master-of.1", "quorvix-instance-refresh-cache.1",
        "quorvix-instance.1", "quorvix-problem-list.1", "quorvix-problem.1", "quorvix-service-list.1",
        "quorvix-service-show.1", "quorvix-service.1", "quorvix-host-list.1", "quorvix-host-show.1",
        "quorvix-host.1", "quorvix-ack-add.1", "quorvix-ack-remove.1", "quorvix-ack.1", "quorvix-downtime-list.1",
        "quorvix-downtime-add.1", "quorvix-downtime-remove.1", "quorvix-downtime.1", "quorvix-check-reschedule.1",
        "quorvix-check-submit-result.1", "quorvix-check.1", "quorvix-event-watch.1", "quorvix-event.1",
        "quorvix-generate-manpage.1", "quorvix-generate-shell-completion.1", "quorvix.1"};
    EXPECT_EQ(names, expected);
}

// The ASSERT inside expect_golden leaves that helper alone, so the second page is still compared
// when the golden file of the first is missing.
TEST(ManPages, GoldenLeafAndNamespace) {
    const auto pages = render_manpages(quorvix_tree());
    expect_golden("quorvix-problem-list.1", page(pages, "quorvix-problem-list.1").text);
    expect_golden("quorvix-downtime.1", page(pages, "quorvix-downtime.1").text);
}

TEST(ManPages, SectionsOfEachKindOfCommand) {
    // Each string in `contains` must occur verbatim in the page and each in `lacks` must be
    // absent. Where in the page a part occurs, and in which order the parts come, is not checked.
    struct Case {
        std::string file;
        std::vector<std::string> contains;
        std::vector<std::string> lacks;
    };
    // QUORVIX_VERSION is joined to the neighbouring literals at compile time, so it has to be a
    // string literal macro. The rows show what differs by kind: the root page lists its options
    // without a GLOBAL OPTIONS heading and offers \-V, a leaf has that heading but no SUBCOMMANDS,
    // and a namespace refers to its subcommands as pages of section 1. Several notes on one option
    // share a paragraph: the first follows .IP, the next .br.
    const std::vector<Case> table{
        {"quorvix.1",
         {".TH QUORVIX 1 \"\" \"quorvix " QUORVIX_VERSION "\"\n.SH NAME\nquorvix \\- Command line client for the Icinga 2 API, built "
          "on ostrel\n.SH SYNOPSIS\n\\fBquorvix\\fR\n[\\fB\\-\\-config\\-dir\\fR\\ \\fICONFIG_DIR\\fR]\n"
          "[\\fB\\-i\\fR|\\fB\\-\\-instance\\fR\\ \\fIINSTANCE\\fR]\n",
          "[\\fB\\-V\\fR|\\fB\\-\\-version\\fR]\n\\fICOMMAND\\fR\n.SH DESCRIPTION\n",
          ".IP\nEnvironment variable: \\fBTRELM_QUORVIX_CONFIG_DIR\\fR\n",
          ".IP\nEnvironment variable: \\fBTRELM_QUORVIX_INSTANCE\\fR\n",
          ".IP\nDefault: \\fB60s\\fR\n",
          ".TP\n\\fB\\-V\\fR, \\fB\\-\\-version\\fR\nPrint version\n",
          ".TP\n\\fBquorvix\\-generate\\-shell\\-completion\\fR(1)\nGenerate a shell completion script\n.SH VERSION\n"
          QUORVIX_VERSION "\n"},
         {"GLOBAL OPTIONS", "quorvix\\-help", "Print this message"}},
        {"quorvix-check-submit-result.1",
         {"\\fB\\-\\-plugin\\-output\\fR \\fIPLUGIN_OUTPUT\\fR\nthe plugin output; Icinga shows the first line as the "
          "summary and the rest as the long output\n.IP\n(not \\(ga\\-\\-output\\(ga, that is the global output "
          "format)\n.IP\nRequired.\n",
          "\n\\fB\\-\\-exit\\-status\\fR\\ \\fIEXIT_STATUS\\fR\n",
          ".SH \"GLOBAL OPTIONS\"\n", "\n.SH VERSION\n" QUORVIX_VERSION "\n"},
         {".SH SUBCOMMANDS", "\\-\\-version", "COMMAND"}},
        {"quorvix-generate-shell-completion.1",
         {".IP\nPossible values: \\fBbash\\fR, \\fBelvish\\fR, \\fBfish\\fR, \\fBpowershell\\fR, \\fBzsh\\fR\n"},
         {}},
        {"quorvix-check-reschedule.1",
         {"[\\fB\\-\\-host\\fR\\ \\fIHOST\\fR]\n", ".IP\nRequired unless \\fB\\-\\-all\\-hosts\\fR is given.\n"
          ".br\nConflicts with \\fB\\-\\-all\\-hosts\\fR.\n",
          ".IP\nRequires \\fB\\-\\-service\\fR.\n.br\nConflicts with \\fB\\-\\-host\\fR.\n"},
         {}},
        {"quorvix-event-watch.1",
         {"[\\fB\\-\\-type\\fR\\ \\fITYPES\\fR]...\n", ".IP \\(bu 2\n\\fBacknowledgement\\-set\\fR: acknowledgements set\n",
          "May be given more than once.\n"},
         {}},
        {"quorvix-check.1",
         {".TP\n\\fBquorvix\\-check\\-reschedule\\fR(1)\nreschedule active checks",
          "\\fIGLOBAL OPTIONS\\fR]\n\\fICOMMAND\\fR\n"},
         {"\\fBquorvix\\-check\\-help\\fR"}},
    };
    const auto pages = render_manpages(quorvix_tree());
    for (const auto& c : table) {
        SCOPED_TRACE(c.file);
        const std::string& text = page(pages, c.file).text;
        for (const auto& part : c.contains) {
            EXPECT_NE(text.find(part), std::string::npos) << "missing:\n" << part << "\nin:\n" << text;
        }
        for (const auto& part : c.lacks) {
            EXPECT_EQ(text.find(part), std::string::npos) << "unexpected:\n" << part;
        }
    }
}

TEST(ManPages, EnvironmentValuesAreNoPartOfThePages) {
    // Answers every variable asked for, e.g. TRELM_QUORVIX_INSTANCE with
    // "value-of-TRELM_QUORVIX_INSTANCE", so a value that reached a page would make it differ from
    // the plain one. Pages may name a variable but must not depend on the machine that renders
    // them.
    const auto with_env = Options::command_def([](std::string_view name) -> std::optional<std::string> {
        return "value-of-" + std::string(name);
    });
    const auto plain = render_manpages(quorvix_tree());
    const auto set = render_manpages(with_env);
    // Must stop the test on a mismatch, because the loop uses one index for both vectors.
    ASSERT_EQ(plain.size(), set.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(set[i].text, plain[i].text) << plain[i].file_name;
    }
}

TEST(ManPages, HiddenCommandsAndTheirSubcommandsHaveNoPage) {
    CommandDef root;
    root.name = "tool";
    root.version = "1.0";
    CommandDef shown;
    shown.name = "shown";
    shown.about = "a shown command";
    CommandDef secret;
    secret.name = "secret";
    secret.hidden = true;
    // Not marked hidden itself, so its missing page shows that a hidden parent removes everything
    // below it.
    CommandDef below;
    below.name = "below";
    // push_back copies, so `below` must be complete by now; the same holds for `shown` and
    // `secret` when they are assigned to the root. Later changes to these variables would not
    // reach the tree.
    secret.subcommands.push_back(below);
    root.subcommands = {shown, secret};
    const auto pages = render_manpages(root);
    // A file name is the command path joined with hyphens. The root comes last, which is why
    // pages.back() below is the page of `tool`.
    EXPECT_EQ(file_names(pages), (std::vector<std::string>{"tool-shown.1", "tool.1"}));
    EXPECT_EQ(pages.back().text.find("secret"), std::string::npos);
    // A command without about text has no description, and its NAME line is the name alone.
    EXPECT_NE(pages.back().text.find(".SH NAME\ntool\n.SH SYNOPSIS\n"), std::string::npos) << pages.back().text;
    EXPECT_EQ(pages.back().text.find("DESCRIPTION"), std::string::npos);
}

TEST(RoffEscape, EscapesWhatRoffWouldInterpret) {
    // Both columns are C++ literals, so "\\-" stands for the two characters \-. A tab becomes a
    // blank, and the control bytes 01 and 7F vanish. Other characters are written as \[uXXXX] with
    // at least four hex digits: the bytes C3 BC decode to (3 << 6) + 3C = FC, giving \[u00FC],
    // while the emoji needs five digits. A byte that is not valid UTF-8 becomes \[uFFFD]. The
    // blank after \xFF also ends that escape; a "b" right behind it would be read as another hex
    // digit.
    const std::vector<std::pair<std::string, std::string>> table{
        {"plain text, 1.5", "plain text, 1.5"},
        {"--all-services", "\\-\\-all\\-services"},
        {"C:\\path\\n", "C:\\epath\\en"},
        {"it's `code` \"quoted\"", "it\\(aqs \\(gacode\\(ga \\(dqquoted\\(dq"},
        {"tab\there\x01\x7f", "tab here"},
        {"gr\xC3\xBC\xC3\x9F \xE2\x86\x92 \xF0\x9F\x98\x80", "gr\\[u00FC]\\[u00DF] \\[u2192] \\[u1F600]"},
        {"bad \xFF byte", "bad \\[uFFFD] byte"},
        {"\\fBbold\\fR", "\\efBbold\\efR"},
    };
    for (const auto& [input, expected] : table) {
        EXPECT_EQ(roff_escape(input), expected) << input;
    }
}

TEST(ManPages, TextLinesNeverStartWithAControlCharacter) {
    CommandDef root;
    root.name = "tool";
    // Roff takes a line that begins with a dot or an apostrophe as a request and would drop it
    // from the text. The dot gets the zero-width \& in front, while the apostrophe is already
    // harmless as \(aq. A single newline turns into .br and an empty line into .PP.
    root.about = ".starts with a dot\n'and a quote\n\nsecond paragraph";
    ArgDef arg;
    arg.id = "x";
    arg.long_name = "x";
    arg.value_name = "X";
    arg.help = ".dot help";
    root.args.push_back(arg);
    // render_manpage is given a tree that went through complete_tree, and the version as a
    // separate argument, whereas render_manpages above takes the plain definition.
    const std::string text = render_manpage(complete_tree(root, "tool", HelpSubcommands::Off), "1.0");
    EXPECT_NE(text.find(".SH DESCRIPTION\n\\&.starts with a dot\n.br\n\\(aqand a quote\n.PP\nsecond paragraph\n"),
              std::string::npos)
        << text;
    // The newline in front of the searched text makes sure that the guarded dot really begins a
    // line.
    EXPECT_NE(text.find("\n\\&.dot help\n"), std::string::npos) << text;
}

/// man (or groff) formatting `page` with all warnings on: its warnings, empty when there are none.
std::optional<std::string> formatter_warnings(const fs::path& page, const fs::path& home) {
    auto env = shell_env(home);
    // Sets the line length for man, so that line breaking, and warnings about it, do not vary with
    // the terminal.
    env["MANWIDTH"] = "80";
    if (const auto man = find_program("man")) {
        // With -l man formats the given file instead of searching the installed manuals.
        const auto r = program_test::run_process(*man, {"--warnings", "-E", "UTF-8", "-l", page.string()}, env);
        EXPECT_EQ(r.status, 0) << page;
        // Guards against a run that prints nothing at all, whose empty stderr would otherwise
        // count as a page without warnings.
        EXPECT_NE(r.out.find("NAME"), std::string::npos) << page;
        return r.err;
    }
    if (const auto groff = find_program("groff")) {
        // -z suppresses the formatted output and leaves the messages on stderr, so there is no
        // text to look for as in the man branch.
        const auto r = program_test::run_process(*groff, {"-man", "-ww", "-z", "-Tutf8", page.string()}, env);
        EXPECT_EQ(r.status, 0) << page;
        return r.err;
    }
    // No formatter was found, which the caller must be able to tell from an empty string, meaning
    // no warnings.
    return std::nullopt;
}

TEST(ManPages, EveryPageFormatsWithoutWarnings) {
    if (!find_program("man") && !find_program("groff")) {
        GTEST_SKIP() << "neither man nor groff is installed";
    }
    program_test::TempDir dir;
    ASSERT_TRUE(commands::generate_manpage(quorvix_tree(), dir.path()));
    std::size_t checked = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const auto warnings = formatter_warnings(entry.path(), dir.path());
        ASSERT_TRUE(warnings);
        EXPECT_EQ(*warnings, "") << entry.path();
        ++checked;
    }
    // Without the count an empty directory would pass, as the loop would have nothing to check.
    EXPECT_EQ(checked, render_manpages(quorvix_tree()).size());
}

TEST(GenerateManpage, WritesEveryPageAndReplacesExistingFiles) {
    program_test::TempDir dir;
    // The old content is made long on purpose: if the file were not truncated on opening, x
    // characters would remain behind the page text and the comparison would fail.
    write_text(dir.path() / "quorvix-problem-list.1", std::string(100000, 'x'));
    // A run replaces its own pages but must not clear the directory.
    write_text(dir.path() / "unrelated.txt", "kept");
    ASSERT_TRUE(commands::generate_manpage(quorvix_tree(), dir.path()));
    for (const auto& p : render_manpages(quorvix_tree())) {
        EXPECT_EQ(program_test::read_file(dir.path() / p.file_name), p.text) << p.file_name;
    }
    EXPECT_EQ(program_test::read_file(dir.path() / "unrelated.txt"), "kept");
}

TEST(GenerateManpage, MissingOrUnusableDirectoryIsAnError) {
    program_test::TempDir dir;
    const fs::path missing = dir.path() / "missing";
    const fs::path file = dir.path() / "file";
    write_text(file, "");
    // The reasons are the system's texts for a path whose parent does not exist and for one whose
    // parent is a regular file.
    const std::vector<std::pair<fs::path, std::string>> table{
        {missing, "No such file or directory"},
        {file, "Not a directory"},
    };
    for (const auto& [target, reason] : table) {
        const auto r = commands::generate_manpage(quorvix_tree(), target);
        // Has to end the test if the call succeeded, since the lines below read the error.
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().is<error::Error::GenerateManpage>());
        // The message names the first page in writing order, so a new command placed ahead of
        // `instance list` changes this text.
        EXPECT_EQ(r.error().message(), "error generating man pages: failed to create file `" + target.string() +
                                           "/quorvix-instance-list.1`: " + reason);
        EXPECT_EQ(r.error().exit_code(), 1);
    }
    // The target directory is not created on the user's behalf.
    EXPECT_FALSE(fs::exists(missing));
}

TEST(GenerateManpage, TheFirstFailingPageEndsTheRunAndEarlierPagesStay) {
    program_test::TempDir dir;
    // A directory with the name of the third page makes opening that file fail. The two pages
    // before it are already written and stay, and the fourth, quorvix-instance.1, is never
    // reached, nor is the last, quorvix.1.
    fs::create_directory(dir.path() / "quorvix-instance-refresh-cache.1");
    const auto r = commands::generate_manpage(quorvix_tree(), dir.path());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "error generating man pages: failed to create file `" + dir.path().string() +
                                       "/quorvix-instance-refresh-cache.1`: Is a directory");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "quorvix-instance-list.1"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "quorvix-instance-master-of.1"));
    EXPECT_FALSE(fs::exists(dir.path() / "quorvix-instance.1"));
    EXPECT_FALSE(fs::exists(dir.path() / "quorvix.1"));
}

}  // namespace
}  // namespace trelm_quorvix::cli::generate_test
