// The fatal path for broken internal invariants: one process-wide handler reports the failure and
// ends the process with status 101; it never returns.
#pragma once

#include <string_view>

namespace ostrel::fatal {

/// The exit status of a process that ends on a fatal internal error.
inline constexpr int exit_status = 101;

/// Where a fatal error was raised. Built on the compiler's builtins rather than std::source_location, which
/// clang 14 with libstdc++ 12 (the fuzzing build) does not provide.
class SourceLocation {
public:
    [[nodiscard]] static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                                          unsigned line = __builtin_LINE()) noexcept {
        SourceLocation location;
        location.file_ = file;
        location.line_ = line;
        return location;
    }
    [[nodiscard]] constexpr const char* file_name() const noexcept { return file_; }
    [[nodiscard]] constexpr unsigned line() const noexcept { return line_; }

private:
    const char* file_ = "";
    unsigned line_ = 0;
};

/// Reports a fatal error with its text and source location, then ends the process. Must not return.
using Handler = void (*)(std::string_view message, const SourceLocation& location) noexcept;

/// Replaces the process-wide handler; nullptr restores the default report on standard error.
void set_handler(Handler handler) noexcept;

/// Ends the process through the installed handler: the report names `message` and `location`, and the
/// exit status is 101.
[[noreturn]] void invariant_failed(std::string_view message,
                                   const SourceLocation& location = SourceLocation::current()) noexcept;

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
