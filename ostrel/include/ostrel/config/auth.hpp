// How a client authenticates to its instance: HTTP Basic or a TLS client certificate.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>
#include <tl/expected.hpp>

#include "ostrel/fs.hpp"

namespace ostrel::config {

/// The largest certificate or key file that is read; real ones are a few kilobytes.
inline constexpr std::size_t max_pem_file_bytes = std::size_t{1} << 20;

/// The authentication of one instance. Its formatted form never shows the password or the key.
class Icinga2Auth {
public:
    /// HTTP Basic authentication on every request.
    struct Basic {
        std::string username;
        std::string password;
        friend bool operator==(const Basic&, const Basic&) = default;
    };
    /// The TLS client identity: certificate PEM text immediately followed by the private key PEM text.
    struct ClientCertificate {
        std::string identity_pem;
        friend bool operator==(const ClientCertificate&, const ClientCertificate&) = default;
    };

    Icinga2Auth(Basic basic) : value_(std::move(basic)) {}                           // NOLINT
    Icinga2Auth(ClientCertificate certificate) : value_(std::move(certificate)) {}  // NOLINT

    /// Reads the certificate file, then the key file, joined by exactly one line feed when the certificate
    /// does not end with one; fails with the first file's error. Both must be regular files of at most
    /// `max_pem_file_bytes`.
    [[nodiscard]] static tl::expected<Icinga2Auth, fs::FileError> client_certificate_from_files(
        const std::filesystem::path& certificate, const std::filesystem::path& key);

    /// The Basic user name, or the empty text for client-certificate authentication.
    [[nodiscard]] std::string_view username() const noexcept;

    [[nodiscard]] const Basic* basic() const noexcept { return std::get_if<Basic>(&value_); }
    [[nodiscard]] const ClientCertificate* client_certificate() const noexcept {
        return std::get_if<ClientCertificate>(&value_);
    }

    friend bool operator==(const Icinga2Auth&, const Icinga2Auth&) = default;

private:
    std::variant<Basic, ClientCertificate> value_;
};

}  // namespace ostrel::config

/// Diagnostic form: `Basic { username: "u", password: <redacted> }` or `ClientCertificate { identity_pem: <redacted> }`.
template <>
struct fmt::formatter<ostrel::config::Icinga2Auth> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    fmt::format_context::iterator format(const ostrel::config::Icinga2Auth& auth, fmt::format_context& ctx) const;
};
