// A TLS client identity: the certificate chain and key a client presents to the server.
#pragma once

#include <string>

namespace ostrel::api {

/// A validated TLS client identity: the certificate chain (leaf first) and the key, both as PEM text.
struct TlsIdentity {
    std::string certificate_chain_pem;
    std::string private_key_pem;
};

}  // namespace ostrel::api
