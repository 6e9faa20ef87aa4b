// Password commands as child processes on the event loop: posix_spawnp into a process group of its own, a pidfd for
// the exit, a pipe for the output.

#include "ostrel/config/password_command.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
// glibc 2.36's <sys/pidfd.h> lacks the C linkage block.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <tuple>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "ostrel/utf8.hpp"
#include "ostrel/utf8_text.hpp"

// child_environment reads this array directly, so another thread must not change the environment
// while a command is being started.
extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it nowhere else

namespace ostrel::config::instance_file {
namespace {

namespace asio = boost::asio;
using Result = tl::expected<std::string, Icinga2InstanceFileError>;
// Completion errors arrive as values in a tuple instead of exceptions. The coroutines below
// therefore finish normally on an error and do not make `&&` cancel the other side.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

std::error_code errno_code(int err) { return {err, std::system_category()}; }

// The reason a command that prints more than a password may is stopped; the system has no error number for it.
class OutputLimitCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "password output"; }
    [[nodiscard]] std::string message(int /*condition*/) const override { return "output longer than 1 MiB"; }
};
static_assert(password_output_limit == std::size_t{1} << 20U, "the message names the limit");

std::error_code output_too_long() noexcept {
    static const OutputLimitCategory category;
    return {1, category};
}

