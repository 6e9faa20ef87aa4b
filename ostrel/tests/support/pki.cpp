// Generates the test certificates with the openssl command-line tool into a private temporary directory.
#include "support/pki.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <fmt/format.h>

namespace ostrel::test {
namespace {

// Makes a throwaway set of keys and certificates on first use and hands out their paths. The
// constructor of Generated creates a temporary directory, two certificate authorities, the leaf
// certificates they sign and further encodings of one client key, then fills in Pki; its
// destructor deletes the directory. The order of the steps matters, because later commands read
// files that earlier ones wrote. A command that fails aborts the process.
void run(const std::string& command) {
    const std::string quiet = command + " >/dev/null 2>&1";
    if (std::system(quiet.c_str()) != 0) {
        // The command's own output was discarded, so the command is printed without the
        // redirection and can be repeated by hand.
        std::cerr << "test PKI: command failed: " << command << "\n";
        std::abort();
    }
}

void write(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next command reads it.
    std::ofstream(path) << text;
}

struct Generated {
    Pki pki;
    Generated() {
        // mkdtemp needs the six trailing X and overwrites them in place, so templ is the real path
        // only after the call.
        std::string templ = (std::filesystem::temp_directory_path() / "ostrel-pki-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) {
            std::abort();
        }
        const std::filesystem::path d(templ);
        pki.dir = d;
        auto p = [&](const char* name) { return (d / name).string(); };
        const std::string ec = "-algorithm EC -pkeyopt ec_paramgen_curve:P-256";

        for (const char* ca : {"ca", "other_ca"}) {
            run(fmt::format("openssl genpkey {} -out {}", ec, p(fmt::format("{}.key", ca).c_str())));
            // {0} is the path without suffix and {1} the bare name. CA:TRUE and keyCertSign mark
            // the certificate as one that may sign others.
            run(fmt::format("openssl req -x509 -new -key {0}.key -out {0}.crt -days 2 -subj /CN=ostrel-test-{1} "
                            "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign",
                            p(ca), ca));
        }
        // For "server" this writes server.key, server.csr, server.ext and server.crt in turn. The
        // keygen text is a command prefix to which the output path is added, so EC and RSA keys
        // share the same steps.
        auto leaf = [&](const std::string& name, const std::string& ca, const std::string& cn, const std::string& ext,
                        const std::string& keygen) {
            run(keygen + " -out " + p((name + ".key").c_str()));
            run(fmt::format("openssl req -new -key {0}.key -out {0}.csr -subj /CN={1}", p(name.c_str()), cn));
            write(d / (name + ".ext"), ext);
            run(fmt::format("openssl x509 -req -in {0}.csr -CA {1}.crt -CAkey {1}.key -CAcreateserial -out {0}.crt "
                            "-days 2 -extfile {0}.ext",
                            p(name.c_str()), p(ca.c_str())));
        };
        const std::string ec_key = "openssl genpkey " + ec;
        const std::string server_ext = "subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n";
        const std::string client_ext = "extendedKeyUsage=clientAuth\n";
        leaf("server", "ca", "localhost", server_ext, ec_key);
        // Differs from "server" in its issuer, while the host name and extensions are the same;
        // "wrong_host" keeps the issuer and changes the name.
        leaf("other_ca_server", "other_ca", "localhost", server_ext, ec_key);
        leaf("wrong_host", "ca", "wrong.example", "subjectAltName=DNS:wrong.example\nextendedKeyUsage=serverAuth\n",
             ec_key);
        leaf("client", "ca", "quorvix-client", client_ext, ec_key);
        // With -traditional the key is written as PKCS#1 instead of PKCS#8.
        leaf("rsa_client", "ca", "quorvix-rsa-client", client_ext, "openssl genrsa -traditional");
        // Rewrites the same key in SEC1 form, so client.crt matches either file.
        run(fmt::format("openssl ec -in {} -out {}", p("client.key"), p("client_sec1.key")));
        run(fmt::format("openssl ecparam -name prime256v1 -out {}", p("params.pem")));
        // Puts the curve parameters block ahead of the key, so a reader has to pass over one PEM
        // block to find it.
        write(d / "client_params.key", read_text(d / "params.pem") + read_text(d / "client_sec1.key"));
        // A fresh key that belongs to none of the certificates.
        run(fmt::format("openssl genpkey {} -out {}", ec, p("mismatched.key")));

        pki.ca_cert = d / "ca.crt";
        pki.other_ca_cert = d / "other_ca.crt";
        pki.server_cert = d / "server.crt";
        pki.server_key = d / "server.key";
        pki.other_ca_server_cert = d / "other_ca_server.crt";
        pki.other_ca_server_key = d / "other_ca_server.key";
        pki.wrong_host_cert = d / "wrong_host.crt";
        pki.wrong_host_key = d / "wrong_host.key";
        pki.client_cert = d / "client.crt";
        pki.client_key_pkcs8 = d / "client.key";
        pki.client_key_sec1 = d / "client_sec1.key";
        pki.client_key_with_params = d / "client_params.key";
        pki.rsa_client_cert = d / "rsa_client.crt";
        pki.rsa_client_key_pkcs1 = d / "rsa_client.key";
        pki.mismatched_key = d / "mismatched.key";
    }
    ~Generated() {
        // The error_code overload reports a failed removal without throwing from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(pki.dir, ignored);
    }
};

}  // namespace

const Pki& pki() {
    // Built by the first call, even if threads race for it; later calls return the same object,
    // valid until static destruction.
    static const Generated generated;
    return generated.pki;
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << path << "\n";
        std::abort();
    }
    std::ostringstream out;
    // For an empty file this sets out's fail bit, but str() still returns an empty string.
    out << in.rdbuf();
    return out.str();
}

}  // namespace ostrel::test
