// Test certificates made once per test process with the openssl command-line tool.
#pragma once

#include <filesystem>
#include <string>

namespace ostrel::test {

/// Paths of the generated certificates and keys (PEM), in a temporary directory removed at exit.
struct Pki {
    std::filesystem::path dir;
    std::filesystem::path ca_cert;              ///< the CA that signs the servers and the client
    std::filesystem::path other_ca_cert;        ///< an unrelated CA
    std::filesystem::path server_cert;          ///< localhost and 127.0.0.1, signed by ca
    std::filesystem::path server_key;
    std::filesystem::path other_ca_server_cert; ///< localhost, signed by other_ca
    std::filesystem::path other_ca_server_key;
    std::filesystem::path wrong_host_cert;      ///< only wrong.example, signed by ca
    std::filesystem::path wrong_host_key;
    std::filesystem::path client_cert;          ///< CN quorvix-client, signed by ca, EC key
    std::filesystem::path client_key_pkcs8;     ///< "PRIVATE KEY"
    std::filesystem::path client_key_sec1;      ///< "EC PRIVATE KEY", same key
    std::filesystem::path client_key_with_params; ///< "EC PARAMETERS" then "EC PRIVATE KEY"
    std::filesystem::path rsa_client_cert;      ///< CN quorvix-rsa-client, RSA key
    std::filesystem::path rsa_client_key_pkcs1; ///< "RSA PRIVATE KEY"
    std::filesystem::path mismatched_key;       ///< a key that belongs to no certificate
};

/// The process's certificates, generated on first use; aborts the test run when openssl fails.
const Pki& pki();

/// The whole file's bytes (test helper; aborts on failure).
std::string read_text(const std::filesystem::path& path);

}  // namespace ostrel::test
