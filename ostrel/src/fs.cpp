// Reading whole files with errors that name the operation and the path.
#include "ostrel/fs.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

std::string FileError::message() const {
    return fmt::format("{} `{}`: {}", operation_text(operation), path.string(), code.message());
}

tl::expected<std::string, FileError> read_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return tl::unexpected(FileError{Operation::OpenFile, path, std::error_code(errno, std::generic_category())});
    }
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before it delivered data, so the same read is tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            // close may overwrite errno, so the read error is saved before the descriptor is
            // released.
            const int err = errno;
            ::close(fd);
            return tl::unexpected(FileError{Operation::ReadFromFile, path, std::error_code(err, std::generic_category())});
        }
        // Zero means end of file. A short read is not the end, so the loop appends what came and
        // asks again.
        if (n == 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace ostrel::fs
