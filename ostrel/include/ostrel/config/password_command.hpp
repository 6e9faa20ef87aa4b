// Password commands: running the program of an instance file as a child process and reading its password.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "ostrel/config/instance_file_error.hpp"

namespace ostrel::config::instance_file {

/// The most standard output a password command may write: a password is one line, so this is generous. Past it
/// the command is killed and fails with PasswordCommandExec.
inline constexpr std::size_t password_output_limit = std::size_t{1} << 20U;

/// A password command that has ended: how, and the bytes it wrote to its standard output.
struct FinishedChild {
    /// The exit code, or nothing when a signal ended it.
    std::optional<int> exit_code;
    std::string output;
};

/// The program and its arguments joined by single spaces, for messages.
[[nodiscard]] std::string command_text(const std::vector<std::string>& command);

/// The trimmed first line of a successful child's output; fails with PasswordCommandFailed, PasswordCommandOutput
/// or PasswordCommandNoPassword.
[[nodiscard]] tl::expected<std::string, Icinga2InstanceFileError> password_from_output(const std::string& command,
                                                                                       const FinishedChild& child);

/// Runs `command` (program looked up in PATH when it has no slash, then its arguments, no shell) with the process
/// environment plus `env`, standard input from /dev/null, standard error inherited and standard output read to
/// its end, and returns the password it printed. The child leads a process group of its own; when it overruns the
/// time-out, or its output `password_output_limit`, that whole group is killed. Fails with PasswordCommandEmpty,
/// PasswordCommandExec (also for too much output), PasswordCommandTimeout or a `password_from_output` error. An
/// abandoned wait kills the group as well; a child is always reaped. Takes its arguments by value: the operation
/// may outlive the caller's temporaries.
[[nodiscard]] boost::asio::awaitable<tl::expected<std::string, Icinga2InstanceFileError>> run_password_command(
    std::vector<std::string> command, std::map<std::string, std::string> env,
    std::optional<std::chrono::nanoseconds> timeout);

}  // namespace ostrel::config::instance_file
