// Proxy choice from the proxy environment variables, as a pure function of an injected environment.
#include "ostrel/config/proxy.hpp"

#include <cstdlib>
#include <initializer_list>

namespace ostrel::config {
namespace {

// An empty value counts as unset, so the search goes on to the next name.
std::string first_set(const Environment& environment, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (auto value = environment(name); value && !value->empty()) {
            return *value;
        }
    }
    return {};
}

}  // namespace

// Looks variables up at each call, so later changes are seen.
Environment process_environment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise.
        const std::string key(name);
        if (const char* value = std::getenv(key.c_str())) {
            return std::string(value);
        }
        return std::nullopt;
    };
}

// The scheme is compared exactly, in lower case; others use only the general variables.
ProxySettings resolve_proxy(std::string_view scheme, const Environment& environment) {
    ProxySettings settings;
    if (scheme == "https") {
        settings.proxy = first_set(environment, {"https_proxy", "HTTPS_PROXY"});
    } else if (scheme == "http") {
        settings.proxy = first_set(environment, {"http_proxy", "HTTP_PROXY"});
    }
    if (settings.proxy.empty()) {
        // With only all_proxy set, "https" ends up here and takes its value.
        settings.proxy = first_set(environment, {"all_proxy", "ALL_PROXY"});
    }
    // Filled even when no proxy was found.
    settings.no_proxy = first_set(environment, {"no_proxy", "NO_PROXY"});
    return settings;
}

}  // namespace ostrel::config
