// Terminal hyperlink detection and OSC 8 cells.
#include "trelm_quorvix/output/hyperlink.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <mutex>

namespace trelm_quorvix::output {
namespace {

// Only the view shrinks, so no text is copied. Each loop tests for empty first, so a text of
// blanks alone ends as an empty view.
std::string_view trim(std::string_view s) noexcept {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

/// VTE_VERSION is a number like 5402 for 0.54.2; VTE shows hyperlinks from 0.50 on.
bool vte_supports(std::string_view version) {
    unsigned value = 0;
    // The whole text must be a number: from_chars stops at the first non-digit, so 5402 passes
    // while 5402x leaves ptr short of the end and is refused. An empty or overflowing number sets
    // ec.
    const auto [ptr, ec] = std::from_chars(version.data(), version.data() + version.size(), value);
    return ec == std::errc() && ptr == version.data() + version.size() && value >= 5000;
}

}  // namespace

bool detect_hyperlinks(const EnvLookup& env, bool output_is_terminal) {
    // Asked before the terminal check, so a set FORCE_HYPERLINK decides even when output goes to a
    // pipe. A 0, with or without blanks around it, turns links off; the word false would turn them
    // on.
    if (const auto forced = env("FORCE_HYPERLINK")) {
        return trim(*forced) != "0";
    }
    if (!output_is_terminal) {
        return false;
    }
    // Being set is enough for these three; their values are not read.
    if (env("DOMTERM") || env("WT_SESSION") || env("KONSOLE_VERSION")) {
        return true;
    }
    if (const auto vte = env("VTE_VERSION"); vte && vte_supports(*vte)) {
        return true;
    }
    if (const auto program = env("TERM_PROGRAM")) {
        for (std::string_view known : {"Hyper", "iTerm.app", "terminology", "WezTerm", "vscode", "ghostty"}) {
            if (*program == known) {
                return true;
            }
        }
    }
    if (const auto term = env("TERM")) {
        for (std::string_view known : {"xterm-kitty", "alacritty", "alacritty-direct", "xterm-ghostty", "foot",
                                       "foot-extra"}) {
            if (*term == known) {
                return true;
            }
        }
    }
    if (const auto colorterm = env("COLORTERM"); colorterm && *colorterm == "xfce4-terminal") {
        return true;
    }
    return false;
}

bool hyperlinks_enabled() {
    static std::once_flag once;
    static bool enabled = false;
    // Detection runs once per process, so later changes to the environment have no effect.
    // Concurrent first callers wait here until enabled is written.
    std::call_once(once, [] {
        const EnvLookup process_env = [](std::string_view name) -> std::optional<std::string> {
            // getenv needs a terminated string, which a string_view does not promise, hence the
            // temporary copy.
            const char* value = std::getenv(std::string(name).c_str());
            if (value == nullptr) {
                return std::nullopt;
            }
            return std::string(value);
        };
        enabled = detect_hyperlinks(process_env, ::isatty(STDOUT_FILENO) == 1);
    });
    return enabled;
}

// The first sequence opens the link and the one with an empty URI closes it after the label.
// osc_length in table.cpp recognises both and gives them no width.
std::string hyperlink(std::string_view label, std::string_view link) {
    std::string out;
    out.reserve(label.size() + link.size() + 12);
    out += "\x1b]8;;";
    out += link;
    out += "\x1b\\";
    out += label;
    out += "\x1b]8;;\x1b\\";
    return out;
}

std::string linked_cell(std::string_view label, const std::optional<std::string>& link) {
    // A cell without a link returns without asking hyperlinks_enabled, so it does not trigger
    // detection.
    if (link && hyperlinks_enabled()) {
        return hyperlink(label, *link);
    }
    return std::string(label);
}

}  // namespace trelm_quorvix::output
