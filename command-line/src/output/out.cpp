// Standard output writes: one lock, one complete text per call, retried on short writes.
#include "trelm_quorvix/output/out.hpp"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace trelm_quorvix::output {
namespace {

std::mutex& stdout_lock() {
    // Built on first use, which C++ makes thread-safe. Calls of out_to share this one mutex,
    // whatever their fd.
    static std::mutex lock;
    return lock;
}

}  // namespace

error::Result<void> out_to(int fd, std::string_view text) {
    // Text and line break are joined before locking, so the lock covers just the writing and one
    // full write emits both.
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    const std::scoped_lock guard(stdout_lock());
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0) {
            // An interrupted call wrote nothing, so the same rest is tried again.
            if (errno == EINTR) {
                continue;
            }
            return tl::unexpected(error::Error(error::Error::Io{
                error::IoError{std::error_code(errno, std::system_category()), "failed to write to stdout"}}));
        }
        // After a short write of 6 out of 10 bytes, the last 4 go out in the next round.
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

error::Result<void> out(std::string_view text) { return out_to(STDOUT_FILENO, text); }

}  // namespace trelm_quorvix::output
