// The command line as a user meets it: the built program run as a child process with a given environment.
#include <gtest/gtest.h>

#include "program/process_support.hpp"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using trelm_quorvix::program_test::run_process;
using trelm_quorvix::program_test::TempDir;

// Runs the built program once per table row and checks its exit status and a piece of its text on
// the expected stream. In these rows, status 0 goes with text on standard output, 2 with a command
// line or option value that is refused, and 1 with a well-formed command that finds no configured
// instance. Rows are written as argument lists, or as one line split at white space where no
// argument is empty or holds a blank.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// The stream on which a row expects its text.
enum class Stream { out, err };

TEST(CommandLineBinary, StatusStreamAndText) {
    // Stays empty and must outlive the loop: its path serves as configuration directory and as
    // HOME, and the expected messages quote it.
    const TempDir empty;
    const std::string dir = empty.path().string();
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        int status;
        Stream stream;
        // A part of the stream's text, not the whole, so the rest of a help page or message may
        // change freely.
        std::string contains;
    };
    const std::vector<Case> cases = {
        {{}, {}, 2, Stream::err, "Usage: quorvix [OPTIONS] <COMMAND>"},
        {words("problem"), {}, 2, Stream::err, "Usage: quorvix problem [OPTIONS] <COMMAND>"},
        {words("-V"), {}, 0, Stream::out, "quorvix " QUORVIX_VERSION "\n"},
        {words("help problem"), {}, 0, Stream::out, "Usage: quorvix problem [OPTIONS] <COMMAND>"},
        {words("problem list --help"), {}, 0, Stream::out, "--fail-if-any"},
        // Global options before the namespace, between namespace and command, and after the command.
        {{"--config-dir", dir, "problem", "list"}, {}, 1, Stream::err, "no Icinga instances configured in " + dir},
        {{"problem", "--config-dir", dir, "list"}, {}, 1, Stream::err, "no Icinga instances configured in " + dir},
        {{"problem", "list", "--config-dir", dir}, {}, 1, Stream::err, "no Icinga instances configured in " + dir},
        // The environment fallback, and the option winning over it.
        {words("problem list"), {{"TRELM_QUORVIX_CONFIG_DIR", dir}}, 1, Stream::err,
         "no Icinga instances configured in " + dir},
        {{"--config-dir", dir, "problem", "list"}, {{"TRELM_QUORVIX_CONFIG_DIR", "/nonexistent"}}, 1, Stream::err,
         "no Icinga instances configured in " + dir},
        {{"--config-dir", "", "problem", "list"}, {}, 2, Stream::err, "an empty path is not allowed"},
        {words("problem list"), {{"TRELM_QUORVIX_CONFIG_DIR", ""}}, 2, Stream::err,
         "(from the environment variable TRELM_QUORVIX_CONFIG_DIR): an empty path is not allowed"},
        {words("--output yaml problem list"), {}, 2, Stream::err, "[possible values: human, json]"},
        {words("problem list --state bogus"), {}, 2, Stream::err,
         "[possible values: ok, warning, critical, unknown, down, unreachable]"},
        {words("problem list --host a --host b"), {}, 2, Stream::err,
         "the argument '--host <HOST>' cannot be used multiple times"},
        {words("downtime remove --name n --host h"), {}, 2, Stream::err,
         "the argument '--name <NAME>' cannot be used with '--host <HOST>'"},
        {words("downtime remove --host h --name n"), {}, 2, Stream::err,
         "the argument '--host <HOST>' cannot be used with '--name <NAME>'"},
        {words("problem list --host -x"), {}, 2, Stream::err, "attach it with '=': '--host=-x'"},
        // A value beginning with a hyphen, attached, reaches the command (here: the missing configuration).
        {{"--config-dir", dir, "problem", "list", "--host=-x"}, {}, 1, Stream::err, "no Icinga instances configured"},
    };
    for (const Case& c : cases) {
        // The child sees this map and nothing of the test's own environment. emplace leaves a key
        // that is already there alone, so a row could set HOME or NO_COLOR itself.
        std::map<std::string, std::string> env = c.env;
        env.emplace("HOME", dir);
        env.emplace("NO_COLOR", "1");
        const auto r = run_process(QUORVIX_BINARY, c.args, env);
        // The arguments joined with blanks, just to tell in a failure message which row it was.
        std::string shown;
        for (const auto& a : c.args) {
            shown += a + " ";
        }
        EXPECT_EQ(r.status, c.status) << shown << "\n" << r.err;
        // The text must be on the stream the row names; the same words on the other one do not
        // count.
        const std::string& text = c.stream == Stream::out ? r.out : r.err;
        EXPECT_NE(text.find(c.contains), std::string::npos) << shown << "\nout: " << r.out << "\nerr: " << r.err;
        if (c.stream == Stream::err) {
            EXPECT_EQ(r.out, "") << shown;  // standard output carries results only
        }
    }
}

}  // namespace
