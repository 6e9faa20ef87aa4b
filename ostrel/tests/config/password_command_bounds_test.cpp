// Password commands that do not end by themselves: the ceiling on their output, and the kill of everything they
// started on a time-out, at the ceiling and when the wait is abandoned.

#include "ostrel/config/password_command.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "ostrel/async/timeout.hpp"
#include "password_test_support.hpp"
#include "support/child_processes.hpp"
#include "support/run.hpp"

namespace {

using ostrel::test::children;

namespace asio = boost::asio;
namespace inf = ostrel::config::instance_file;
using inf::Icinga2InstanceFileError;
using namespace std::chrono_literals;
using ostrel::test::password::fixture;
using ostrel::test::password::message;
using ostrel::test::password::Result;

// One line of /proc/<pid>/stat: the state letter, the parent and the process group.
struct ProcStat {
    pid_t pid = 0;
    char state = '?';
    pid_t parent = 0;
    pid_t group = 0;
};

std::optional<ProcStat> proc_stat(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    // The command name in parentheses may hold anything, parentheses too: the fields start after the last one.
    const auto close = line.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(close + 1));
    ProcStat out;
    out.pid = pid;
    if (!(fields >> out.state >> out.parent >> out.group)) {
        return std::nullopt;
    }
    return out;
}

std::vector<ProcStat> all_processes() {
    std::vector<ProcStat> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (ec == std::errc{} && end == name.data() + name.size()) {
            if (auto stat = proc_stat(pid)) {
                out.push_back(*stat);
            }
        }
    }
    return out;
}

// A zombie has ended, whoever is left to reap it (where the first process reaps no orphans, they stay).
bool ended(const ProcStat& p) { return p.state == 'Z' || p.state == 'X'; }

bool alive(pid_t pid) {
    const auto stat = proc_stat(pid);
    return stat && !ended(*stat);
}

// The processes below `pid`: its children, theirs, and so on.
std::vector<pid_t> descendants(pid_t pid) {
    const auto processes = all_processes();
    std::vector<pid_t> out;
    std::vector<pid_t> parents{pid};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const auto& p : processes) {
            if (p.parent == parent && !ended(p)) {
                out.push_back(p.pid);
                parents.push_back(p.pid);
            }
        }
    }
    return out;
}

// The members of process group `group` that have not ended.
std::vector<pid_t> living_members(pid_t group) {
    std::vector<pid_t> out;
    for (const auto& p : all_processes()) {
        if (p.group == group && !ended(p)) {
            out.push_back(p.pid);
        }
    }
    return out;
}

