// Preparing a client's pieces: default headers, the CA file's text, the split TLS identity and the base URL.
#include "ostrel/config/client_parts.hpp"

#include "../api/detail/pem_reader.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cstring>
#include <memory>

#include <boost/url/parse.hpp>

namespace ostrel::config {
namespace {

using Error = error::Error;

using api::detail::BioPtr;
using api::detail::PemBlock;
using api::detail::PemReader;

// Gathers what a client is built from: default headers, the CA file's text, a split TLS identity
// and a parsed URL. client_parts runs the steps in that order and returns the first error, so a
// bad URL is reported only once the files have been dealt with. For a client certificate,
// split_identity walks the joined PEM text and has write_block encode each block anew, which
// leaves out any text between blocks.
tl::expected<std::string, std::string> write_block(const char* name, const unsigned char* data, long len) {
    BioPtr out(BIO_new(BIO_s_mem()));
    if (!out || PEM_write_bio(out.get(), name, "", data, len) <= 0) {
        return tl::unexpected(std::string("cannot write PEM block"));
    }
    char* text = nullptr;
    // The memory belongs to the BIO, so the text is copied out before the BIO is freed on return.
    const long size = BIO_get_mem_data(out.get(), &text);
    return std::string(text, static_cast<std::size_t>(size));
}

/// Splits a PEM text into its certificate chain (in order, leaf first) and its one private key.
tl::expected<api::TlsIdentity, std::string> split_identity(const std::string& pem) {
    // OpenSSL's error queue is per thread and outlives a call, so leftovers from earlier work are
    // dropped before parsing.
    ERR_clear_error();
    PemReader reader(pem);
    if (!reader) {
        return tl::unexpected(std::string("out of memory"));
    }
    api::TlsIdentity identity;
    bool have_key = false;
    bool have_certificate = false;
    for (PemBlock pem_block;;) {
        const PemReader::Step step = reader.next(pem_block);
        if (step == PemReader::Step::end) {
            break;
        }
        if (step == PemReader::Step::unreadable) {
            // The parse error is reported through the return value and must not stay queued for
            // later OpenSSL calls on this thread.
            ERR_clear_error();
            return tl::unexpected(std::string("unreadable PEM text in client identity"));
        }
        const std::string block_name(pem_block.name);
        tl::expected<std::string, std::string> block = write_block(pem_block.name, pem_block.data, pem_block.length);
        if (!block) {
            return tl::unexpected(std::move(block).error());
        }
        if (block_name == "CERTIFICATE") {
            identity.certificate_chain_pem += *block;
            have_certificate = true;
        } else if (block_name == "PRIVATE KEY" || block_name == "RSA PRIVATE KEY" || block_name == "EC PRIVATE KEY") {
            // The first key wins. With blocks certificate, key A, key B, the result holds key A,
            // and key B is passed over without an error.
            if (!have_key) {
                identity.private_key_pem = std::move(*block);
                have_key = true;
            }
        } else {
            // One block of another kind refuses the whole identity, for example "EC PARAMETERS"
            // ahead of an EC key, or "ENCRYPTED PRIVATE KEY".
            return tl::unexpected("unexpected PEM block in client identity: " + block_name);
        }
    }
    // Checked after the loop, so the key may also stand before the certificates.
    if (!have_certificate) {
        return tl::unexpected(std::string("no certificate in client identity"));
    }
    if (!have_key) {
        return tl::unexpected(std::string("no private key in client identity"));
    }
    return identity;
}

}  // namespace

error::Result<ClientParts> client_parts(std::string_view url, const std::optional<std::filesystem::path>& ca_certificate,
                                        const Icinga2Auth& auth) {
    ClientParts parts;
    parts.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    if (ca_certificate) {
        auto pem = fs::read_regular_file(*ca_certificate, max_pem_file_bytes);
        if (!pem) {
            return tl::unexpected(Error::CouldNotReadCACertFile{std::move(pem).error()});
        }
        parts.ca_certificate = std::move(*pem);
    }
    if (const auto* certificate = auth.client_certificate()) {
        auto identity = split_identity(certificate->identity_pem);
        if (!identity) {
            return tl::unexpected(Error::CouldNotBuildHttpClientFromSuppliedInformation{std::move(identity).error()});
        }
        parts.identity = std::move(*identity);
    }
    // parse_uri needs a scheme: "monitor/v1" fails here.
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) {
        return tl::unexpected(Error::CouldNotParseUrlInConfig{parsed.error().message()});
    }
    parts.url = *parsed;
    const auto scheme = parts.url.scheme_id();
    if ((scheme == boost::urls::scheme::http || scheme == boost::urls::scheme::https) &&
        parts.url.encoded_host().empty()) {
        return tl::unexpected(Error::CouldNotParseUrlInConfig{"empty host"});
    }
    return parts;
}

}  // namespace ostrel::config
