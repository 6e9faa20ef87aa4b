// A forked child with a deadline: its text comes back through a pipe, its end through waitpid.
#include "support/in_child.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>

namespace ostrel::test {
namespace {

// Runs a body in a forked child and turns whatever becomes of it into one string. The child sends
// its text through a pipe and exits; the parent collects it under a deadline, kills the child if
// time runs out, then reaps it and picks the result.
void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string in_child(const std::function<std::string()>& body, std::chrono::milliseconds deadline) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        return "<pipe failed>";
    }
    // Empties the stdio buffers first, so the child does not inherit pending output that a flush
    // in the body would print a second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return "<fork failed>";
    }
    if (pid == 0) {
        ::close(pipe_fds[0]);
        std::string text;
        try {
            text = body();
        } catch (const std::exception& e) {
            text = std::string("<exception: ") + e.what() + ">";
        } catch (...) {
            text = "<exception>";
        }
        // _exit then skips the exit handlers and static destructors copied from the parent.
        write_all(pipe_fds[1], text);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string text;
    bool overran = false;
    const auto until = std::chrono::steady_clock::now() + deadline;
    // Reads before waiting, since a child whose text exceeds the pipe's capacity blocks until
    // someone drains it. The remaining time is recomputed each round: with 5000 ms, text arriving
    // after 1200 ms leaves 3800 ms for the next poll.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            overran = true;
            break;
        }
        pollfd watch{pipe_fds[0], POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            // Zero from poll means time ran out; a negative value is a poll failure, which ends
            // reading without marking an overrun.
            overran = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    if (overran) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (overran) {
        return "<still running after " + std::to_string(deadline.count()) + " ms>";
    }
    // A crash also ends the pipe, so it shows up here, and any partial text is dropped.
    if (WIFSIGNALED(status)) {
        return "<ended by signal " + std::to_string(WTERMSIG(status)) + ">";
    }
    return text;
}

}  // namespace ostrel::test