// Asks `done` every 10 ms until it holds or `limit` has passed; gives its last answer.
template <class F>
bool eventually(F done, std::chrono::milliseconds limit = 5000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) {
            return done();
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The processes of one password command: the command itself first, then those it had started. Whatever is still
// running when the test ends is killed, so that a failing test leaves nothing behind.
struct Processes {
    std::vector<pid_t> pids;

    Processes() = default;
    Processes(const Processes&) = delete;
    Processes& operator=(const Processes&) = delete;
    ~Processes() {
        for (const pid_t pid : pids) {
            if (alive(pid)) {
                ::kill(pid, SIGKILL);
            }
        }
    }

    [[nodiscard]] bool all_ended() const {
        for (const pid_t pid : pids) {
            if (alive(pid)) {
                return false;
            }
        }
        return pids.empty() || living_members(pids.front()).empty();
    }
};

// Spawns `operation` on `io` and runs its handlers one at a time until this process has a child, the password
// command. Until the loop runs again nothing else happens there, so no time-out fires however slowly the command
// gets going. Then waits, with the loop standing, until the command has started `helpers` processes of its own,
// and records them all in `processes`.
template <class T>
void start(asio::io_context& io, asio::awaitable<T> operation, std::optional<T>& result, std::size_t helpers,
           Processes& processes) {
    asio::co_spawn(io, std::move(operation), [&result](std::exception_ptr e, T value) {
        if (e) {
            std::rethrow_exception(e);
        }
        result = std::move(value);
    });
    for (int i = 0; i < 100 && children().empty(); ++i) {
        io.run_one();
    }
    const auto started = children();
    ASSERT_EQ(started.size(), 1U) << "the command has started";
    processes.pids = started;
    std::vector<pid_t> below;
    ASSERT_TRUE(eventually([&] {
        below = descendants(started.front());
        return below.size() >= helpers;
    })) << "the command has started its helpers";
    processes.pids.insert(processes.pids.end(), below.begin(), below.end());
}

// Runs one password command to its end; `helpers` as for `start`.
std::optional<Result> run_watched(std::vector<std::string> command, std::optional<std::chrono::nanoseconds> timeout,
                                  std::size_t helpers, Processes& processes) {
    asio::io_context io;
    std::optional<Result> result;
    start(io, inf::run_password_command(std::move(command), {}, timeout), result, helpers, processes);
    if (processes.pids.empty()) {
        return std::nullopt;
    }
    EXPECT_TRUE(ostrel::test::run_until_idle(io, 20s)) << "the command's wait ends";
    return result;
}

long max_rss_kib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PasswordCommandBounds, OutputCeiling) {
    const std::string fill = fixture("fill.sh");
    const std::string limit = std::to_string(inf::password_output_limit);
    const std::string past = std::to_string(inf::password_output_limit + 1);
    const std::string twice = std::to_string(2 * inf::password_output_limit);
    const auto too_long = [](const std::string& text) {
        return "could not run password command `" + text + "`: output longer than 1 MiB";
    };
    struct Case {
        std::vector<std::string> command;
        std::chrono::nanoseconds timeout;
        std::size_t helpers;  // processes the command starts beside its output
        std::string result;
    };
    const std::vector<Case> cases = {
        {{fill, limit}, 10s, 0, "password pw"},
        {{fill, past}, 10s, 0, too_long(fill + " " + past)},
        // Past the ceiling the command is killed at once, with its sleeper, not at the time-out.
        {{fill, twice, "78"}, 5s, 1, too_long(fill + " " + twice + " 78")},
        // Read on, this would be gigabytes within the time-out.
        {{"yes"}, 2s, 0, too_long("yes")},
    };
    const long rss_before = max_rss_kib();
    for (const auto& c : cases) {
        SCOPED_TRACE(inf::command_text(c.command));
        Processes processes;
        const auto r = run_watched(c.command, c.timeout, c.helpers, processes);
        ASSERT_TRUE(r);
        EXPECT_EQ(message(*r), c.result);
        EXPECT_TRUE(eventually([&] { return processes.all_ended(); })) << "nothing the command started runs on";
    }
    EXPECT_LT(max_rss_kib() - rss_before, 64L * 1024) << "kilobytes the process grew by";
}

TEST(PasswordCommandBounds, TimeOutKillsEverythingTheCommandStarted) {
    const std::vector<std::string> command = {"sh", "-c", "sleep 78; echo pw"};
    Processes processes;
    const auto r = run_watched(command, 300ms, 1, processes);
    ASSERT_TRUE(r);
    EXPECT_EQ(message(*r), "password command `sh -c sleep 78; echo pw` timed out after 300ms");
    EXPECT_TRUE(eventually([&] { return processes.all_ended(); })) << "the sleep does not outlive the command";
}

TEST(PasswordCommandBounds, TimeOutStopsAWriterToStandardError) {
    // The command's standard error is this process's: for this test, a pipe that reaches its end only when every
    // process that holds it has ended.
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(::dup2(fds[1], STDERR_FILENO), STDERR_FILENO);
    ::close(fds[1]);
    const std::string script = fixture("stderr.sh");
    std::optional<Result> r;
    Processes processes;
    r = run_watched({script}, 300ms, 1, processes);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ASSERT_TRUE(r);
    EXPECT_EQ(message(*r), "password command `" + script + "` timed out after 300ms");

    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    bool closed = false;
    char buffer[65536];
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!closed && std::chrono::steady_clock::now() < until) {
        pollfd p{fds[0], POLLIN, 0};
        ::poll(&p, 1, 100);
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        closed = n == 0;
    }
    ::close(fds[0]);  // a writer left over gets a broken pipe
    EXPECT_TRUE(closed) << "no process writes to standard error any more";
    EXPECT_TRUE(eventually([&] { return processes.all_ended(); }));
}

