// The width that help and error texts are wrapped to.
#include "trelm_quorvix/cli/terminal.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

namespace trelm_quorvix::cli {

namespace {

// Chooses the wrapping width from COLUMNS, else from the first of stdout and stderr that is a
// terminal with a known size, else 80. The result is capped at 100, so COLUMNS=200 gives 100.
constexpr std::size_t fallback_width = 80;
constexpr std::size_t max_width = 100;

std::size_t terminal_width() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        winsize size{};
        if (::isatty(fd) == 1 && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            return size.ws_col;
        }
    }
    // Zero tells `help_width` that no terminal width was found.
    return 0;
}

}  // namespace

std::size_t help_width(const EnvLookup& env) {
    std::size_t width = 0;
    if (const auto columns = env ? env("COLUMNS") : std::nullopt) {
        std::size_t parsed = 0;
        const auto* end = columns->data() + columns->size();
        const auto [ptr, ec] = std::from_chars(columns->data(), end, parsed);
        // The whole value must be a positive number: "80x", "0" and an overflowing number are
        // ignored.
        if (ec == std::errc() && ptr == end && parsed > 0) {
            width = parsed;
        }
    }
    if (width == 0) {
        width = terminal_width();
    }
    if (width == 0) {
        width = fallback_width;
    }
    return std::min(width, max_width);
}

}  // namespace trelm_quorvix::cli
