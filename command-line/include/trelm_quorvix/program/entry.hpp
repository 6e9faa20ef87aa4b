// The process entry of quorvix: the runtime, the one top-level operation and the exit status.
#pragma once

#include "trelm_quorvix/error.hpp"
#include "trelm_quorvix/logging/setup.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::program {

/// The target of the entry's own records.
inline constexpr std::string_view target = "quorvix";

/// Builds the event loop with its I/O and timer parts. When that fails, the process ends with status
/// 101 and a report on standard error containing "Failed building the Runtime" and the cause.
[[nodiscard]] std::unique_ptr<boost::asio::io_context> build_runtime();

/// Runs inside the info-level span "do_stuff": parses the command line, logs the parsed options at debug
/// level and runs the command. Help, version and usage errors end the process in the parser.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> do_stuff(std::vector<std::string> args,
                                                                   logging::EnvLookup env);

/// The top-level operation: parses the three log filters, installs the log destinations and the
/// fatal-error hook, runs `do_stuff` and turns its result into the exit status. Only a malformed log
/// filter leaves it as an error; a failing command ends the process here with its exit status.
[[nodiscard]] boost::asio::awaitable<error::Result<void>> main(std::vector<std::string> args,
                                                               logging::EnvLookup env);

/// The whole process: ignores SIGPIPE, installs the early fatal report, builds the runtime, drives the
/// top-level operation on this thread and returns the exit status (0, or 1 with "Error: " and the debug
/// form of the error on standard error).
[[nodiscard]] int run(int argc, char** argv);

/// Flushes standard output and standard error and ends the process at once with `status`, without
/// shutting the runtime down.
[[noreturn]] void exit_now(int status) noexcept;

}  // namespace trelm_quorvix::program
