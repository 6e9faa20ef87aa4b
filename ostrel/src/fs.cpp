// Reading whole files with errors that name the operation and the path.
#include "ostrel/fs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

namespace ostrel::fs {
namespace {

// Reads a whole file into a string through POSIX calls and returns failures as values that hold
// the operation, the path and the system error code. read_file builds a FileError at the step that
// failed, and message() later turns it into one line with the words from operation_text.
std::string_view operation_text(Operation op) {
    switch (op) {
        case Operation::OpenFile:
            return "failed to open file";
        case Operation::ReadDirectory:
            return "failed to read directory";
        case Operation::ReadFromFile:
            return "failed to read from file";
        case Operation::CreateFile:
            return "failed to create file";
        case Operation::WriteToFile:
            return "failed to write to file";
        case Operation::CreateDirectory:
            return "failed to create directory";
    }
    return "failed file operation";
}

// The reason a FIFO, socket or device is not read as a file; the system has no error number for it.
class NotRegularCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "file type"; }
    [[nodiscard]] std::string message(int /*condition*/) const override { return "not a regular file"; }
};

const std::error_category& not_regular_category() noexcept {
    static const NotRegularCategory category;
    return category;
}

// The reason a file past its reader's ceiling is refused; the value of the error is the ceiling in bytes.
class TooLargeCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "file size"; }
    [[nodiscard]] std::string message(int ceiling) const override {
        return fmt::format("larger than {} bytes", ceiling);
    }
};

const std::error_category& too_large_category() noexcept {
    static const TooLargeCategory category;
    return category;
}

/// Reads `fd` to its end and closes it. More than `max_bytes` bytes fail as soon as the first byte past them has
/// been read: the rest of the file is never read, however long it is or grows.
tl::expected<std::string, FileError> read_to_end(int fd, const std::filesystem::path& path, std::size_t max_bytes,
                                                 std::size_t expected_size) {
    std::string out;
    out.reserve(expected_size);
    char buffer[65536];
    for (;;) {
        const std::size_t room = max_bytes - out.size();
        const std::size_t want = room >= sizeof buffer ? sizeof buffer : room + 1;
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            ::close(fd);
            return tl::unexpected(FileError{Operation::ReadFromFile, path, std::error_code(err, std::generic_category())});
        }
        if (n == 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > max_bytes) {
            ::close(fd);
            return tl::unexpected(FileError{Operation::ReadFromFile, path,
                                            std::error_code(static_cast<int>(max_bytes), too_large_category())});
        }
    }
    ::close(fd);
    return out;
}

}  // namespace

std::string FileError::message() const {
    return fmt::format("{} `{}`: {}", operation_text(operation), path.string(), code.message());
}

tl::expected<std::string, FileError> read_regular_file(const std::filesystem::path& path,
                                                       std::size_t max_bytes) {
    // The ceiling is shown through the error value, an int; 0 would be no error at all.
    max_bytes = std::clamp<std::size_t>(max_bytes, 1, std::numeric_limits<int>::max());
    // Opening a FIFO without O_NONBLOCK waits for a writer; O_NOCTTY keeps a terminal from becoming ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return tl::unexpected(FileError{Operation::OpenFile, path, std::error_code(errno, std::generic_category())});
    }
    struct stat info {};
    std::error_code refused;
    if (::fstat(fd, &info) != 0) {
        refused = std::error_code(errno, std::generic_category());
    } else if (S_ISDIR(info.st_mode)) {
        refused = std::error_code(EISDIR, std::generic_category());
    } else if (!S_ISREG(info.st_mode)) {
        refused = std::error_code(1, not_regular_category());
    } else if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        refused = std::error_code(static_cast<int>(max_bytes), too_large_category());
    }
    if (refused) {
        ::close(fd);
        return tl::unexpected(FileError{Operation::ReadFromFile, path, refused});
    }
    // The size is only a hint: the file may grow or shrink while it is read, and some files report none.
    return read_to_end(fd, path, max_bytes, static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0));
}

}  // namespace ostrel::fs
