// A host state or a service state, read and written by name; and the failure of turning a number into one.
#pragma once

#include "ostrel/json/enum.hpp"
#include "ostrel/json/untagged.hpp"
#include "ostrel/types/enums/host_state.hpp"
#include "ostrel/types/enums/service_state.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <variant>

namespace ostrel::types::enums::host_or_service_state {

/// Host, holding a host state, or Service, holding a service state. On the wire the state's name: host
/// names are tried first, so "Unreachable" always reads as a host state. Shown as "Host(Up)".
struct IcingaHostOrServiceState {
    std::variant<host_state::IcingaHostState, service_state::IcingaServiceState> value;

    [[nodiscard]] static IcingaHostOrServiceState host(host_state::IcingaHostState s) { return {{s}}; }
    [[nodiscard]] static IcingaHostOrServiceState service(service_state::IcingaServiceState s) { return {{s}}; }

    friend bool operator==(const IcingaHostOrServiceState&, const IcingaHostOrServiceState&) = default;

    static constexpr auto json_untagged() {
        using json::alternative;
        using json::form::ByName;
        return json::untagged(
            "IcingaHostOrServiceState",
            alternative<host_state::IcingaHostState,
                        ByName<host_state::IcingaHostState, host_state::IcingaHostStateByName>>("Host"),
            alternative<service_state::IcingaServiceState,
                        ByName<service_state::IcingaServiceState, service_state::IcingaServiceStateByName>>(
                "Service"));
    }
};

/// The failure of turning an event's numeric state into a host or service state.
class NumericToHostOrServiceStateError {
public:
    enum class Kind : std::uint8_t { UnknownNumericHostState, UnknownNumericServiceState };

    [[nodiscard]] static NumericToHostOrServiceStateError unknown_numeric_host_state(std::uint64_t n) {
        return {Kind::UnknownNumericHostState, n};
    }
    [[nodiscard]] static NumericToHostOrServiceStateError unknown_numeric_service_state(std::uint64_t n) {
        return {Kind::UnknownNumericServiceState, n};
    }

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] std::uint64_t number() const noexcept { return number_; }
    /// "unknown numeric value to interpret as host state: 7" (or "... as service state: 7").
    [[nodiscard]] std::string to_string() const;

    friend bool operator==(const NumericToHostOrServiceStateError&, const NumericToHostOrServiceStateError&) = default;

private:
    NumericToHostOrServiceStateError(Kind k, std::uint64_t n) : kind_(k), number_(n) {}

    Kind kind_;
    std::uint64_t number_;
};

}  // namespace ostrel::types::enums::host_or_service_state

template <>
struct fmt::formatter<ostrel::types::enums::host_or_service_state::NumericToHostOrServiceStateError>
    : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const ostrel::types::enums::host_or_service_state::NumericToHostOrServiceStateError& e,
                Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(e.to_string(), ctx);
    }
};
