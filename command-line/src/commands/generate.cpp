// The two generator commands: rendering through the cli writers, then writing the files.
#include "trelm_quorvix/commands/generate.hpp"

#include "trelm_quorvix/cli/completion.hpp"
#include "trelm_quorvix/cli/manpage.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace trelm_quorvix::commands {

namespace {

namespace fs = std::filesystem;
using error::IoError;

// Call it right after the failed system call, since a later call can overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

/// An open file that is closed when it goes out of scope; `close` reports the failure of an explicit close.
class File {
public:
    /// Creates `path`, or truncates it when it exists.
    [[nodiscard]] static tl::expected<File, IoError> create(const fs::path& path) {
        // Truncation happens at once, so the old content is gone even if a later write fails. The
        // umask narrows mode 0666, and O_CLOEXEC keeps the descriptor out of programs started by
        // exec.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            return tl::make_unexpected(error::file_error("failed to create file", path, last_error()));
        }
        return File(fd, path);
    }

    // The source is left with -1, so its destructor closes nothing and the descriptor has one
    // owner.
    File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
    File& operator=(File&&) = delete;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        // Still open here when a write failed or close was not called; the result is ignored
        // because a destructor cannot return it.
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    /// Writes all of `text`.
    [[nodiscard]] tl::expected<void, IoError> write_all(std::string_view text) {
        // One write may take just part of the text: if 4 of 10 bytes go out, the next round sends
        // the other 6. Empty text succeeds without a call.
        while (!text.empty()) {
            const ssize_t n = ::write(fd_, text.data(), text.size());
            if (n < 0) {
                // Interrupted before a byte was written, so the same text is tried again.
                if (errno == EINTR) {
                    continue;
                }
                return tl::make_unexpected(error::file_error("failed to write to file", path_, last_error()));
            }
            text.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    }

    /// Closes the file; a failure here can be a delayed write error.
    [[nodiscard]] tl::expected<void, IoError> close() {
        // Cleared before closing, so the destructor does not close the number again, even after a
        // failure. Call this once per file.
        const int fd = std::exchange(fd_, -1);
        // EINTR counts as closed: Linux has released the descriptor by then, and a retry could hit
        // another file that got the same number.
        if (::close(fd) != 0 && errno != EINTR) {
            return tl::make_unexpected(error::file_error("failed to write to file", path_, last_error()));
        }
        return {};
    }

private:
    File(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}

    int fd_;
    fs::path path_;
};

// Closes explicitly to get the error the destructor would drop.
tl::expected<void, IoError> write_whole(File& file, std::string_view text) {
    if (auto written = file.write_all(text); !written) {
        return written;
    }
    return file.close();
}

}  // namespace

// Stops at the first failure and leaves the pages already written. `dir` must exist, as only files
// are created.
error::Result<void> generate_manpage(const cli::CommandDef& root, const fs::path& dir) {
    for (const auto& page : cli::render_manpages(root)) {
        auto file = File::create(dir / page.file_name);
        if (!file) {
            return tl::make_unexpected(error::Error::GenerateManpage{std::move(file.error())});
        }
        if (auto written = write_whole(*file, page.text); !written) {
            return tl::make_unexpected(error::Error::GenerateManpage{std::move(written.error())});
        }
    }
    return {};
}

error::Result<void> generate_shell_completion(cli::Shell shell, const cli::CommandDef& root,
                                              std::string_view program_name, const fs::path& file) {
    // Opened before the script is rendered, so a bad path fails first.
    auto out = File::create(file);
    if (!out) {
        return tl::make_unexpected(error::Error::GenerateShellCompletion{std::move(out.error())});
    }
    const std::string script = cli::render_completion(shell, root, program_name);
    if (auto written = write_whole(*out, script); !written) {
        return tl::make_unexpected(error::Error::GenerateShellCompletion{std::move(written.error())});
    }
    return {};
}

}  // namespace trelm_quorvix::commands
