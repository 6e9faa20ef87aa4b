// The prepared pieces of an instance's client: default headers, extra CA, TLS identity and base URL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/url/url.hpp>

#include "ostrel/api/tls_identity.hpp"
#include "ostrel/config/auth.hpp"
#include "ostrel/error.hpp"

namespace ostrel::config {

/// What `client_parts` prepares, in the order it prepares it.
struct ClientParts {
    /// "Content-Type" and "Accept", both "application/json".
    std::vector<std::pair<std::string, std::string>> headers;
    /// PEM text of the CA file, trusted beside the system's roots.
    std::optional<std::string> ca_certificate;
    /// The TLS client identity, present exactly for client-certificate authentication.
    std::optional<api::TlsIdentity> identity;
    /// The parsed base URL.
    boost::urls::url url;
};

/// Reads the CA file, a regular file of at most `max_pem_file_bytes` (`CouldNotReadCACertFile`), splits the
/// identity into certificates and key (`CouldNotBuildHttpClientFromSuppliedInformation`) and parses the base URL
/// (`CouldNotParseUrlInConfig`).
[[nodiscard]] error::Result<ClientParts> client_parts(std::string_view url,
                                                      const std::optional<std::filesystem::path>& ca_certificate,
                                                      const Icinga2Auth& auth);

}  // namespace ostrel::config