TEST(PasswordCommandBounds, AbandonedWaitKillsEverythingTheCommandStarted) {
    const std::vector<std::string> command = {"sh", "-c", "sleep 78; echo pw"};
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "the awaiting operation is cancelled" : "the loop is destroyed");
        Processes processes;
        {
            asio::io_context io;
            if (cancelled) {
                // No time-out of its own: only the cancellation ends the wait.
                std::optional<std::optional<Result>> result;
                start(io, ostrel::async::with_timeout(inf::run_password_command(command, {}, std::nullopt), 300ms),
                      result, 1, processes);
                ASSERT_TRUE(ostrel::test::run_until_idle(io, 20s)) << "the cancelled wait ends";
                ASSERT_TRUE(result);
                EXPECT_FALSE(*result) << "the limit ended the operation";
            } else {
                std::optional<Result> result;
                start(io, inf::run_password_command(command, {}, std::nullopt), result, 1, processes);
                io.run_for(100ms);
                EXPECT_FALSE(result) << "the command cannot have finished";
            }
        }
        ASSERT_FALSE(processes.pids.empty());
        EXPECT_TRUE(eventually([&] { return processes.all_ended(); })) << "the sleep does not outlive the wait";
        EXPECT_EQ(children(), std::vector<pid_t>{}) << "the command was reaped";
    }
}

// In a process of its own that has `terminal` as its controlling terminal, in the foreground: runs `command` and
// writes to `report` its result's message, then whether this process had the terminal back when the result came
// ("back" or "lost").
[[noreturn]] void prompt_in_session(int terminal, int report, const std::vector<std::string>& command,
                                    std::chrono::nanoseconds timeout) {
    if (::setsid() < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0) {
        std::_Exit(2);
    }
    asio::io_context io;
    std::optional<Result> result;
    bool back = false;
    asio::co_spawn(io, inf::run_password_command(command, {}, timeout), [&](std::exception_ptr e, Result r) {
        // Looked at as the result arrives, not once the loop has reaped a killed child as well.
        back = ::tcgetpgrp(terminal) == ::getpgrp();
        if (!e) {
            result = std::move(r);
        }
    });
    io.run();
    std::string text = result ? message(*result) : "no result";
    text += back ? " back" : " lost";
    std::ignore = ::write(report, text.data(), text.size());
    std::_Exit(0);
}

// Runs `command` in a session of its own on a new terminal on which "typed secret" and a line feed are typed;
// gives what `prompt_in_session` reported, or nothing when that did not end within 10 s.
std::optional<std::string> on_terminal(const std::vector<std::string>& command, std::chrono::nanoseconds timeout) {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty";
        return std::nullopt;
    }
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::close(fds[0]);
        prompt_in_session(slave, fds[1], command, timeout);
    }
    ::close(slave);
    ::close(fds[1]);
    const std::string typed = "typed secret\n";
    EXPECT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

    // The terminal's echo and the prompt are drained so that nothing blocks on them; the report ends at its end.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string report;
    bool done = false;
    char buffer[4096];
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (pid > 0 && !done && std::chrono::steady_clock::now() < until) {
        pollfd p[2] = {{fds[0], POLLIN, 0}, {master, POLLIN, 0}};
        ::poll(p, 2, 100);
        while (::read(master, buffer, sizeof buffer) > 0) {
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            report.append(buffer, static_cast<std::size_t>(n));
        }
        done = n == 0;
    }
    if (pid > 0) {
        if (!done) {
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(fds[0]);
    ::close(master);
    if (!done) {
        return std::nullopt;
    }
    return report;
}

TEST(PasswordCommandBounds, CommandsInTheForegroundOfTheTerminal) {
    // A command that asks on the terminal reads it as a shell's job in the foreground would, though its group is
    // its own; the terminal comes back when it ends, and when it is killed.
    struct Case {
        std::vector<std::string> command;
        std::chrono::nanoseconds timeout;
        std::string report;
    };
    const std::vector<Case> cases = {
        {{"sh", "-c", "printf 'Password: ' >/dev/tty; read -r pw </dev/tty; echo \"$pw\""}, 5s,
         "password typed secret back"},
        {{"sh", "-c", "sleep 78; echo pw"}, 300ms,
         "password command `sh -c sleep 78; echo pw` timed out after 300ms back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(inf::command_text(c.command));
        EXPECT_EQ(on_terminal(c.command, c.timeout), c.report);
    }
}

}  // namespace
