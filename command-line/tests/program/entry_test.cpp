// The program through its binary: exit statuses 0, 1, 2 and 101, the order of start-up (log filters
// before the command line), the console on standard error and the log file of every run.
#include "program/process_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using trelm_quorvix::program_test::ProcessResult;
using trelm_quorvix::program_test::read_file;
using trelm_quorvix::program_test::run_process;
using trelm_quorvix::program_test::TempDir;
using Env = std::map<std::string, std::string>;

ProcessResult quorvix(const std::vector<std::string>& args, Env env = {}) {
    // No journal traffic from tests on a machine whose journal runs: admit nothing there.
    env.emplace("TRELM_QUORVIX_JOURNALD_LOG", "off");
    return run_process(QUORVIX_BINARY, args, env);
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(ProgramExit, HelpVersionAndUsageErrors) {
    const auto version = quorvix({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvix " QUORVIX_VERSION "\n");
    EXPECT_EQ(version.err, "");

    const auto help = quorvix({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "Usage: quorvix")) << help.out;

    const auto usage = quorvix({"--bogus"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_TRUE(contains(usage.err, "--bogus")) << usage.err;

    const auto empty = quorvix({});
    EXPECT_EQ(empty.status, 2);
    EXPECT_TRUE(contains(empty.err, "Usage: quorvix")) << empty.err;
}

TEST(ProgramExit, ClosedStandardOutputIsNoSignal) {
    // The broken-pipe signal is ignored: writing the help into a pipe without reader does not kill the
    // process.
    const auto r = run_process(QUORVIX_BINARY, {"--help"}, {{"TRELM_QUORVIX_JOURNALD_LOG", "off"}}, {}, true);
    EXPECT_EQ(r.status, 0);
}

TEST(ProgramExit, ClosedStandardDescriptorsAreNeverWrittenInto) {
    // A closed standard descriptor would be taken by the next one the program opens (its event loop's, say),
    // and the results written into that; instead writing fails as on any unwritable standard output.
    const TempDir config;
    { std::ofstream(config.path() / "a.toml") << "url = 'https://127.0.0.1:1/'\nusername = 'u'\npassword = 'p'\n"; }
    const std::string failure = "I/O error: failed to write to stdout: Bad file descriptor";
    const std::vector<std::vector<int>> cases = {{1}, {0, 1}, {0, 1, 2}};
    for (const auto& closed : cases) {
        SCOPED_TRACE(testing::PrintToString(closed));
        const TempDir logs;
        const Env env{{"NO_COLOR", "1"},
                      {"TRELM_QUORVIX_JOURNALD_LOG", "off"},
                      {"TRELM_QUORVIX_CONFIG_DIR", config.path().string()},
                      {"TRELM_QUORVIX_LOG_DIR", logs.path().string()}};
        const auto r = run_process(QUORVIX_BINARY, {"instance", "list"}, env, {}, false, closed);
        EXPECT_EQ(r.status, 1);
        if (closed.size() < 3) {
            EXPECT_TRUE(contains(r.err, failure + "\n")) << r.err;
        }
        const std::string log = read_file(logs.path() / "trelm_quorvix.log");
        EXPECT_TRUE(contains(log, " ERROR quorvix: " + failure + "\n")) << log;
    }
}

TEST(ProgramExit, MalformedLogFilterEndsStartUpBeforeTheCommandLine) {
    struct Case {
        Env env;
        std::string_view err;
    };
    const Case cases[] = {
        // The log file's filter is checked even without a log directory, and before help is printed.
        {{{"TRELM_QUORVIX_LOG", "loud"}},
         "Error: LogFilterParse(FilterParseError { kind: InvalidLevel, directive: \"loud\" })\n"},
        {{{"TRELM_QUORVIX_CONSOLE_LOG", "ostrel=debug,=warn"}},
         "Error: LogFilterParse(FilterParseError { kind: InvalidTarget, directive: \"=warn\" })\n"},
    };
    for (const auto& c : cases) {
        const auto r = quorvix({"--help"}, c.env);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    Env journal{{"TRELM_QUORVIX_JOURNALD_LOG", "info,x=verbose"}};
    const auto r = run_process(QUORVIX_BINARY, {"-V"}, journal);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "directive: \"x=verbose\"")) << r.err;
}

TEST(ProgramExit, FailingCommandLogsAndPrintsItsErrorOnStandardError) {
    const TempDir empty;
    const auto r = quorvix({"problem", "list"}, {{"NO_COLOR", "1"}, {"TRELM_QUORVIX_CONFIG_DIR", empty.path().string()}});
    EXPECT_EQ(r.status, 1);
    // Standard output carries results only; the console log record goes to standard error too.
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{6}Z "
                                             "ERROR quorvix: no Icinga instances configured in .*\n"
                                             "no Icinga instances configured in .*\n"));
}

TEST(ProgramExit, ConsoleAtDebugShowsTheOptionsInsideTheSpan) {
    const TempDir empty;
    const auto r = quorvix({"problem", "list"}, {{"NO_COLOR", "1"}, {"TRELM_QUORVIX_CONSOLE_LOG", "debug"},
                                                 {"TRELM_QUORVIX_CONFIG_DIR", empty.path().string()}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, " DEBUG do_stuff: quorvix: Options {\n")) << r.err;
    // The error record comes after the span was left; "Exiting" belongs to success only.
    EXPECT_TRUE(contains(r.err, " ERROR quorvix: no Icinga instances configured in ")) << r.err;
    EXPECT_FALSE(contains(r.err, "Exiting")) << r.err;
}

TEST(ProgramExit, LogFileInMissingDirectoryIsAppendedOnEveryRun) {
    const TempDir dir;
    const auto log_dir = dir.path() / "state" / "logs";
    const TempDir empty;
    const Env env{{"TRELM_QUORVIX_LOG_DIR", log_dir.string()}, {"TRELM_QUORVIX_CONFIG_DIR", empty.path().string()}};
    const ProcessResult first = quorvix({"problem", "list"}, env);
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(quorvix({"host", "list"}, env).status, 1);
    // NO_COLOR is unset, but standard error is a pipe here: no colour codes on the console.
    EXPECT_TRUE(contains(first.err, " ERROR quorvix: no Icinga instances configured in")) << first.err;
    EXPECT_FALSE(contains(first.err, "\x1b")) << first.err;
    const auto path = log_dir / "trelm_quorvix.log";
    const std::string text = read_file(path);
    // The default file filter admits debug; the file never gets colour codes.
    EXPECT_TRUE(contains(text, " DEBUG do_stuff: quorvix: Options {\n")) << text;
    EXPECT_FALSE(contains(text, "\x1b")) << text;
    std::size_t runs = 0;
    for (auto pos = text.find("no Icinga instances configured in"); pos != std::string::npos;
         pos = text.find("no Icinga instances configured in", pos + 1)) {
        ++runs;
    }
    EXPECT_EQ(runs, 2U) << text;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777U, 0600U);

    const Env named{{"TRELM_QUORVIX_LOG_DIR", log_dir.string()}, {"TRELM_QUORVIX_LOG_FILE", "other.log"}};
    EXPECT_EQ(quorvix({"-V"}, named).status, 0);
    EXPECT_TRUE(std::filesystem::exists(log_dir / "other.log"));
}

TEST(ProgramExit, LogFileThatCannotBeOpenedIsFatal) {
    const TempDir dir;
    const auto plain = dir.path() / "plain";
    { std::ofstream(plain) << "x"; }
    const auto r = quorvix({"-V"}, {{"TRELM_QUORVIX_LOG_DIR", (plain / "logs").string()}});
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, "failed to initialise the log file writer: failed to create directory `" +
                                    (plain / "logs").string() + "`: Not a directory"))
        << r.err;
}

}  // namespace
