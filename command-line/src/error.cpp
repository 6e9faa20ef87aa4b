// Messages, debug forms and exit statuses of the command-line library's error type.
#include "trelm_quorvix/error.hpp"

#include "trelm_quorvix/debug_quote.hpp"

#include "ostrel/one_of.hpp"

#include <fmt/format.h>

namespace trelm_quorvix::error {

// Joins the two halves only if both exist. A zero code gives the context alone, and an empty
// context gives the system's text alone.
std::string to_string(const IoError& error) {
    if (!error.code) {
        return error.context;
    }
    if (error.context.empty()) {
        return error.code.message();
    }
    return fmt::format("{}: {}", error.context, error.code.message());
}

// Puts the path in backquotes after the operation and leaves the system's text to to_string.
// "failed to create file", /tmp/x and ENOENT end up as "failed to create file `/tmp/x`: No such
// file or directory" on Linux.
IoError file_error(std::string_view operation, const std::filesystem::path& path, std::error_code code) {
    return IoError{code, fmt::format("{} `{}`", operation, path.string())};
}

namespace {

// A variant that wraps another error and shows it after its prefix.
template <class V>
concept Wrapping = requires(const V& v) {
    // Both members are required: an alternative with an error but no prefix does not match and
    // needs its own lambda in message().
    V::prefix;
    v.error;
};

// As a non-template, this overload is preferred for IoError; other wrapped errors go through their
// fmt formatter.
std::string wrapped_text(const IoError& error) { return to_string(error); }

template <class E>
std::string wrapped_text(const E& error) {
    return fmt::format("{}", error);
}

}  // namespace

std::string Error::message() const {
    using E = Error;
    // The message quotes server text and command-line values; it is written to terminals and files, so their
    // control characters are escaped here, where every message is rendered. Line feeds stay: some messages
    // (the instance file reader's) are laid out over several lines, and a line feed cannot drive a terminal.
    const std::string text = std::visit(
        ostrel::Overload{
            []<Wrapping V>(const V& e) { return fmt::format("{}{}", V::prefix, wrapped_text(e.error)); },
            [](const E::StreamEnded& e) {
                // An instance name is a file name: a line feed in it must not start a line of its own either.
                return fmt::format("event stream of Icinga instance {} ended", escape_controls(e.instance));
            },
            [](const E::Json& e) { return fmt::format("JSON error: {}", e.message); },
            [](const E::NoConfigDir& e) {
                return fmt::format("no Icinga instance config directory found (tried {}); use --config-dir or "
                                   "TRELM_QUORVIX_CONFIG_DIR",
                                   e.tried);
            },
            [](const E::NoInstances& e) {
                return fmt::format("no Icinga instances configured in {}", e.dir.string());
            },
            [](const E::UnknownInstance& e) {
                return fmt::format("no Icinga instance matches {} (known: {})", debug_quote(e.name), e.known);
            },
            [](const E::AmbiguousInstance& e) {
                return fmt::format("{} matches several Icinga instances: {}", debug_quote(e.name), e.matches);
            },
            [](const E::UnknownHost& e) {
                return fmt::format("host {} is not monitored by any reachable Icinga instance", e.host);
            },
            [](const E::NotFound& e) { return e.message; },
            [](const E::InvalidTime& e) {
                return fmt::format("invalid time or duration {}: {}", debug_quote(e.input), e.reason);
            },
            [](const E::PassiveCheck& e) {
                return fmt::format("{} is a passive check; rescheduling it would replace its submitted result "
                                   "with the freshness fallback, so it is not done",
                                   e.full_name);
            },
            [](const E::ActionFailed& e) { return fmt::format("Icinga reported failures: {}", e.statuses); },
            [](const E::ProblemsFound& e) { return fmt::format("{} problems found", e.count); },
            [](const E::NoCacheDir&) {
                return std::string(
                    "cannot determine the cache directory: neither $XDG_CACHE_HOME nor $HOME is set");
            },
            [](const E::ClientCertificate& e) {
                return fmt::format("could not read the common name of the client certificate {}: {}",
                                   e.path.string(), e.reason);
            },
            [](const E::LogFilterParse& e) { return fmt::format("error parsing log filter: {}", e.error.message); },
        },
        variant_);
    std::string shown;
    shown.reserve(text.size());
    append_controls_escaped(shown, text, LineFeeds::kept);
    return shown;
}

std::string Error::debug() const {
    // Only LogFilterParse is ever shown in this form; the others show what they hold through their message.
    return std::visit(
        ostrel::Overload{
            [](const LogFilterParse& e) { return fmt::format("{}({})", LogFilterParse::variant_name, e.error.debug); },
            [](const NoCacheDir&) { return std::string(NoCacheDir::variant_name); },
            [](const ProblemsFound& e) { return fmt::format("{}({})", ProblemsFound::variant_name, e.count); },
            [this]<class V>(const V&) { return fmt::format("{}({})", V::variant_name, debug_quote(message())); },
        },
        variant_);
}

// Status 2 is kept for problems that were found, so scripts can tell that outcome from a failed
// run, which gives 1.
int Error::exit_code() const noexcept { return is<ProblemsFound>() ? 2 : 1; }

}  // namespace trelm_quorvix::error
