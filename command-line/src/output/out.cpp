// Standard output writes: one lock, one complete text per call, retried on short writes.
#include "trelm_quorvix/output/out.hpp"

#include <sys/uio.h>
#include <unistd.h>

#include <array>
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
    // The text and its line end go out in one gather write, so a large text is never copied to add the newline.
    std::array<iovec, 2> parts{iovec{const_cast<char*>(text.data()), text.size()},
                               iovec{const_cast<char*>("\n"), 1}};
    std::size_t first = 0;
    const std::scoped_lock guard(stdout_lock());
    while (first < parts.size()) {
        const ssize_t n = ::writev(fd, parts.data() + first, static_cast<int>(parts.size() - first));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return tl::unexpected(error::Error(error::Error::Io{
                error::IoError{std::error_code(errno, std::system_category()), "failed to write to stdout"}}));
        }
        auto written = static_cast<std::size_t>(n);
        while (first < parts.size() && written >= parts[first].iov_len) {
            written -= parts[first].iov_len;
            ++first;
        }
        if (first < parts.size()) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + written;
            parts[first].iov_len -= written;
        }
    }
    return {};
}

error::Result<void> out(std::string_view text) { return out_to(STDOUT_FILENO, text); }

}  // namespace trelm_quorvix::output
