// The fatal path: the early report on standard error and the hook that logs fatal errors.
#define BOOST_STACKTRACE_LINK
#define BOOST_STACKTRACE_USE_BACKTRACE
#include "trelm_quorvix/fatal.hpp"

#include "ostrel/log.hpp"

#include <boost/stacktrace.hpp>
#include <fmt/format.h>

#include <unistd.h>

#include <atomic>
#include <exception>
#include <string>

namespace trelm_quorvix::fatal {
namespace {

constexpr std::string_view no_text = "fatal error without a message";
constexpr std::string_view no_exception = "std::terminate called without an active exception";

std::atomic<bool> hook_running{false};
thread_local bool in_hook = false;

// The text of the exception being handled, if any.
std::string terminate_text() {
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        return std::string(no_exception);
    }
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        const std::string_view what = e.what();
        return what.empty() ? std::string(no_text) : fmt::format("uncaught exception: {}", what);
    } catch (...) {
        return std::string(no_text);
    }
}

[[noreturn]] void early_terminate() noexcept {
    std::string text;
    try {
        text = terminate_text();
    } catch (...) {
        text = no_text;
    }
    ostrel::fatal::report_to_stderr(text, "<unknown>", 0);
}

// Emits the fatal record and ends the process. A fatal error inside the hook itself, or a second one on
// another thread while the first is being logged, must not recurse or cut the first record short.
[[noreturn, gnu::noinline]] void log_and_exit(std::string_view text, std::string_view file, unsigned line) noexcept {
    if (in_hook) {
        constexpr std::string_view nested = "fatal error while logging a fatal error\n";
        static_cast<void>(::write(STDERR_FILENO, nested.data(), nested.size()));
        ::_exit(ostrel::fatal::exit_status);
    }
    in_hook = true;
    if (hook_running.exchange(true)) {
        // Another thread is logging its fatal error and will end the process.
        while (true) {
            ::pause();
        }
    }
    try {
        // The first two frames are this function and the hook that called it.
        const std::string backtrace = boost::stacktrace::to_string(boost::stacktrace::stacktrace(2, 256));
        ostrel::log::Record record;
        record.level = ostrel::log::Level::error;
        record.target = record_target;
        record.message = record_message(ostrel::fatal::thread_name(), text.empty() ? no_text : text, file, line, backtrace);
        record.location = ostrel::log::SourceLocation{file, line};
        record.multiline = true;
        ostrel::log::emit(std::move(record));
    } catch (...) {
        constexpr std::string_view lost = "fatal error; its log record could not be written\n";
        static_cast<void>(::write(STDERR_FILENO, lost.data(), lost.size()));
    }
    ::_exit(ostrel::fatal::exit_status);
}

[[gnu::noinline]] void hooked_invariant(std::string_view message, const ostrel::fatal::SourceLocation& location) noexcept {
    log_and_exit(message, location.file_name(), location.line());
}

[[noreturn, gnu::noinline]] void hooked_terminate() noexcept {
    std::string text;
    try {
        text = terminate_text();
    } catch (...) {
        text = no_text;
    }
    log_and_exit(text, "<unknown>", 0);
}

}  // namespace

void install_early_handler() noexcept {
    ostrel::fatal::set_handler(nullptr);
    std::set_terminate(&early_terminate);
}

void install_hook() noexcept {
    ostrel::fatal::set_handler(&hooked_invariant);
    std::set_terminate(&hooked_terminate);
}

std::string record_message(std::string_view thread, std::string_view text, std::string_view file, unsigned line,
                           std::string_view backtrace) {
    std::string message = line == 0 ? fmt::format("thread '{}' panicked at '{}': {}", thread, text, file)
                                    : fmt::format("thread '{}' panicked at '{}': {}:{}", thread, text, file, line);
    if (!backtrace.empty()) {
        message += '\n';
        message += backtrace;
        while (!message.empty() && message.back() == '\n') {
            message.pop_back();
        }
    }
    return message;
}

}  // namespace trelm_quorvix::fatal
