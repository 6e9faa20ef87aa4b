// The error of reading instance files, running password commands and building clients from instance files.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include <fmt/format.h>

#include "ostrel/error.hpp"
#include "ostrel/fs.hpp"
#include "ostrel/message_formatter.hpp"
#include "ostrel/one_of.hpp"
#include "ostrel/utf8.hpp"

namespace ostrel::config::instance_file {

/// Where a TOML reader error lies in the file.
struct TomlPosition {
    std::size_t line = 1;    ///< counted from 1
    std::size_t column = 1;  ///< counted from 1, in characters
    friend bool operator==(const TomlPosition&, const TomlPosition&) = default;
};

/// An error of the TOML reader or of the conversion of its result. Never holds text of the file beyond key names.
struct TomlError {
    std::optional<TomlPosition> position;
    std::string message;
    /// The dotted key path when the error lies inside the value of a key; empty otherwise.
    std::string key;

    /// Lines, each ending in "\n": "TOML parse error at line {}, column {}" when positioned, the message, and
    /// "in `{key}`" when a key is named.
    [[nodiscard]] std::string text() const;
    friend bool operator==(const TomlError&, const TomlError&) = default;
};

/// "60s", "1.5s", "200ms", "12µs", "7ns": the amount in the largest unit not above it, fraction without trailing
/// zeros.
[[nodiscard]] std::string format_duration(std::chrono::nanoseconds duration);

namespace detail {

/// The kinds of `Icinga2InstanceFileError`.
struct InstanceFileErrorKinds {
    /// The instance directory could not be listed.
    struct ReadDir {
        fs::FileError source;
        friend bool operator==(const ReadDir&, const ReadDir&) = default;
    };
    /// An instance file could not be read as UTF-8 text.
    struct ReadFile {
        fs::FileError source;
        friend bool operator==(const ReadFile&, const ReadFile&) = default;
    };
    /// An instance file is not valid TOML or does not fit the format.
    struct Parse {
        std::filesystem::path path;
        TomlError source;
        friend bool operator==(const Parse&, const Parse&) = default;
    };
    /// The password command list is empty.
    struct PasswordCommandEmpty {
        friend bool operator==(const PasswordCommandEmpty&, const PasswordCommandEmpty&) = default;
    };
    /// The password command could not be started, or waiting for it or reading its output failed.
    struct PasswordCommandExec {
        std::string command;
        std::error_code source;
        friend bool operator==(const PasswordCommandExec&, const PasswordCommandExec&) = default;
    };
    /// The password command exited with another code than 0 (`exit_code`) or was ended by a signal (nothing).
    struct PasswordCommandFailed {
        std::string command;
        std::optional<std::int32_t> exit_code;
        friend bool operator==(const PasswordCommandFailed&, const PasswordCommandFailed&) = default;
    };
    /// The password command overran its time-out and was killed.
    struct PasswordCommandTimeout {
        std::string command;
        std::chrono::nanoseconds timeout{};
        friend bool operator==(const PasswordCommandTimeout&, const PasswordCommandTimeout&) = default;
    };
    /// The password command's output is not valid UTF-8.
    struct PasswordCommandOutput {
        std::string command;
        utf8::Utf8Error source;
        friend bool operator==(const PasswordCommandOutput&, const PasswordCommandOutput&) = default;
    };
    /// The first line of the password command's output is empty after trimming.
    struct PasswordCommandNoPassword {
        std::string command;
        friend bool operator==(const PasswordCommandNoPassword&, const PasswordCommandNoPassword&) = default;
    };
    /// The client certificate or key file could not be read.
    struct ReadClientCertificate {
        fs::FileError source;
        friend bool operator==(const ReadClientCertificate&, const ReadClientCertificate&) = default;
    };
    /// Building the client failed; shown as the wrapped error's own message.
    struct Client {
        error::Error source;
        friend bool operator==(const Client&, const Client&) = default;
    };

    /// The kinds in declaration order; `kind()` is the index of the held alternative.
    enum class Kind {
        ReadDir,
        ReadFile,
        Parse,
        PasswordCommandEmpty,
        PasswordCommandExec,
        PasswordCommandFailed,
        PasswordCommandTimeout,
        PasswordCommandOutput,
        PasswordCommandNoPassword,
        ReadClientCertificate,
        Client,
    };

    using Variant = std::variant<ReadDir, ReadFile, Parse, PasswordCommandEmpty, PasswordCommandExec,
                                 PasswordCommandFailed, PasswordCommandTimeout, PasswordCommandOutput,
                                 PasswordCommandNoPassword, ReadClientCertificate, Client>;
};

}  // namespace detail

/// One failure of the instance file module; each kind has one fixed message.
class Icinga2InstanceFileError : public OneOf<detail::InstanceFileErrorKinds> {
public:
    using OneOf::OneOf;

    /// The display text.
    [[nodiscard]] std::string message() const;
};

}  // namespace ostrel::config::instance_file

template <>
struct fmt::formatter<ostrel::config::instance_file::Icinga2InstanceFileError> : ostrel::MessageFormatter {};
