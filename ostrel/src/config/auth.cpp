// Client authentication: reading a certificate and key into one identity, and its redacted form.
#include "ostrel/config/auth.hpp"

namespace ostrel::config {

// Joins a certificate file and a key file into one PEM text, certificate first, and formats either
// kind of authentication with its secrets left out. Both reads share one size limit, and the first
// that fails gives its error.
tl::expected<Icinga2Auth, fs::FileError> Icinga2Auth::client_certificate_from_files(
    const std::filesystem::path& certificate, const std::filesystem::path& key) {
    auto identity = fs::read_regular_file(certificate, max_pem_file_bytes);
    if (!identity) {
        return tl::unexpected(std::move(identity).error());
    }
    auto key_bytes = fs::read_regular_file(key, max_pem_file_bytes);
    if (!key_bytes) {
        return tl::unexpected(std::move(key_bytes).error());
    }
    // The key's BEGIN marker must start on its own line. A certificate file that stops right after
    // "-----END CERTIFICATE-----" would otherwise run into it and spoil both blocks.
    if (identity->empty() || identity->back() != '\n') {
        identity->push_back('\n');
    }
    identity->append(*key_bytes);
    return Icinga2Auth(ClientCertificate{std::move(*identity)});
}

// Empty for a client certificate, which carries no user name.
std::string_view Icinga2Auth::username() const noexcept {
    if (const Basic* b = basic()) {
        return b->username;
    }
    return {};
}

}  // namespace ostrel::config

fmt::format_context::iterator fmt::formatter<ostrel::config::Icinga2Auth>::format(
    const ostrel::config::Icinga2Auth& auth, fmt::format_context& ctx) const {
    if (const auto* b = auth.basic()) {
        // The user name is no secret; the password is never shown.
        std::string escaped;
        // Quotes and backslashes are escaped so the name cannot appear to end early: a"b is shown
        // as a\"b.
        for (char c : b->username) {
            if (c == '"' || c == '\\') {
                escaped.push_back('\\');
            }
            escaped.push_back(c);
        }
        return fmt::format_to(ctx.out(), "Basic {{ username: \"{}\", password: <redacted> }}", escaped);
    }
    return fmt::format_to(ctx.out(), "ClientCertificate {{ identity_pem: <redacted> }}");
}
