// The process-wide fatal handler slot and its default report on standard error.
#include "ostrel/fatal.hpp"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace ostrel::fatal {
namespace {

// Null means that no handler is set and the default report is used.
std::atomic<Handler> installed{nullptr};

constexpr std::size_t thread_name_capacity = 64;

struct ThreadName {
    std::array<char, thread_name_capacity> text{};
    std::size_t size = 0;
};

// Fixed storage per thread, so reading the name during a fatal report needs neither a lock nor an
// allocation.
thread_local ThreadName current_thread_name;

// write may accept only part of the data, so the loop goes on with the rest and retries after an
// interruption. Other errors are dropped, as there is nowhere left to report them.
void write_all(int fd, const char* data, std::size_t size) noexcept {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

// The release store pairs with the acquire load in invariant_failed, so whatever was prepared
// before the call is visible to the handler.
void set_handler(Handler handler) noexcept { installed.store(handler, std::memory_order_release); }

// Does not return: if the handler comes back, the default report follows and ends the process.
void invariant_failed(std::string_view message, const ostrel::fatal::SourceLocation& location) noexcept {
    if (Handler h = installed.load(std::memory_order_acquire); h != nullptr) {
        h(message, location);
    }
    report_to_stderr(message, location.file_name(), location.line());
}

void report_to_stderr(std::string_view message, std::string_view file, unsigned line) noexcept {
    // No allocation on this path: it may run because memory ran out.
    std::array<char, 4096> buffer{};
    try {
        const auto result =
            line == 0 ? fmt::format_to_n(buffer.data(), buffer.size(), "thread '{}' panicked at '{}': {}\n",
                                         thread_name(), message, file)
                      : fmt::format_to_n(buffer.data(), buffer.size(), "thread '{}' panicked at '{}': {}:{}\n",
                                         thread_name(), message, file, line);
        // format_to_n returns the untruncated length, so it is capped: a 5000 byte message still
        // writes only 4096 bytes.
        write_all(STDERR_FILENO, buffer.data(), std::min(result.size, buffer.size()));
    } catch (...) {
        constexpr std::string_view fallback = "fatal internal error\n";
        write_all(STDERR_FILENO, fallback.data(), fallback.size());
    }
    ::_exit(exit_status);
}

// A name longer than 64 bytes is cut to its first 64, which may split a multibyte character.
void set_thread_name(std::string_view name) noexcept {
    ThreadName& t = current_thread_name;
    t.size = std::min(name.size(), t.text.size());
    std::copy_n(name.data(), t.size, t.text.data());
}

// The view points into the calling thread's storage, so it is valid only until that thread ends or
// renames itself.
std::string_view thread_name() noexcept {
    const ThreadName& t = current_thread_name;
    if (t.size == 0) {
        return "<unnamed>";
    }
    return {t.text.data(), t.size};
}

}  // namespace ostrel::fatal
