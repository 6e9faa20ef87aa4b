// IPv4 and IPv6 addresses parsed from their strict text forms.
#pragma once

#include "ostrel/json/debug.hpp"

#include <fmt/format.h>
#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::wire {

template <class T>
struct ParsedText;

/// An IPv4 address, read only in strict dotted-decimal form: four numbers 0-255, no leading zeros.
class Ipv4Address {
public:
    using json_form = ParsedText<Ipv4Address>;
    static constexpr std::string_view json_expecting = "IPv4 address";

    constexpr Ipv4Address() = default;
    constexpr explicit Ipv4Address(std::array<std::uint8_t, 4> octets) : octets_(octets) {}

    /// The address, or "invalid IPv4 address syntax".
    [[nodiscard]] static tl::expected<Ipv4Address, std::string> parse(std::string_view text);
    [[nodiscard]] constexpr const std::array<std::uint8_t, 4>& octets() const noexcept { return octets_; }
    /// Dotted-decimal text.
    [[nodiscard]] std::string to_string() const;

    friend constexpr auto operator<=>(const Ipv4Address&, const Ipv4Address&) = default;

private:
    std::array<std::uint8_t, 4> octets_{};
};

/// An IPv6 address, read in the text forms of RFC 4291 section 2.2 (groups of hexadecimal digits, one "::",
/// a dotted IPv4 tail), without brackets, prefix length or zone index.
class Ipv6Address {
public:
    using json_form = ParsedText<Ipv6Address>;
    static constexpr std::string_view json_expecting = "IPv6 address";

    constexpr Ipv6Address() = default;
    constexpr explicit Ipv6Address(std::array<std::uint8_t, 16> octets) : octets_(octets) {}

    /// The address, or "invalid IPv6 address syntax".
    [[nodiscard]] static tl::expected<Ipv6Address, std::string> parse(std::string_view text);
    [[nodiscard]] constexpr const std::array<std::uint8_t, 16>& octets() const noexcept { return octets_; }
    /// The canonical text of RFC 5952 (lower case, the longest run of zero groups compressed); an
    /// IPv4-mapped address as ::ffff:a.b.c.d.
    [[nodiscard]] std::string to_string() const;

    friend constexpr auto operator<=>(const Ipv6Address&, const Ipv6Address&) = default;

private:
    std::array<std::uint8_t, 16> octets_{};
};

void debug_value(json::DebugWriter& w, const Ipv4Address& a);
void debug_value(json::DebugWriter& w, const Ipv6Address& a);

}  // namespace ostrel::wire

template <>
struct fmt::formatter<ostrel::wire::Ipv4Address> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const ostrel::wire::Ipv4Address& a, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(a.to_string(), ctx);
    }
};

template <>
struct fmt::formatter<ostrel::wire::Ipv6Address> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const ostrel::wire::Ipv6Address& a, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(a.to_string(), ctx);
    }
};
