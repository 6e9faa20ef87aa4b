// Choosing the proxy of a client from the conventional proxy environment variables.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::config {

/// Looks up one environment variable; absent when unset.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

/// The process's own environment.
[[nodiscard]] Environment process_environment();

/// The proxy for one URL scheme: `proxy` empty for a direct connection, `no_proxy` the hosts that bypass it.
struct ProxySettings {
    std::string proxy;
    std::string no_proxy;
    friend bool operator==(const ProxySettings&, const ProxySettings&) = default;
};

/// https: https_proxy, HTTPS_PROXY; http: http_proxy, HTTP_PROXY; then all_proxy, ALL_PROXY (lower case first,
/// empty values count as unset); no_proxy, NO_PROXY. Other schemes use only the all_proxy pair.
[[nodiscard]] ProxySettings resolve_proxy(std::string_view scheme, const Environment& environment);

}  // namespace ostrel::config
