// Reading whole files with errors that name the operation and the path.
#include "ostrel/fs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ostrel::fs {
namespace {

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

/// Reads `fd` to its end and closes it.
tl::expected<std::string, FileError> read_to_end(int fd, const std::filesystem::path& path) {
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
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
    }
    ::close(fd);
    return out;
}

}  // namespace

std::string FileError::message() const {
    return fmt::format("{} `{}`: {}", operation_text(operation), path.string(), code.message());
}

tl::expected<std::string, FileError> read_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return tl::unexpected(FileError{Operation::OpenFile, path, std::error_code(errno, std::generic_category())});
    }
    return read_to_end(fd, path);
}

tl::expected<std::string, FileError> read_regular_file(const std::filesystem::path& path) {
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
    }
    if (refused) {
        ::close(fd);
        return tl::unexpected(FileError{Operation::ReadFromFile, path, refused});
    }
    return read_to_end(fd, path);
}

}  // namespace ostrel::fs
