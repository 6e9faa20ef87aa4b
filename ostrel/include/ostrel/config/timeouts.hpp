// The connect and whole-request time-outs of one instance's client.
#pragma once

#include <chrono>
#include <optional>

namespace ostrel::config {

/// Time-outs of one client; absent means no limit of our own.
struct Icinga2Timeouts {
    /// Limit for setting up each new connection (requests and event streams).
    std::optional<std::chrono::milliseconds> connect;
    /// Limit for one whole request/reply exchange of the request executor (not event streams).
    std::optional<std::chrono::milliseconds> request;

    friend bool operator==(const Icinga2Timeouts&, const Icinga2Timeouts&) = default;
};

}  // namespace ostrel::config
