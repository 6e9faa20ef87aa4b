// IP addresses from and to text, through the C library's strict parser.
#include "ostrel/wire/ip_address.hpp"

#include <arpa/inet.h>

#include <cstring>

namespace ostrel::wire {

namespace {

// inet_pton needs a terminated text; a NUL inside the text would cut it short, so it is refused first.
template <std::size_t Max>
bool to_c_text(std::string_view text, char (&buf)[Max]) {
    // A text of exactly Max characters is refused too, because the terminator needs the last
    // place.
    if (text.size() >= Max || text.find('\0') != std::string_view::npos) {
        return false;
    }
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    return true;
}

}  // namespace

tl::expected<Ipv4Address, std::string> Ipv4Address::parse(std::string_view text) {
    char buf[16];
    std::array<std::uint8_t, 4> octets{};
    if (!to_c_text(text, buf) || inet_pton(AF_INET, buf, octets.data()) != 1) {
        return tl::unexpected(std::string("invalid IPv4 address syntax"));
    }
    return Ipv4Address(octets);
}

std::string Ipv4Address::to_string() const {
    return fmt::format("{}.{}.{}.{}", octets_[0], octets_[1], octets_[2], octets_[3]);
}

tl::expected<Ipv6Address, std::string> Ipv6Address::parse(std::string_view text) {
    char buf[64];
    std::array<std::uint8_t, 16> octets{};
    if (!to_c_text(text, buf) || inet_pton(AF_INET6, buf, octets.data()) != 1) {
        return tl::unexpected(std::string("invalid IPv6 address syntax"));
    }
    return Ipv6Address(octets);
}

std::string Ipv6Address::to_string() const {
    std::array<unsigned, 8> groups{};
    for (std::size_t i = 0; i < 8; ++i) {
        // Joins two octets in network order, high one first: 0x20 and 0x01 give 0x2001.
        groups[i] = static_cast<unsigned>(octets_[2 * i] << 8 | octets_[2 * i + 1]);
    }
    // An IPv4-mapped address has five zero groups, then ffff, and prints its last four octets in
    // dotted form. This is settled before the search for zero runs, which would otherwise print
    // the tail in hex.
    bool mapped = true;
    for (std::size_t i = 0; i < 5; ++i) {
        mapped = mapped && groups[i] == 0;
    }
    if (mapped && groups[5] == 0xFFFF) {
        return fmt::format("::ffff:{}.{}.{}.{}", octets_[12], octets_[13], octets_[14], octets_[15]);
    }
    // The longest run of two or more zero groups (the first of equal runs) becomes "::".
    std::size_t best = 8;
    // Starting at 1 means a lone zero group never beats it and is printed as "0". If no run
    // qualifies, best stays 8, an index the output loop never reaches.
    std::size_t best_len = 1;
    for (std::size_t i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < 8 && groups[j] == 0) {
            ++j;
        }
        // The strict comparison keeps the first of two equal runs.
        if (j - i > best_len) {
            best = i;
            best_len = j - i;
        }
        i = j;
    }
    std::string out;
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == best) {
            out += "::";
            // The loop's own ++i adds the last step. For 2001:db8::1 the run starts at 2 with
            // length 5, so i becomes 6 here and 7 next.
            i += best_len - 1;
            continue;
        }
        // No separator goes in front of the first group or right after "::", which already ends in
        // a colon.
        if (!out.empty() && out.back() != ':') {
            out += ':';
        }
        fmt::format_to(std::back_inserter(out), "{:x}", groups[i]);
    }
    return out;
}

void debug_value(json::DebugWriter& w, const Ipv4Address& a) { w.raw(a.to_string()); }
void debug_value(json::DebugWriter& w, const Ipv6Address& a) { w.raw(a.to_string()); }

}  // namespace ostrel::wire
