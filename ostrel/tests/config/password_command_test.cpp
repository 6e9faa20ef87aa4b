// Password commands run for real: exit statuses, signals, output forms, time-outs, environment and descriptors.

#include "ostrel/config/password_command.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "password_test_support.hpp"
#include "support/child_processes.hpp"
#include "support/run.hpp"
#include "temp_dir.hpp"

namespace {

using ostrel::test::children;

namespace asio = boost::asio;
namespace inf = ostrel::config::instance_file;
using inf::Icinga2InstanceFileError;
using namespace std::chrono_literals;
using ostrel::test::password::fixture;
using ostrel::test::password::message;
using ostrel::test::password::Result;

Result run(std::vector<std::string> command, std::map<std::string, std::string> env = {},
           std::optional<std::chrono::nanoseconds> timeout = 10s) {
    return ostrel::test::run(inf::run_password_command(command, env, timeout));
}

// True once `pid` is neither running nor a zombie waiting to be reaped.
bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Feeds finished results in without a process and fixes the order of the checks: exit code, then
// UTF-8, then the first line. Exit code 2 with a bad byte therefore reports the code. The encoding
// is checked over the whole output although only the first line is used: in "pw\nsecond \xFF line"
// the bad byte is at index 10. Trimming covers Unicode blanks such as U+00A0 and U+3000.
TEST(PasswordFromOutput, FirstLineTrimmed) {
    struct Case {
        std::optional<int> exit_code;
        std::string_view output;
        std::string_view result;  // "=" then the password, or the message
    };
    const std::vector<Case> cases = {
        {0, "pw\n", "=pw"},
        {0, "pw\r\n", "=pw"},
        {0, "pw", "=pw"},
        {0, "  pw with spaces \t\nsecond line\n", "=pw with spaces"},
        {0, "pw\r\r\n", "=pw"},
        {0, "\xC2\xA0pw\xE3\x80\x80\n", "=pw"},
        {0, "\nlater\n", "password command `c` printed no password"},
        {0, "   \n", "password command `c` printed no password"},
        {0, "", "password command `c` printed no password"},
        {0, "pw\nsecond \xFF line\n", "password command `c` printed invalid UTF-8: invalid utf-8 sequence of 1 bytes "
                                      "from index 10"},
        {0, "pw\xE2\x82", "password command `c` printed invalid UTF-8: incomplete utf-8 byte sequence from index 2"},
        {1, "pw\n", "password command `c` failed with exit code Some(1)"},
        {std::nullopt, "pw\n", "password command `c` failed with exit code None"},
        {2, "\xFF", "password command `c` failed with exit code Some(2)"},
    };
    for (const auto& c : cases) {
        auto r = inf::password_from_output("c", inf::FinishedChild{c.exit_code, std::string(c.output)});
        // PrintToString makes line ends and bad bytes readable in a failure report.
        EXPECT_EQ(r ? "=" + *r : r.error().message(), c.result) << testing::PrintToString(std::string(c.output));
    }
}

// The script receives the escapes as typed and prints the bytes they stand for, while the message
// shows the command unexpanded. In the last row `\0377` becomes byte 0xFF at index 12, after seven
// letters, a newline and "more".
TEST(PasswordCommand, OutputFormsOfARealChild) {
    const std::string print = fixture("print.sh");
    struct Case {
        std::string argument;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"hunter2\\n", "password hunter2"},
        {"hunter2\\r\\n", "password hunter2"},
        {"hunter2", "password hunter2"},
        {" \\t hunter2 \\n", "password hunter2"},
        {"\\nhunter2\\n", "password command `" + print + " \\nhunter2\\n` printed no password"},
        {"   ", "password command `" + print + "    ` printed no password"},
        {"hunter2\\nmore\\0377\\n", "password command `" + print +
                                        " hunter2\\nmore\\0377\\n` printed invalid UTF-8: invalid utf-8 sequence of 1 "
                                        "bytes from index 12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(message(run({print, c.argument})), c.result);
    }
}

// A child ended by a signal has no exit code, hence `None` instead of a number.
TEST(PasswordCommand, ExitStatusAndSignals) {
    const std::string exit_sh = fixture("exit.sh");
    EXPECT_EQ(message(run({exit_sh, "0"})), "password secret");
    EXPECT_EQ(message(run({exit_sh, "1"})), "password command `" + exit_sh + " 1` failed with exit code Some(1)");
    EXPECT_EQ(message(run({exit_sh, "255"})), "password command `" + exit_sh + " 255` failed with exit code Some(255)");
    const std::string signal_sh = fixture("signal.sh");
    EXPECT_EQ(message(run({signal_sh})), "password command `" + signal_sh + "` failed with exit code None");
}

// An empty command is refused without a start attempt; the others carry the system's reason. The
// last fixture must stay without execute permission, or this test loses its case.
TEST(PasswordCommand, StartFailures) {
    EXPECT_EQ(message(run({})), "password_command is empty");
    EXPECT_EQ(message(run({"no-such-quorvix-program", "a"})),
              "could not run password command `no-such-quorvix-program a`: No such file or directory");
    EXPECT_EQ(message(run({"/nonexistent/prog"})),
              "could not run password command `/nonexistent/prog`: No such file or directory");
    const std::string plain = fixture("not-executable.sh");
    EXPECT_EQ(message(run({plain})), "could not run password command `" + plain + "`: Permission denied");
}

// The script prints the argument count and then each argument followed by a bar, so the empty
// fourth one shows as the second bar at the end. `$HOME` and `*` arrive unchanged because no shell
// expands them.
TEST(PasswordCommand, ArgumentsPassedUnsplit) {
    const std::string args = fixture("args.sh");
    EXPECT_EQ(message(run({args, "a b", "$HOME", "*", ""})), "password 4|a b|$HOME|*||");
}

TEST(PasswordCommand, PathLookupForNamesWithoutSlash) {
    EXPECT_EQ(message(run({"echo", "from-path"})), "password from-path");
}

// The given variables are laid over the inherited environment: HOME is replaced, the new one is
// added, and PATH comes through as it was.
TEST(PasswordCommand, ExtraEnvironmentReplacesAndAdds) {
    const char* path = std::getenv("PATH");  // NOLINT(concurrency-mt-unsafe)
    const std::string expected_path = path == nullptr ? "" : path;
    EXPECT_EQ(message(run({fixture("env.sh")}, {{"HOME", "/overridden"}, {"QUORVIX_EXTRA", "x y"}})),
              "password /overridden|x y|" + expected_path);
}

TEST(PasswordCommand, StandardInputIsNullAndDescriptorsAreNotInherited) {
    // Deliberately without close-on-exec, and far above the descriptor the shell keeps its script on (10).
    const int opened = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    // F_DUPFD returns the lowest free descriptor from 150 up and does not copy the close-on-exec
    // flag, so an ordinary exec would hand this one to the child.
    const int leaked = ::fcntl(opened, F_DUPFD, 150);
    ::close(opened);
    ASSERT_GE(leaked, 150);
    // The number goes to the script as an argument so that it can probe that descriptor. The reply
    // has one word for standard input and one for the descriptor.
    auto r = run({fixture("stdin.sh"), std::to_string(leaked)});
    ::close(leaked);
    EXPECT_EQ(message(r), "password empty closed");
}

TEST(PasswordCommand, TimeOutKillsAndReapsTheChild) {
    ostrel::testing::TempDir dir;
    const auto pid_file = dir.path() / "pid";
    const auto sleep_sh = fixture("sleep.sh");
    ASSERT_EQ(children(), std::vector<pid_t>{});
    asio::io_context io;
    std::optional<Result> r;
    const auto started = std::chrono::steady_clock::now();
    asio::co_spawn(io, inf::run_password_command({sleep_sh, pid_file.string()}, {}, 300ms),
                   [&](std::exception_ptr e, Result result) {
                       if (e) {
                           std::rethrow_exception(e);
                       }
                       r = std::move(result);
                   });
    // The first handler starts the child; the time-out cannot fire while the loop stands, so the child is found
    // however slowly it starts.
    io.run_one();
    const std::vector<pid_t> started_children = children();
    ASSERT_EQ(started_children.size(), 1U);
    io.run();
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(r);
    EXPECT_EQ(message(*r), "password command `" + sleep_sh + " " + pid_file.string() + "` timed out after 300ms");
    EXPECT_LT(waited, 10s) << "the wait ended at the time-out, not when the child would have";
    EXPECT_TRUE(gone(started_children.front())) << "the child was killed and reaped";
}

// Reading goes on until the output is closed, not just until the started process exits. The bad
// byte at index 7 shows that late output is still collected and judged.
TEST(PasswordCommand, WaitsForOutputHeldOpenByABackgroundProcess) {
    const std::string background = fixture("background.sh");
    EXPECT_EQ(message(run({background})), "password command `" + background +
                                              "` printed invalid UTF-8: invalid utf-8 sequence of 1 bytes from index 7");
}

// Without a time limit, only destroying the suspended coroutine can end this child. The clean-up
// must have killed and reaped it by the time the block closes, because the last check does not
// wait.
TEST(PasswordCommand, AbandonedWaitKillsTheChild) {
    ostrel::testing::TempDir dir;
    const auto pid_file = dir.path() / "pid";
    pid_t pid = 0;
    {
        asio::io_context io;
        asio::co_spawn(io, inf::run_password_command({fixture("sleep.sh"), pid_file.string()}, {}, std::nullopt),
                       [](std::exception_ptr, Result) { ADD_FAILURE() << "the command cannot have finished"; });
        pid = 0;
        // The loop runs in 10 ms slices because the child is started from it; plain sleeping would
        // never launch the command. It gives up after about 5 seconds.
        for (int i = 0; i < 500 && pid == 0; ++i) {
            io.run_for(10ms);
            std::ifstream in(pid_file);
            in >> pid;
        }
        ASSERT_GT(pid, 0);
        // Shows the child was alive before the block ended, so the last check proves that the
        // destruction stopped it.
        EXPECT_FALSE(gone(pid));
    }  // the loop and the suspended wait with it are destroyed here
    EXPECT_TRUE(gone(pid));
}

}  // namespace