// Sole owner of a descriptor, where -1 stands for none. It closes what it still holds on
// destruction, which covers each error path in spawn().
class Fd {
public:
    explicit Fd(int fd = -1) noexcept : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&&) = delete;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const noexcept { return fd_; }
    // Gives up ownership without closing; the caller must close the descriptor or hand it to
    // another owner.
    int release() noexcept { return std::exchange(fd_, -1); }
    void reset(int fd) noexcept {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

// A started child that has not been reaped yet, leader of a process group of its own that holds whatever it
// starts. Dropping it kills the group and reaps the child, so no wait that is abandoned (an error, a cancelled
// operation, a destroyed loop) leaves a process running or a zombie behind. When the child's group was given the
// terminal, it comes back to this process's group once the child ends or is killed.
class ChildGuard {
public:
    ChildGuard(pid_t pid, Fd terminal) noexcept : pid_(pid), terminal_(std::move(terminal)) {}
    ChildGuard(ChildGuard&& other) noexcept
        : pid_(std::exchange(other.pid_, -1)), terminal_(std::move(other.terminal_)) {}
    ChildGuard& operator=(ChildGuard&&) = delete;
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    ~ChildGuard() {
        if (pid_ > 0) {
            kill_all();
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    // Gives -1 once the child was reaped or the guard was moved from.
    [[nodiscard]] pid_t pid() const noexcept { return pid_; }

    /// Kills the child and everything in its process group. Only before the reaping: until then no other process
    /// can take the child's id, nor the group's, which is the same.
    void kill_all() const noexcept {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            ::kill(pid_, SIGKILL);  // in case it has moved to another group
            take_back_terminal();
        }
    }

    /// Reaps the child after it has ended; fills the wait status.
    [[nodiscard]] std::error_code reap(int& status) noexcept {
        take_back_terminal();
        for (;;) {
            if (::waitpid(pid_, &status, 0) >= 0) {
                pid_ = -1;
                return {};
            }
            if (errno != EINTR) {
                const int err = errno;
                pid_ = -1;  // nothing left to reap
                return errno_code(err);
            }
        }
    }

private:
    // Only while the child's group has the terminal: a group of the same session may have taken it since.
    void take_back_terminal() const noexcept {
        if (terminal_.get() < 0 || pid_ <= 0 || ::tcgetpgrp(terminal_.get()) != pid_) {
            return;
        }
        // This process is in the background now: without SIGTTOU blocked, tcsetpgrp would stop it.
        sigset_t ttou;
        sigset_t old;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        ::pthread_sigmask(SIG_BLOCK, &ttou, &old);
        ::tcsetpgrp(terminal_.get(), ::getpgrp());
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }

    pid_t pid_;
    Fd terminal_;
};

// Ties init to destroy so that the early returns in spawn() release the actions. Copying is
// disabled because two owners would destroy the same state twice.
class FileActions {
public:
    FileActions() noexcept { ::posix_spawn_file_actions_init(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() noexcept { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

// The same pairing for the spawn attributes, which must stay alive until posix_spawnp has
// returned.
class SpawnAttributes {
public:
    SpawnAttributes() noexcept { ::posix_spawnattr_init(&attr_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }
    posix_spawnattr_t* get() noexcept { return &attr_; }

private:
    posix_spawnattr_t attr_{};
};

// Moves a descriptor above the standard ones so that the child's redirections cannot clobber it.
std::error_code lift(Fd& fd) {
    // pipe2 can return 0, 1 or 2 if this process runs with a standard stream closed. A write end
    // on 0, for example, would be replaced by /dev/null in the child before it could be copied to
    // standard output.
    if (fd.get() > 2) {
        return {};
    }
    // Takes the lowest free descriptor from 3 up and keeps it close-on-exec, which a plain
    // duplicate would lose.
    const int lifted = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (lifted < 0) {
        return errno_code(errno);
    }
    fd.reset(lifted);
    return {};
}

// The process environment with `extra` added in name order, each replacing a variable of the same name.
std::vector<std::string> child_environment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> out;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view var(*entry);
        // An entry without '=' counts as a name as a whole, since substr accepts npos as its
        // length.
        const std::string_view name = var.substr(0, var.find('='));
        // The inherited entry is skipped instead of being followed by a second one, because with
        // duplicates it would be unclear which value the child sees. With LANG=C inherited and
        // LANG=de in `extra`, only LANG=de remains.
        if (extra.find(std::string(name)) == extra.end()) {
            out.emplace_back(var);
        }
    }
    for (const auto& [name, value] : extra) {
        out.push_back(name + "=" + value);
    }
    return out;
}

// The result points into `strings`, which must outlive it and stay unmodified. The closing null
// pointer marks the end of the array for posix_spawnp.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (auto& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

struct Spawned {
    pid_t pid = -1;
    Fd output;
    /// The controlling terminal when the child's group was given it; else closed.
    Fd terminal;
};

// The controlling terminal when this process's group has it in the foreground; else closed.
Fd foreground_terminal() {
    Fd terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (terminal.get() >= 0 && ::tcgetpgrp(terminal.get()) != ::getpgrp()) {
        terminal.reset(-1);
    }
    return terminal;
}

tl::expected<Spawned, std::error_code> spawn(const std::vector<std::string>& command,
                                             const std::map<std::string, std::string>& extra_env) {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return tl::unexpected(errno_code(errno));
    }
    Fd read_end(fds[0]);
    Fd write_end(fds[1]);
    if (auto ec = lift(read_end)) {
        return tl::unexpected(ec);
    }
    if (auto ec = lift(write_end)) {
        return tl::unexpected(ec);
    }
    // A command that asks on the terminal must be able to read it, as a shell's job in the foreground can; in a
    // group of its own it could not unless that group has the terminal.
    Fd terminal = foreground_terminal();
    if (terminal.get() >= 0) {
        if (auto ec = lift(terminal)) {
            return tl::unexpected(ec);
        }
    }

    FileActions actions;
    SpawnAttributes attr;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    int rc = ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (rc == 0) {
        rc = ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDOUT_FILENO);
    }
    if (rc == 0 && terminal.get() >= 0) {
        // Done in the child after it has joined its group, with its signals still blocked.
        rc = ::posix_spawn_file_actions_addtcsetpgrp_np(actions.get(), terminal.get());
    }
    if (rc == 0) {
        // Pooled TLS sockets, other children's pipes and the like stay in this process.
        rc = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
    }
    if (rc == 0) {
        // Signal dispositions that this process changed (a broken pipe is ignored here) are not the child's. A
        // process group of its own lets one signal end whatever the command starts, a shell's children too.
        rc = ::posix_spawnattr_setflags(attr.get(),
                                        POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    if (rc == 0) {
        rc = ::posix_spawnattr_setpgroup(attr.get(), 0);
    }
    if (rc == 0) {
        rc = ::posix_spawnattr_setsigmask(attr.get(), &none);
    }
    if (rc == 0) {
        rc = ::posix_spawnattr_setsigdefault(attr.get(), &all);
    }
    if (rc != 0) {
        return tl::unexpected(errno_code(rc));
    }

    std::vector<std::string> args(command.begin(), command.end());
    std::vector<std::string> env = child_environment(extra_env);
    auto argv = pointers(args);
    auto envp = pointers(env);
    pid_t pid = -1;
    rc = ::posix_spawnp(&pid, argv[0], actions.get(), attr.get(), argv.data(), envp.data());
    if (rc != 0) {
        return tl::unexpected(errno_code(rc));
    }
    return Spawned{pid, std::move(read_end), std::move(terminal)};
}

// Reads the output to its end. Past the limit it kills the child's group, so that the wait for its exit ends too,
// and sets `overrun`.
asio::awaitable<void> read_all(asio::posix::stream_descriptor& pipe, const ChildGuard& child, std::string& output,
                               std::error_code& error, bool& overrun) {
    char buffer[4096];
    for (;;) {
        auto [ec, n] = co_await pipe.async_read_some(asio::buffer(buffer), use_tuple);
        output.append(buffer, n);
        if (output.size() > password_output_limit) {
            overrun = true;
            child.kill_all();
            co_return;
        }
        if (ec == asio::error::eof) {
            co_return;
        }
        if (ec) {
            error = ec;
            co_return;
        }
    }
}

// Waits until the child has ended; it stays unreaped, so its group can still be killed.
asio::awaitable<void> wait_exit(asio::posix::stream_descriptor& pidfd, std::error_code& error) {
    auto [ec] = co_await pidfd.async_wait(asio::posix::descriptor_base::wait_read, use_tuple);
    if (ec) {
        error = ec;
    }
}

// Reaps a killed child once it is gone, without holding up the caller.
asio::awaitable<void> reap_later(asio::posix::stream_descriptor pidfd, ChildGuard child) {
    co_await pidfd.async_wait(asio::posix::descriptor_base::wait_read, use_tuple);
    int status = 0;
    std::ignore = child.reap(status);
}

}  // namespace

// Joins the parts with single blanks and no quoting, so {"show", "db one"} becomes "show db one".
// The result serves messages only; the child is started from the separate parts.
std::string command_text(const std::vector<std::string>& command) {
    std::string out;
    for (const auto& part : command) {
        if (!out.empty()) {
            out += ' ';
        }
        out += part;
    }
    return out;
}

tl::expected<std::string, Icinga2InstanceFileError> password_from_output(const std::string& command,
                                                                         const FinishedChild& child) {
    // Comes before any look at the output, so text printed by a failing command is never taken as
    // the password. An absent exit code also differs from 0 and is reported as a failure.
    if (child.exit_code != 0) {
        return tl::unexpected(Icinga2InstanceFileError::PasswordCommandFailed{command, child.exit_code});
    }
    // Checks the whole output, so invalid bytes after the first line are an error too.
    if (auto bad = utf8::validate(child.output)) {
        return tl::unexpected(Icinga2InstanceFileError::PasswordCommandOutput{command, *bad});
    }
    std::string_view line(child.output);
    // Only the first line counts: "abc\r\nnote\n" is cut to "abc\r" and then to "abc". Output
    // without a line feed is used whole.
    if (const auto lf = line.find('\n'); lf != std::string_view::npos) {
        line = line.substr(0, lf);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
    }
    const std::string_view password = utf8::trim(line);
    // An empty first line ends here even if later lines hold text.
    if (password.empty()) {
        return tl::unexpected(Icinga2InstanceFileError::PasswordCommandNoPassword{command});
    }
    return std::string(password);
}

asio::awaitable<tl::expected<std::string, Icinga2InstanceFileError>> run_password_command(
    std::vector<std::string> command, std::map<std::string, std::string> env,
    std::optional<std::chrono::nanoseconds> timeout) {
    using namespace asio::experimental::awaitable_operators;
    if (command.empty()) {
        co_return tl::unexpected(Icinga2InstanceFileError::PasswordCommandEmpty{});
    }
    const std::string text = command_text(command);
    const auto exec_error = [&](std::error_code ec) -> Result {
        return tl::unexpected(Icinga2InstanceFileError::PasswordCommandExec{text, ec});
    };

    const auto executor = co_await asio::this_coro::executor;
    auto spawned = spawn(command, env);
    if (!spawned) {
        co_return exec_error(spawned.error());
    }
    ChildGuard child(spawned->pid, std::move(spawned->terminal));
    asio::steady_timer timer(executor);
    if (timeout) {
        timer.expires_after(*timeout);
    }
    Fd pidfd(::pidfd_open(child.pid(), 0));
    if (pidfd.get() < 0) {
        co_return exec_error(errno_code(errno));
    }
    asio::posix::stream_descriptor exit_watch(executor, pidfd.release());
    asio::posix::stream_descriptor output_pipe(executor, spawned->output.release());

    std::string output;
    std::error_code read_error;
    std::error_code wait_error;
    bool overrun = false;
    if (timeout) {
        auto winner = co_await ((read_all(output_pipe, child, output, read_error, overrun) &&
                                 wait_exit(exit_watch, wait_error)) ||
                                timer.async_wait(use_tuple));
        if (winner.index() == 1) {
            const auto [timer_error] = std::get<1>(winner);
            if (timer_error) {
                co_return exec_error(timer_error);
            }
            child.kill_all();
            asio::co_spawn(executor, reap_later(std::move(exit_watch), std::move(child)), asio::detached);
            co_return tl::unexpected(Icinga2InstanceFileError::PasswordCommandTimeout{text, *timeout});
        }
    } else {
        co_await (read_all(output_pipe, child, output, read_error, overrun) && wait_exit(exit_watch, wait_error));
    }
    if (overrun) {
        co_return exec_error(output_too_long());
    }
    if (read_error) {
        co_return exec_error(read_error);
    }
    if (wait_error) {
        co_return exec_error(wait_error);
    }
    // The child has ended: reaping it does not wait.
    int status = 0;
    if (auto ec = child.reap(status)) {
        co_return exec_error(ec);
    }
    FinishedChild finished;
    if (WIFEXITED(status)) {
        finished.exit_code = WEXITSTATUS(status);
    }
    finished.output = std::move(output);
    co_return password_from_output(text, finished);
}

}  // namespace ostrel::config::instance_file
