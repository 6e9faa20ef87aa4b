// File-system failures that name the operation and the path, and reading a whole file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <tl/expected.hpp>

#include "ostrel/message_formatter.hpp"

namespace ostrel::fs {

/// The file-system operation that failed.
enum class Operation { OpenFile, ReadDirectory, ReadFromFile, CreateFile, WriteToFile, CreateDirectory };

/// A failed file-system operation; displayed as "failed to open file `{path}`: {system text}".
struct FileError {
    Operation operation = Operation::OpenFile;
    std::filesystem::path path;
    std::error_code code;

    /// The display text: operation, path in backquotes, ": " and the system's error text.
    [[nodiscard]] std::string message() const;
    friend bool operator==(const FileError&, const FileError&) = default;
};

/// Reads the whole file as bytes when it is a regular file (symbolic links followed) of at most `max_bytes` bytes
/// (1 up to INT_MAX). It is opened without blocking, so a FIFO or a device fails at once with ReadFromFile ("not a
/// regular file", a directory "Is a directory") instead of waiting for a writer or reading without end. A larger
/// file fails with ReadFromFile ("larger than {max_bytes} bytes") after at most one byte past the ceiling has been
/// read, also when it grows while it is read; other failures as OpenFile or ReadFromFile with the system's error.
[[nodiscard]] tl::expected<std::string, FileError> read_regular_file(const std::filesystem::path& path,
                                                                   std::size_t max_bytes);

}  // namespace ostrel::fs

template <>
struct fmt::formatter<ostrel::fs::FileError> : ostrel::MessageFormatter {};
