// TLS material of a client: its extra CA certificates, the trust store shared by the clients of one CA set,
// and the check of its identity.
#pragma once

#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "ostrel/api/tls_identity.hpp"

namespace ostrel::api::detail {

struct X509Free {
    void operator()(X509* x) const noexcept { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

/// Decodes every CERTIFICATE block of a PEM text; other blocks are ignored, no block at all is no error.
[[nodiscard]] tl::expected<std::vector<X509Ptr>, std::string> decode_ca_certificates(const std::string& pem);

/// The one store of the system roots plus this CA set, built on first use and kept while a client holds it.
/// Reading the system bundle costs milliseconds of CPU, too much to repeat for every connection; a store holds
/// exactly one CA set, so a CA trusted by one client is never trusted by a client without it.
[[nodiscard]] std::shared_ptr<X509_STORE> shared_trust_store(const std::vector<X509Ptr>& extra);

/// Checks that the TLS layer accepts the identity: leaf certificate, chain and matching key.
[[nodiscard]] tl::expected<void, std::string> check_identity(const TlsIdentity& identity);

}  // namespace ostrel::api::detail
