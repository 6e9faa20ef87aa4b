// The fatal path of the program: broken invariants and std::terminate end the process with status 101,
// reported on standard error until the logging set-up exists and as one error record after that.
#pragma once

#include "ostrel/fatal.hpp"

#include <string>
#include <string_view>

namespace trelm_quorvix::fatal {

/// The target of the fatal error record.
inline constexpr std::string_view record_target = "panic";

/// Installs the report on standard error for std::terminate and broken invariants (status 101 instead
/// of an abort). Called first thing at process start.
void install_early_handler() noexcept;

/// Installs the hook that turns std::terminate and broken invariants into one error-level record with
/// the target "panic" and a backtrace, then ends the process with status 101. Called once the log
/// destinations are installed.
void install_hook() noexcept;

/// The message of the fatal record: "thread '<name>' panicked at '<text>': <file>:<line>" (the line left
/// out when it is 0), a newline and the backtrace.
[[nodiscard]] std::string record_message(std::string_view thread, std::string_view text, std::string_view file,
                                         unsigned line, std::string_view backtrace);

}  // namespace trelm_quorvix::fatal

/// Checks an internal invariant; when it does not hold, the process ends on the fatal path (status 101).
#define QUORVIX_ASSERT(condition, message) OSTREL_ASSERT(condition, message)
