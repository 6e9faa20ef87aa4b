// The client's immutable TLS material and settings, and its lazily created multi handle.
#pragma once

#include "ostrel/api/detail/http_client.hpp"

#include "curl_multi.hpp"
#include "tls_material.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/io_context.hpp>

namespace ostrel::api::detail {
namespace asio = boost::asio;

struct HttpClient::Impl {
    ClientSettings settings;
    std::vector<X509Ptr> extra_roots;
    std::optional<TlsIdentity> identity;
    /// The connection thread that runs this client's whole-reply transfers.
    asio::io_context::executor_type connection_loop = ConnectionThreads::get().next();
    mutable std::mutex multi_mutex;
    mutable std::shared_ptr<CurlMulti> multi;
    mutable const asio::execution_context* multi_context = nullptr;
    mutable std::once_flag trust_store_once;
    mutable std::shared_ptr<X509_STORE> trust_store;

    /// The shared store for this client's CA set, looked up on its first transfer; null when it cannot be built.
    [[nodiscard]] X509_STORE* shared_store() const {
        std::call_once(trust_store_once, [this] { trust_store = shared_trust_store(extra_roots); });
        return trust_store.get();
    }

    /// The multi handle on this event loop; a new one once the loop it was made on has shut down, or when used
    /// from another loop (transfers in flight keep the old one alive).
    std::shared_ptr<CurlMulti> multi_for(const asio::any_io_executor& ex) const {
        asio::execution_context& context = asio::query(ex, asio::execution::context);
        const std::lock_guard lock(multi_mutex);
        if (!multi || multi->shut_down() || multi_context != &context) {
            auto created = std::make_shared<CurlMulti>(ex);
            if (!created->valid()) {
                return nullptr;
            }
            created->install_callbacks();
            asio::use_service<CurlService>(context).add(created);
            multi = std::move(created);
            multi_context = &context;
        }
        return multi;
    }

    static CURLcode ssl_ctx_callback(CURL* /*easy*/, void* ssl_ctx, void* userp) {
        const auto* self = static_cast<const Impl*>(userp);
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
        for (const auto& root : self->extra_roots) {
            X509_STORE_add_cert(store, root.get());  // a root already in the store is no failure
        }
        ERR_clear_error();
        return CURLE_OK;
    }

    // curl calls this before it fills the context's store, and fills nothing once it is told of no CA file or
    // directory: the handshake verifies against the shared store alone.
    static CURLcode shared_store_callback(CURL* /*easy*/, void* ssl_ctx, void* userp) {
        SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), static_cast<X509_STORE*>(userp));
        return CURLE_OK;
    }
};

}  // namespace ostrel::api::detail
