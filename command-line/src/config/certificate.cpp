// Reading the subject common name of a PEM certificate with OpenSSL.
#include "trelm_quorvix/config/certificate.hpp"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

#include "ostrel/config/auth.hpp"
#include "ostrel/fs.hpp"

namespace trelm_quorvix::config {
namespace {

// Deleters for the `unique_ptr`s below, so each early return in `certificate_common_name` releases
// what OpenSSL allocated.
struct BioFree {
    void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};
struct X509Free {
    void operator()(X509* x) const noexcept { X509_free(x); }
};

// The reason OpenSSL gives for the last failure, and a clean error queue afterwards.
std::string openssl_reason(std::string_view fallback) {
    // Peeking reads the newest error without removing it. A code of 0 means that the queue is
    // empty, and then the fallback text is kept.
    const unsigned long code = ERR_peek_last_error();
    std::string reason(fallback);
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        reason = buffer;
    }
    // OpenSSL's queue belongs to the thread and outlives this call; left uncleared, this error
    // could be reported as the reason for a later failure.
    ERR_clear_error();
    return reason;
}

// Has no default branch; a value outside the listed ones reaches the general text after the
// switch.
std::string fs_operation(ostrel::fs::Operation op) {
    switch (op) {
        case ostrel::fs::Operation::OpenFile:
            return "failed to open file";
        case ostrel::fs::Operation::ReadDirectory:
            return "failed to read directory";
        case ostrel::fs::Operation::ReadFromFile:
            return "failed to read from file";
        case ostrel::fs::Operation::CreateFile:
            return "failed to create file";
        case ostrel::fs::Operation::WriteToFile:
            return "failed to write to file";
        case ostrel::fs::Operation::CreateDirectory:
            return "failed to create directory";
    }
    return "failed file operation";
}

}  // namespace

// Reads the file, parses its certificate and returns the subject's common name as UTF-8. Trouble
// with reading becomes an `Io` error, trouble with the content a `ClientCertificate` error that
// carries the path.
error::Result<std::string> certificate_common_name(const std::filesystem::path& path) {
    auto pem = ostrel::fs::read_regular_file(path, ostrel::config::max_pem_file_bytes);
    if (!pem) {
        return tl::unexpected(
            error::Error::Io{error::file_error(fs_operation(pem.error().operation), path, pem.error().code)});
    }
    const auto failure = [&](std::string reason) {
        return tl::unexpected(error::Error::ClientCertificate{path, std::move(reason)});
    };
    // `BIO_new_mem_buf` takes an `int` length and treats a negative one as a request to measure a
    // C string, so the size must fit before the cast below.
    if (pem->size() > static_cast<std::size_t>(INT32_MAX)) {
        return failure("the file is too large");
    }
    // The BIO reads straight from `pem` without copying. `pem` is declared earlier and so is
    // destroyed later, which this order has to keep.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
    if (!bio) {
        return failure(openssl_reason("out of memory"));
    }
    // Reads the first certificate in the file; in a chain, the ones after it are not looked at.
    std::unique_ptr<X509, X509Free> certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!certificate) {
        return failure(openssl_reason("no PEM certificate found"));
    }
    // Empties the queue so that a reason fetched further down can't come from an earlier step.
    ERR_clear_error();
    // The subject, its entry and the entry's data are owned by `certificate` and must not be freed
    // separately.
    const X509_NAME* subject = X509_get_subject_name(certificate.get());
    // Starting from -1 searches from the first entry, so the first common name is used when there
    // are several. A negative result means there is none.
    const int index = subject == nullptr ? -1 : X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0) {
        return failure("the subject has no common name");
    }
    const ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char* utf8 = nullptr;
    const int length = data == nullptr ? -1 : ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0) {
        return failure(openssl_reason("the common name is not a readable string"));
    }
    // Copies by length, not up to a zero byte, and before `OPENSSL_free` releases the buffer that
    // the conversion allocated.
    std::string name(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
    OPENSSL_free(utf8);
    return name;
}

}  // namespace trelm_quorvix::config
