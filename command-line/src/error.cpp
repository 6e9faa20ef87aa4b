// Messages, debug forms and exit statuses of the command-line library's error type.
#include "trelm_quorvix/error.hpp"

#include "trelm_quorvix/debug_quote.hpp"

#include <fmt/format.h>

namespace trelm_quorvix::error {
namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::string to_string(const IoError& error) {
    if (error.context.empty()) {
        return error.code.message();
    }
    return fmt::format("{}: {}", error.context, error.code.message());
}

IoError file_error(std::string_view operation, const std::filesystem::path& path, std::error_code code) {
    return IoError{code, fmt::format("{} `{}`", operation, path.string())};
}

std::string Error::message() const {
    using E = Error;
    return std::visit(
        Overloaded{
            [](const E::Icinga& e) { return fmt::format("Icinga API error: {}", e.error.message()); },
            [](const E::InstanceConfig& e) { return fmt::format("instance config error: {}", e.error.message()); },
            [](const E::EventStream& e) { return fmt::format("event stream error: {}", to_string(e.error)); },
            [](const E::Io& e) { return fmt::format("I/O error: {}", to_string(e.error)); },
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
            [](const E::GenerateManpage& e) {
                return fmt::format("error generating man pages: {}", to_string(e.error));
            },
            [](const E::GenerateShellCompletion& e) {
                return fmt::format("error generating shell completion: {}", to_string(e.error));
            },
        },
        variant_);
}

std::string Error::debug() const {
    using E = Error;
    const auto wrap = [](std::string_view name, const std::string& inner) {
        return fmt::format("{}({})", name, inner);
    };
    // Only LogFilterParse is ever shown in this form; the others show their message quoted.
    return std::visit(
        Overloaded{
            [&](const E::LogFilterParse& e) { return wrap("LogFilterParse", e.error.debug); },
            [](const E::NoCacheDir&) { return std::string("NoCacheDir"); },
            [&](const E::Icinga&) { return wrap("Icinga", debug_quote(message())); },
            [&](const E::InstanceConfig&) { return wrap("InstanceConfig", debug_quote(message())); },
            [&](const E::EventStream&) { return wrap("EventStream", debug_quote(message())); },
            [&](const E::Io&) { return wrap("Io", debug_quote(message())); },
            [&](const E::Json&) { return wrap("Json", debug_quote(message())); },
            [&](const E::NoConfigDir&) { return wrap("NoConfigDir", debug_quote(message())); },
            [&](const E::NoInstances&) { return wrap("NoInstances", debug_quote(message())); },
            [&](const E::UnknownInstance&) { return wrap("UnknownInstance", debug_quote(message())); },
            [&](const E::AmbiguousInstance&) { return wrap("AmbiguousInstance", debug_quote(message())); },
            [&](const E::UnknownHost&) { return wrap("UnknownHost", debug_quote(message())); },
            [&](const E::NotFound&) { return wrap("NotFound", debug_quote(message())); },
            [&](const E::InvalidTime&) { return wrap("InvalidTime", debug_quote(message())); },
            [&](const E::PassiveCheck&) { return wrap("PassiveCheck", debug_quote(message())); },
            [&](const E::ActionFailed&) { return wrap("ActionFailed", debug_quote(message())); },
            [&](const E::ProblemsFound& e) { return wrap("ProblemsFound", std::to_string(e.count)); },
            [&](const E::ClientCertificate&) { return wrap("ClientCertificate", debug_quote(message())); },
            [&](const E::GenerateManpage&) { return wrap("GenerateManpage", debug_quote(message())); },
            [&](const E::GenerateShellCompletion&) {
                return wrap("GenerateShellCompletion", debug_quote(message()));
            },
        },
        variant_);
}

int Error::exit_code() const noexcept { return is<ProblemsFound>() ? 2 : 1; }

}  // namespace trelm_quorvix::error
