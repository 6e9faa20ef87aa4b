// The fatal path for broken internal invariants: one process-wide handler reports the failure and
// ends the process with status 101; it never returns.
#pragma once

#include <source_location>
#include <string_view>

namespace ostrel::fatal {

/// The exit status of a process that ends on a fatal internal error.
inline constexpr int exit_status = 101;

/// Reports a fatal error with its text and source location, then ends the process. Must not return.
using Handler = void (*)(std::string_view message, const std::source_location& location) noexcept;

/// Replaces the process-wide handler; nullptr restores the default report on standard error.
void set_handler(Handler handler) noexcept;

/// Ends the process through the installed handler: the report names `message` and `location`, and the
/// exit status is 101.
[[noreturn]] void invariant_failed(std::string_view message,
                                   const std::source_location& location = std::source_location::current()) noexcept;

/// The default report: "thread '<name>' panicked at '<message>': <file>:<line>" on standard error (the
/// line left out when it is 0), then exit status 101.
[[noreturn]] void report_to_stderr(std::string_view message, std::string_view file, unsigned line) noexcept;

/// Names the calling thread in fatal reports (default "<unnamed>").
void set_thread_name(std::string_view name) noexcept;

/// The calling thread's name in fatal reports.
[[nodiscard]] std::string_view thread_name() noexcept;

}  // namespace ostrel::fatal

/// Checks an internal invariant; when it does not hold, the process ends on the fatal path (status 101).
#define OSTREL_ASSERT(condition, message)                                      \
    do {                                                                       \
        if (!(condition)) [[unlikely]] {                                       \
            ::ostrel::fatal::invariant_failed(message);                        \
        }                                                                      \
    } while (false)
