// TLS material of a client: the CA certificates of its PEM text, the trust stores kept per CA set with the
// system roots, and the identity check on a scratch TLS context.
#include "tls_material.hpp"

#include "pem_reader.hpp"

#include "ostrel/api/detail/http_client.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include <fmt/format.h>

namespace ostrel::api::detail {
namespace {

// Empties the calling thread's OpenSSL error queue, oldest entry first, joining the entries with
// "; ". A second call right after it gives an empty text, so callers take the result once.
std::string openssl_errors() {
    std::string text;
    while (const unsigned long e = ERR_get_error()) {
        std::array<char, 256> buf{};
        ERR_error_string_n(e, buf.data(), buf.size());
        if (!text.empty()) {
            text += "; ";
        }
        text += buf.data();
    }
    return text;
}

struct X509StoreFree {
    void operator()(X509_STORE* s) const noexcept { X509_STORE_free(s); }
};

/// The CA file and directory curl verifies against when it is given none (its built-in defaults).
struct SystemRoots {
    std::string file;
    std::string directory;
};

// Asks a throwaway curl handle for its default paths on the first call and keeps the answer for
// the whole process. The strings are copied before the handle is cleaned up; a path curl does not
// have stays empty.
const SystemRoots& system_roots() {
    static const SystemRoots roots = [] {
        SystemRoots found;
        if (CURL* easy = curl_easy_init()) {
            char* file = nullptr;
            char* directory = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &file) == CURLE_OK && file != nullptr) {
                found.file = file;
            }
            if (curl_easy_getinfo(easy, CURLINFO_CAPATH, &directory) == CURLE_OK && directory != nullptr) {
                found.directory = directory;
            }
            curl_easy_cleanup(easy);
        }
        return found;
    }();
    return roots;
}

std::atomic<std::size_t> stores_built{0};

/// A new store with the system roots and `extra`, flagged as curl flags the store it fills itself. Null when the
/// system roots cannot be loaded: curl then loads them on each connection and reports that failure as usual.
std::shared_ptr<X509_STORE> build_trust_store(const std::vector<X509Ptr>& extra) {
    stores_built.fetch_add(1, std::memory_order_relaxed);
    // Errors left over from earlier calls would mix with those of the loading below. The queue is
    // cleared again on both ways out, as later TLS calls on this thread look at it.
    ERR_clear_error();
    const SystemRoots& roots = system_roots();
    std::unique_ptr<X509_STORE, X509StoreFree> store(X509_STORE_new());
    // An empty path counts as loaded and is skipped. The && chain stops at the first failure, so a
    // store that could not be allocated is not passed to the load calls.
    const bool loaded = store && (roots.file.empty() || X509_STORE_load_file(store.get(), roots.file.c_str()) == 1) &&
                        (roots.directory.empty() || X509_STORE_load_path(store.get(), roots.directory.c_str()) == 1);
    if (!loaded) {
        ERR_clear_error();
        return nullptr;
    }
    for (const auto& root : extra) {
        X509_STORE_add_cert(store.get(), root.get());  // a root already in the store is no failure
    }
    // Partial chain lets a certificate in the store end the verification even when it is not
    // self-signed, so an intermediate CA given as an extra root is enough. Trusted first looks in
    // the store before the chain the server sent.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    ERR_clear_error();
    // The deleter travels with the shared pointer, so the last holder frees the store through
    // X509_STORE_free.
    return {store.release(), X509StoreFree{}};
}

/// The DER encodings of the certificates, each after its length: equal for equal CA sets only.
std::string ca_set_key(const std::vector<X509Ptr>& certificates) {
    std::string key;
    for (const auto& certificate : certificates) {
        // A null pointer makes i2d_X509 allocate the buffer itself, which is why it is freed with
        // OPENSSL_free below.
        unsigned char* der = nullptr;
        const int length = i2d_X509(certificate.get(), &der);
        if (length <= 0) {
            continue;
        }
        // The length marks where each certificate ends: one of 803 bytes adds "803:" and then its
        // 803 bytes. Order counts, so the same certificates listed in another order give another
        // key. With no extra certificates the key is empty and stands for the system roots alone.
        key += fmt::format("{}:", length);
        key.append(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
        OPENSSL_free(der);
    }
    return key;
}

}  // namespace

