// Standard output writes: whole texts with a line feed; a closed pipe is an I/O error.
#include "trelm_quorvix/output/out.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <string>

namespace {

// Writes through out_to into a pipe and reads the result back, once with a reader and once
// without. The second test ignores SIGPIPE first, so that the failure arrives as an error value.
TEST(Out, WritesTextAndLineFeed) {
    std::array<int, 2> fds{};
    ASSERT_EQ(::pipe(fds.data()), 0);
    ASSERT_TRUE(trelm_quorvix::output::out_to(fds[1], "nothing found"));
    ::close(fds[1]);
    std::string got(64, '\0');
    // One read suffices: the short text is already in the pipe.
    const ssize_t n = ::read(fds[0], got.data(), got.size());
    ::close(fds[0]);
    ASSERT_GT(n, 0);
    got.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(got, "nothing found\n");
}

TEST(Out, ClosedPipeIsAnIoError) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    // By default the signal would end the test process before out_to could return.
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
    std::array<int, 2> fds{};
    ASSERT_EQ(::pipe(fds.data()), 0);
    ::close(fds[0]);
    const auto result = trelm_quorvix::output::out_to(fds[1], "x");
    ::close(fds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "I/O error: failed to write to stdout: Broken pipe");
}

}  // namespace