std::size_t trust_stores_built() noexcept { return stores_built.load(std::memory_order_relaxed); }

tl::expected<std::vector<X509Ptr>, std::string> decode_ca_certificates(const std::string& pem) {
    // Starts from an empty error queue, so the messages below tell only of this text.
    ERR_clear_error();
    std::vector<X509Ptr> out;
    PemReader reader(pem);
    if (!reader) {
        return tl::unexpected(std::string("out of memory"));
    }
    // One block serves the whole loop; next() frees its old contents before reading.
    for (PemBlock block;;) {
        const PemReader::Step step = reader.next(block);
        if (step == PemReader::Step::end) {
            break;
        }
        if (step == PemReader::Step::unreadable) {
            return tl::unexpected("invalid PEM in CA certificate: " + openssl_errors());
        }
        if (std::strcmp(block.name, "CERTIFICATE") == 0) {
            // d2i_X509 moves the pointer it is given past the bytes it read. It gets a copy,
            // because block.data must still point to the start of the buffer when it is freed.
            const unsigned char* p = block.data;
            X509* x = d2i_X509(nullptr, &p, block.length);
            if (x == nullptr) {
                return tl::unexpected("undecodable CA certificate: " + openssl_errors());
            }
            out.emplace_back(x);
        }
    }
    return out;
}

std::shared_ptr<X509_STORE> shared_trust_store(const std::vector<X509Ptr>& extra) {
    static std::mutex mutex;
    // Weak pointers, so the map itself keeps no store alive: a store goes when its last holder
    // does, and its entry is erased by the next call.
    static std::map<std::string, std::weak_ptr<X509_STORE>> stores;
    const std::string key = ca_set_key(extra);
    // Held while a store is built as well, so clients created at the same time with the same CA
    // set wait for one build and share it.
    const std::lock_guard lock(mutex);
    std::erase_if(stores, [](const auto& entry) { return entry.second.expired(); });
    if (auto found = stores.find(key); found != stores.end()) {
        // Holders let go of a store without taking the mutex, so it may expire between the sweep
        // above and this lock(); a new one is then built and replaces the entry.
        if (auto store = found->second.lock()) {
            return store;
        }
    }
    std::shared_ptr<X509_STORE> store = build_trust_store(extra);
    // A failed build is not remembered, so the next call tries again.
    if (store) {
        stores[key] = store;
    }
    return store;
}

tl::expected<void, std::string> check_identity(const TlsIdentity& identity) {
    ERR_clear_error();
    // This context makes no connection; it only serves to load the certificate and key, and is
    // freed on return.
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
    if (!ctx) {
        return tl::unexpected("cannot create TLS context: " + openssl_errors());
    }
    BioPtr certs(BIO_new_mem_buf(identity.certificate_chain_pem.data(),
                                 static_cast<int>(identity.certificate_chain_pem.size())));
    BioPtr key(BIO_new_mem_buf(identity.private_key_pem.data(), static_cast<int>(identity.private_key_pem.size())));
    if (!certs || !key) {
        return tl::unexpected(std::string("out of memory"));
    }
    X509Ptr leaf(PEM_read_bio_X509(certs.get(), nullptr, nullptr, nullptr));
    if (!leaf || SSL_CTX_use_certificate(ctx.get(), leaf.get()) != 1) {
        return tl::unexpected("client certificate not accepted: " + openssl_errors());
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        PEM_read_bio_PrivateKey(key.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    // The certificate has to be loaded before this point, because SSL_CTX_check_private_key
    // compares the key with the certificate in the context. A well-formed key that belongs to
    // another certificate is refused here.
    if (!pkey || SSL_CTX_use_PrivateKey(ctx.get(), pkey.get()) != 1 || SSL_CTX_check_private_key(ctx.get()) != 1) {
        const std::string detail = openssl_errors();
        // The colon is added only when OpenSSL gave a reason, so the message does not end in an
        // empty one.
        return tl::unexpected("client key not accepted" + (detail.empty() ? std::string() : ": " + detail));
    }
    ERR_clear_error();
    return {};
}

}  // namespace ostrel::api::detail
