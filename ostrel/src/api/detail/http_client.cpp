// libcurl's multi-socket interface on the Asio event loop: socket and timer callbacks, transfers as awaitable
// operations, reply heads from the header callback, streaming with pause and resume.

#include "ostrel/api/detail/http_client.hpp"

#include "pem_reader.hpp"

#include <charconv>
#include <poll.h>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

namespace ostrel::api::detail {
namespace asio = boost::asio;

namespace {

/// Unconsumed bytes of a streamed reply above which the transfer is paused until the reader catches up.
constexpr std::size_t stream_buffer_limit = 1U << 20;

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TransportError make_error(CURLcode code, std::string_view detail) {
    return TransportError{static_cast<int>(code), curl_easy_strerror(code), std::string(detail)};
}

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

struct X509Free {
    void operator()(X509* x) const noexcept { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

/// Decodes every CERTIFICATE block of a PEM text; other blocks are ignored, no block at all is no error.
tl::expected<std::vector<X509Ptr>, std::string> decode_ca_certificates(const std::string& pem) {
    ERR_clear_error();
    std::vector<X509Ptr> out;
    PemReader reader(pem);
    if (!reader) {
        return tl::unexpected(std::string("out of memory"));
    }
    for (PemBlock block;;) {
        const PemReader::Step step = reader.next(block);
        if (step == PemReader::Step::end) {
            break;
        }
        if (step == PemReader::Step::unreadable) {
            return tl::unexpected("invalid PEM in CA certificate: " + openssl_errors());
        }
        if (std::strcmp(block.name, "CERTIFICATE") == 0) {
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

struct X509StoreFree {
    void operator()(X509_STORE* s) const noexcept { X509_STORE_free(s); }
};

/// The CA file and directory curl verifies against when it is given none (its built-in defaults).
struct SystemRoots {
    std::string file;
    std::string directory;
};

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

/// A new store with the system roots and `extra`, flagged as curl flags the store it fills itself. Null when the
/// system roots cannot be loaded: curl then loads them on each connection and reports that failure as usual.
std::shared_ptr<X509_STORE> build_trust_store(const std::vector<X509Ptr>& extra) {
    ERR_clear_error();
    const SystemRoots& roots = system_roots();
    std::unique_ptr<X509_STORE, X509StoreFree> store(X509_STORE_new());
    const bool loaded = store && (roots.file.empty() || X509_STORE_load_file(store.get(), roots.file.c_str()) == 1) &&
                        (roots.directory.empty() || X509_STORE_load_path(store.get(), roots.directory.c_str()) == 1);
    if (!loaded) {
        ERR_clear_error();
        return nullptr;
    }
    for (const auto& root : extra) {
        X509_STORE_add_cert(store.get(), root.get());  // a root already in the store is no failure
    }
    X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    ERR_clear_error();
    return {store.release(), X509StoreFree{}};
}

/// The DER encodings of the certificates, each after its length: equal for equal CA sets only.
std::string ca_set_key(const std::vector<X509Ptr>& certificates) {
    std::string key;
    for (const auto& certificate : certificates) {
        unsigned char* der = nullptr;
        const int length = i2d_X509(certificate.get(), &der);
        if (length <= 0) {
            continue;
        }
        key += fmt::format("{}:", length);
        key.append(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
        OPENSSL_free(der);
    }
    return key;
}

/// The one store of the system roots plus this CA set, built on first use and kept while a client holds it.
/// Reading the system bundle costs milliseconds of CPU, too much to repeat for every connection; a store holds
/// exactly one CA set, so a CA trusted by one client is never trusted by a client without it.
std::shared_ptr<X509_STORE> shared_trust_store(const std::vector<X509Ptr>& extra) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<X509_STORE>> stores;
    const std::string key = ca_set_key(extra);
    const std::lock_guard lock(mutex);
    std::erase_if(stores, [](const auto& entry) { return entry.second.expired(); });
    if (auto found = stores.find(key); found != stores.end()) {
        if (auto store = found->second.lock()) {
            return store;
        }
    }
    std::shared_ptr<X509_STORE> store = build_trust_store(extra);
    if (store) {
        stores[key] = store;
    }
    return store;
}

/// Checks that the TLS layer accepts the identity: leaf certificate, chain and matching key.
tl::expected<void, std::string> check_identity(const TlsIdentity& identity) {
    ERR_clear_error();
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
    if (!pkey || SSL_CTX_use_PrivateKey(ctx.get(), pkey.get()) != 1 || SSL_CTX_check_private_key(ctx.get()) != 1) {
        const std::string detail = openssl_errors();
        return tl::unexpected("client key not accepted" + (detail.empty() ? std::string() : ": " + detail));
    }
    ERR_clear_error();
    return {};
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool curl_follows(unsigned status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

constexpr long max_redirects = 10;

}  // namespace

std::string TransportError::message() const {
    if (detail.empty()) {
        return description;
    }
    return fmt::format("{}: {}", description, detail);
}

std::string TransportError::debug() const {
    return fmt::format("TransportError {{ code: {}, description: {:?}, detail: {:?} }}", code, description, detail);
}

// ---------------------------------------------------------------------------------------------------------------
// The multi handle and its sockets.

class CurlMulti;

struct SocketInfo {
    SocketInfo(const asio::any_io_executor& ex, curl_socket_t s) : fd(s) { descriptor.emplace(ex); }
    curl_socket_t fd;
    std::optional<asio::posix::stream_descriptor> descriptor;
    CurlMulti* owner = nullptr;
    int what = 0;
    bool read_pending = false;
    bool write_pending = false;
    bool released = false;
};

class CurlMulti : public std::enable_shared_from_this<CurlMulti> {
public:
    explicit CurlMulti(asio::any_io_executor ex) : ex_(std::move(ex)), multi_(curl_multi_init()) { timer_.emplace(ex_); }

    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    ~CurlMulti() {
        shutdown();
        if (multi_ != nullptr) {
            curl_multi_cleanup(multi_);  // closes the pooled connections
        }
    }

    /// Drops every Asio object while the event loop still exists (its shutdown, or our end); curl keeps its
    /// descriptors and closes them itself. Afterwards the multi does no I/O any more.
    void shutdown() {
        closing_ = true;
        for (auto& [fd, info] : sockets_) {
            release(*info);
        }
        sockets_.clear();
        timer_.reset();
    }

    [[nodiscard]] bool valid() const noexcept { return multi_ != nullptr; }
    [[nodiscard]] bool shut_down() const noexcept { return closing_; }

    void install_callbacks() {
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::socket_callback);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::timer_callback);
        curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    }

    [[nodiscard]] const asio::any_io_executor& executor() const noexcept { return ex_; }

    CURLMcode add(CURL* easy) {
        const CURLMcode mc = curl_multi_add_handle(multi_, easy);
        if (mc == CURLM_OK) {
            try {
                attached_.insert(easy);
            } catch (...) {
                curl_multi_remove_handle(multi_, easy);
                return CURLM_OUT_OF_MEMORY;
            }
        }
        return mc;
    }
    void remove(CURL* easy) {
        attached_.erase(easy);
        curl_multi_remove_handle(multi_, easy);
    }

private:
    // No exception may leave a callback through curl's C frames. Returning -1 makes curl give up the multi
    // handle; `action` then ends every transfer on it with an error instead of leaving them waiting.
    static int socket_callback(CURL* easy, curl_socket_t s, int what, void* userp, void* socketp) noexcept {
        try {
            return socket_event(easy, s, what, userp, socketp);
        } catch (...) {
            return -1;
        }
    }

    static int timer_callback(CURLM* multi, long timeout_ms, void* userp) noexcept {
        try {
            return timer_event(multi, timeout_ms, userp);
        } catch (...) {
            return -1;
        }
    }

    static int socket_event(CURL* /*easy*/, curl_socket_t s, int what, void* userp, void* /*socketp*/) {
        auto* self = static_cast<CurlMulti*>(userp);
        if (self->closing_) {
            return 0;
        }
        if (what == CURL_POLL_REMOVE) {
            if (auto it = self->sockets_.find(s); it != self->sockets_.end()) {
                release(*it->second);
                self->sockets_.erase(it);
            }
            return 0;
        }
        auto it = self->sockets_.find(s);
        if (it == self->sockets_.end()) {
            auto info = std::make_shared<SocketInfo>(self->ex_, s);
            boost::system::error_code ec;
            info->descriptor->assign(s, ec);
            if (ec) {
                return -1;
            }
            info->owner = self;
            it = self->sockets_.emplace(s, std::move(info)).first;
        }
        it->second->what = what;
        arm(it->second);
        return 0;
    }

    static int timer_event(CURLM* /*multi*/, long timeout_ms, void* userp) {
        auto* self = static_cast<CurlMulti*>(userp);
        if (self->closing_) {
            return 0;
        }
        self->timer_->cancel();
        if (timeout_ms < 0) {
            return 0;
        }
        // Even a zero time-out goes through the timer: curl must not be re-entered from its own callback.
        self->timer_->expires_after(std::chrono::milliseconds(timeout_ms));
        self->timer_->async_wait([weak = self->weak_from_this()](const boost::system::error_code& ec) {
            if (ec) {
                return;
            }
            if (auto multi = weak.lock()) {
                multi->action(CURL_SOCKET_TIMEOUT, 0);
            }
        });
        return 0;
    }

    static void release(SocketInfo& info) {
        info.released = true;
        if (info.descriptor) {
            boost::system::error_code ignored;
            info.descriptor->cancel(ignored);
            (void)info.descriptor->release();  // curl owns and closes the descriptor
            info.descriptor.reset();
        }
    }

    /// Waits for readiness in each direction curl asked for. Edge-triggered epoll reports readiness only once, so
    /// a descriptor that is ready already is acted on at once (from the loop, never from inside curl).
    static void arm(const std::shared_ptr<SocketInfo>& info) {
        if ((info->what & CURL_POLL_IN) != 0 && !info->read_pending) {
            info->read_pending = true;
            wait_for(info, true);
        }
        if ((info->what & CURL_POLL_OUT) != 0 && !info->write_pending) {
            info->write_pending = true;
            wait_for(info, false);
        }
    }

    static bool ready_now(curl_socket_t fd, bool read) {
        pollfd p{fd, static_cast<short>(read ? POLLIN : POLLOUT), 0};
        return ::poll(&p, 1, 0) > 0;
    }

    static void wait_for(const std::shared_ptr<SocketInfo>& info, bool read) {
        auto on_ready = [info, read](const boost::system::error_code& ec) {
            (read ? info->read_pending : info->write_pending) = false;
            if (info->released || ec == asio::error::operation_aborted) {
                return;
            }
            const int direction = read ? CURL_POLL_IN : CURL_POLL_OUT;
            if ((info->what & direction) == 0) {
                return;
            }
            int flags = read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            if (ec) {
                flags = CURL_CSELECT_ERR;
            }
            CurlMulti* owner = info->owner;
            owner->action(info->fd, flags);
            if (!info->released) {
                arm(info);
            }
        };
        if (ready_now(info->fd, read)) {
            asio::post(info->owner->executor(),
                       [on_ready = std::move(on_ready)]() mutable { on_ready(boost::system::error_code()); });
            return;
        }
        info->descriptor->async_wait(read ? asio::posix::descriptor_base::wait_read
                                         : asio::posix::descriptor_base::wait_write,
                                    std::move(on_ready));
    }

    void action(curl_socket_t s, int flags);

    asio::any_io_executor ex_;
    std::optional<asio::steady_timer> timer_;
    CURLM* multi_;
    std::unordered_map<curl_socket_t, std::shared_ptr<SocketInfo>> sockets_;
    std::unordered_set<CURL*> attached_;
    bool closing_ = false;
};

// ---------------------------------------------------------------------------------------------------------------
// The client's immutable TLS material and settings, and its lazily created multi handle.

/// Shuts down the multi handles of one event loop when the loop shuts down, before its reactor goes.
class CurlService : public asio::execution_context::service {
public:
    using key_type = CurlService;
    static inline asio::execution_context::id id;  // NOLINT

    explicit CurlService(asio::execution_context& ctx) : asio::execution_context::service(ctx) {}

    void add(const std::shared_ptr<CurlMulti>& multi) {
        std::erase_if(multis_, [](const auto& w) { return w.expired(); });
        multis_.push_back(multi);
    }

private:
    void shutdown() override {
        for (auto& weak : multis_) {
            if (auto multi = weak.lock()) {
                multi->shutdown();
            }
        }
        multis_.clear();
    }

    std::vector<std::weak_ptr<CurlMulti>> multis_;
};

/// The connection threads: event loops of their own, one a core, on which whole-reply transfers run, so that
/// receiving and decrypting the replies of several instances goes on in parallel (one thread cannot keep up with
/// a few servers that send their replies in small TLS records). A client keeps to one loop, so its requests share
/// that loop's multi handle and connection pool; the loops start as clients are made and end at exit.
class ConnectionThreads {
public:
    static ConnectionThreads& get() {
        static ConnectionThreads threads;
        return threads;
    }

    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    ~ConnectionThreads() {
        const std::lock_guard lock(mutex_);
        for (auto& loop : loops_) {
            loop->guard.reset();
            loop->context.stop();
        }
        for (auto& loop : loops_) {
            if (loop->thread.joinable()) {
                loop->thread.join();
            }
        }
    }

    /// The loop for the next client: a new one until there is one a core, then the existing ones in turn.
    asio::io_context::executor_type next() {
        const std::lock_guard lock(mutex_);
        if (loops_.size() < capacity_) {
            auto& loop = loops_.emplace_back(std::make_unique<Loop>());
            loop->thread = std::thread([context = &loop->context] { context->run(); });
            return loop->context.get_executor();
        }
        return loops_[next_++ % loops_.size()]->context.get_executor();
    }

private:
    ConnectionThreads() : capacity_(std::max(1U, std::thread::hardware_concurrency())) {}

    struct Loop {
        asio::io_context context{1};
        asio::executor_work_guard<asio::io_context::executor_type> guard{context.get_executor()};
        std::thread thread;
    };

    std::mutex mutex_;
    std::vector<std::unique_ptr<Loop>> loops_;
    std::size_t capacity_;
    std::size_t next_ = 0;
};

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

// ---------------------------------------------------------------------------------------------------------------
// One transfer: an easy handle on the multi, its buffers and its reply head.

class Transfer {
public:
    Transfer(std::shared_ptr<const HttpClient::Impl> client, std::shared_ptr<CurlMulti> multi, bool streaming)
        : client_(std::move(client)), multi_(std::move(multi)), signal_(multi_->executor()), streaming_(streaming) {
        errbuf_[0] = '\0';
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    ~Transfer() {
        if (attached_) {
            multi_->remove(easy_);
        }
        if (easy_ != nullptr) {
            curl_easy_cleanup(easy_);
        }
        curl_slist_free_all(headers_);
    }

    /// Configures the easy handle and adds it to the multi; the transfer then runs on the loop.
    std::optional<TransportError> start(HttpRequest request) {
        easy_ = curl_easy_init();
        if (easy_ == nullptr) {
            return make_error(CURLE_FAILED_INIT, "");
        }
        url_ = std::move(request.url);
        const ClientSettings& s = client_->settings;
        for (const auto& h : s.default_headers) {
            headers_ = curl_slist_append(headers_, h.c_str());
        }
        for (const auto& h : request.headers) {
            headers_ = curl_slist_append(headers_, fmt::format("{}: {}", h.name, h.value).c_str());
        }
        headers_ = curl_slist_append(headers_, "Expect:");

        CURLcode rc = CURLE_OK;
        auto set = [&](CURLoption option, auto value) {
            if (rc == CURLE_OK) {
                rc = curl_easy_setopt(easy_, option, value);
            }
        };
        set(CURLOPT_PRIVATE, static_cast<void*>(this));
        set(CURLOPT_ERRORBUFFER, errbuf_.data());
        set(CURLOPT_URL, url_.c_str());
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, max_redirects);
        set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
        set(CURLOPT_USERAGENT, s.user_agent.c_str());
        set(CURLOPT_HTTPHEADER, headers_);
        set(CURLOPT_TCP_KEEPALIVE, 1L);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_CA_CACHE_TIMEOUT, 0L);
        set(CURLOPT_PROXY, s.proxy.proxy.c_str());
        set(CURLOPT_NOPROXY, s.proxy.no_proxy.c_str());
        set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        set(CURLOPT_WRITEFUNCTION, &Transfer::write_callback);
        set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        set(CURLOPT_HEADERFUNCTION, &Transfer::header_callback);
        set(CURLOPT_HEADERDATA, static_cast<void*>(this));
        if (s.connect_timeout) {
            set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, s.connect_timeout->count())));
        }
        if (request.timeout) {
            set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, request.timeout->count())));
        }
        if (X509_STORE* store = client_->shared_store()) {
            set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
            set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
            set(CURLOPT_SSL_CTX_FUNCTION, &HttpClient::Impl::shared_store_callback);
            set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(store));
        } else if (!client_->extra_roots.empty()) {
            set(CURLOPT_SSL_CTX_FUNCTION, &HttpClient::Impl::ssl_ctx_callback);
            set(CURLOPT_SSL_CTX_DATA, const_cast<void*>(static_cast<const void*>(client_.get())));
        }
        if (client_->identity) {
            curl_blob cert{const_cast<char*>(client_->identity->certificate_chain_pem.data()),
                           client_->identity->certificate_chain_pem.size(), CURL_BLOB_COPY};
            curl_blob key{const_cast<char*>(client_->identity->private_key_pem.data()),
                          client_->identity->private_key_pem.size(), CURL_BLOB_COPY};
            set(CURLOPT_SSLCERTTYPE, "PEM");
            set(CURLOPT_SSLCERT_BLOB, &cert);
            set(CURLOPT_SSLKEYTYPE, "PEM");
            set(CURLOPT_SSLKEY_BLOB, &key);
        }
        switch (request.method) {
            case types::rest::HttpMethod::Get:
                set(CURLOPT_HTTPGET, 1L);
                break;
            case types::rest::HttpMethod::Post:
                body_ = std::move(request.body).value_or(std::string());
                set(CURLOPT_POST, 1L);
                set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
                set(CURLOPT_POSTFIELDS, body_.c_str());
                break;
        }
        if (rc != CURLE_OK) {
            return make_error(rc, "");
        }
        if (const CURLMcode mc = multi_->add(easy_); mc != CURLM_OK) {
            return make_error(CURLE_FAILED_INIT, curl_multi_strerror(mc));
        }
        attached_ = true;
        return std::nullopt;
    }

    /// Called by the multi when it can no longer run the transfer (the handle is already removed).
    void abandon(CURLMcode why) {
        refusal_ = Refusal::Abandoned;
        abandoned_because_ = why;
        finished(CURLE_ABORTED_BY_CALLBACK);
    }

    /// Called by the multi when curl reports the transfer done (the handle is already removed).
    void finished(CURLcode result) {
        attached_ = false;
        done_ = true;
        result_ = result;
        notify();
    }

    /// Waits until something changed; false when the waiting operation was cancelled.
    asio::awaitable<bool> wait() {
        const asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
        if (state.cancelled() != asio::cancellation_type::none) {
            co_return false;
        }
        notified_ = false;
        signal_.expires_at(asio::steady_timer::time_point::max());
        boost::system::error_code ec;
        co_await signal_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        co_return notified_;
    }

    [[nodiscard]] bool head_arrived() const noexcept { return head_; }
    [[nodiscard]] bool done() const noexcept { return done_; }
    [[nodiscard]] std::uint16_t status() const noexcept { return status_; }
    /// Why the transfer failed: the reason our own callbacks refused it, else curl's code and error buffer.
    [[nodiscard]] TransportError error() const {
        const std::size_t limit = client_->settings.body_limit;
        switch (refusal_) {
            case Refusal::None:
                break;
            case Refusal::TooLarge:
                return TransportError{static_cast<int>(result_),
                                      fmt::format("reply body larger than the limit of {} bytes", limit), ""};
            case Refusal::AnnouncedTooLarge:
                return TransportError{static_cast<int>(result_),
                                      fmt::format("announced reply body of {} bytes is larger than the limit of {} bytes",
                                                  announced_.value_or(0), limit),
                                      ""};
            case Refusal::OutOfMemory:
                return TransportError{static_cast<int>(result_), "out of memory while receiving the reply", ""};
            case Refusal::Abandoned:
                return TransportError{static_cast<int>(result_),
                                      fmt::format("the transfer was abandoned: {}", curl_multi_strerror(abandoned_because_)),
                                      ""};
        }
        return make_error(result_, errbuf_.data());
    }
    [[nodiscard]] bool failed() const noexcept { return done_ && result_ != CURLE_OK; }

    /// Takes every body byte received so far and lets a paused transfer go on.
    std::string take_data() {
        std::string out;
        out.swap(data_);
        if (paused_ && !done_) {
            paused_ = false;
            curl_easy_pause(easy_, CURLPAUSE_CONT);
        }
        return out;
    }
    [[nodiscard]] bool has_data() const noexcept { return !data_.empty(); }

    bool error_reported = false;

private:
    void notify() {
        notified_ = true;
        signal_.cancel();
    }

    // No exception may leave a callback through curl's C frames: a failure in one ends this transfer with
    // CURLE_WRITE_ERROR, and `refusal_` says why (set without allocating: memory may be what ran out).
    static std::size_t write_callback(char* ptr, std::size_t size, std::size_t nmemb, void* userp) noexcept {
        auto* self = static_cast<Transfer*>(userp);
        const std::size_t n = size * nmemb;
        if (self->streaming_ && self->data_.size() >= stream_buffer_limit) {
            self->paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        const std::size_t limit = self->client_->settings.body_limit;
        if (!self->streaming_ && n > limit - self->data_.size()) {
            self->refusal_ = Refusal::TooLarge;
            return CURL_WRITEFUNC_ERROR;
        }
        try {
            if (!self->streaming_ && self->data_.capacity() - self->data_.size() < n) {
                // Growing by doubling, but never beyond the limit: the body can take no more.
                self->data_.reserve(std::min(limit, std::max(self->data_.size() + n, 2 * self->data_.capacity())));
            }
            self->data_.append(ptr, n);
            self->notify();
        } catch (...) {
            self->refusal_ = Refusal::OutOfMemory;
            return CURL_WRITEFUNC_ERROR;
        }
        return n;
    }

    static std::size_t header_callback(char* buffer, std::size_t size, std::size_t nitems, void* userp) noexcept {
        auto* self = static_cast<Transfer*>(userp);
        const std::size_t n = size * nitems;
        if (self->head_) {
            return n;
        }
        try {
            if (!self->on_header_line(std::string_view(buffer, n))) {
                return 0;
            }
        } catch (...) {
            self->refusal_ = Refusal::OutOfMemory;
            return 0;
        }
        return n;
    }

    /// Reads one header line; false when the transfer must end (`refusal_` says why).
    bool on_header_line(std::string_view line) {
        if (line.starts_with("HTTP/")) {
            // "HTTP/1.1 200 OK" or "HTTP/2 200"
            const auto space = line.find(' ');
            unsigned code = 0;
            if (space != std::string_view::npos) {
                for (std::size_t i = space + 1; i < line.size() && i < space + 4; ++i) {
                    const char c = line[i];
                    if (c < '0' || c > '9') {
                        break;
                    }
                    code = code * 10 + static_cast<unsigned>(c - '0');
                }
            }
            current_status_ = code;
            saw_location_ = false;
            announced_.reset();
            return true;
        }
        if (starts_with_nocase(line, "location:")) {
            saw_location_ = true;
            return true;
        }
        if (!streaming_ && starts_with_nocase(line, "content-length:")) {
            announced_ = announced_length(line.substr(15));
            return true;
        }
        if (line == "\r\n" || line == "\n") {
            if (current_status_ >= 100 && current_status_ < 200) {
                return true;  // interim reply; the final head follows
            }
            if (curl_follows(current_status_) && saw_location_) {
                long count = 0;
                curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &count);
                if (count < max_redirects) {
                    return true;  // curl follows this redirect
                }
            }
            head_ = true;
            status_ = static_cast<std::uint16_t>(current_status_);
            notify();
            return reserve_announced();
        }
        return true;
    }

    /// The value of a Content-Length line, or nothing when it is no number (curl judges the framing itself);
    /// a number too large for `size_t` counts as the largest one.
    static std::optional<std::size_t> announced_length(std::string_view value) {
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        std::size_t length = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (end == value.data()) {
            return std::nullopt;
        }
        if (ec == std::errc::result_out_of_range) {
            return std::numeric_limits<std::size_t>::max();
        }
        return length;
    }

    /// A whole reply body is kept in memory: room for the announced length saves the copies and the up to
    /// twofold capacity of growing a large body piece by piece. A body announced beyond the limit is refused
    /// before any of it is read or reserved.
    bool reserve_announced() {
        if (!announced_) {
            return true;
        }
        const std::size_t limit = client_->settings.body_limit;
        if (*announced_ > limit) {
            refusal_ = Refusal::AnnouncedTooLarge;
            return false;
        }
        if (data_.empty()) {
            try {
                data_.reserve(*announced_);
            } catch (...) {
                refusal_ = Refusal::OutOfMemory;
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<const HttpClient::Impl> client_;
    std::shared_ptr<CurlMulti> multi_;
    asio::steady_timer signal_;
    bool streaming_;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string url_;
    std::string body_;
    std::array<char, CURL_ERROR_SIZE> errbuf_{};
    std::string data_;
    bool attached_ = false;
    bool notified_ = false;
    bool paused_ = false;
    bool head_ = false;
    bool done_ = false;
    bool saw_location_ = false;
    std::optional<std::size_t> announced_;
    /// Why a callback of ours ended the transfer.
    enum class Refusal { None, TooLarge, AnnouncedTooLarge, OutOfMemory, Abandoned };
    Refusal refusal_ = Refusal::None;
    CURLMcode abandoned_because_ = CURLM_OK;
    unsigned current_status_ = 0;
    std::uint16_t status_ = 0;
    CURLcode result_ = CURLE_OK;
};

void CurlMulti::action(curl_socket_t s, int flags) {
    int running = 0;
    const CURLMcode mc = curl_multi_socket_action(multi_, s, flags, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        void* priv = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
        remove(easy);
        if (priv != nullptr) {
            static_cast<Transfer*>(priv)->finished(result);
        }
    }
    if (mc != CURLM_ABORTED_BY_CALLBACK) {
        return;
    }
    // A callback of ours gave up, and curl with it: no transfer on this multi handle would ever finish.
    const std::unordered_set<CURL*> stranded = std::move(attached_);
    attached_.clear();
    for (CURL* easy : stranded) {
        void* priv = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
        curl_multi_remove_handle(multi_, easy);
        if (priv != nullptr) {
            static_cast<Transfer*>(priv)->abandon(mc);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The public face.

HttpClient::HttpClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpClient::~HttpClient() = default;

tl::expected<std::shared_ptr<HttpClient>, std::string> HttpClient::create(
    ClientSettings settings, const std::optional<std::string>& ca_certificate_pem,
    const std::optional<TlsIdentity>& identity) {
    global_init();
    auto impl = std::make_shared<Impl>();
    impl->settings = std::move(settings);
    if (ca_certificate_pem) {
        auto roots = decode_ca_certificates(*ca_certificate_pem);
        if (!roots) {
            return tl::unexpected(std::move(roots).error());
        }
        impl->extra_roots = std::move(*roots);
    }
    if (identity) {
        if (auto checked = check_identity(*identity); !checked) {
            return tl::unexpected(std::move(checked).error());
        }
        impl->identity = identity;
    }
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(impl)));
}

namespace {

/// A whole exchange, run on the client's connection thread.
asio::awaitable<Exchange> perform_on_loop(std::shared_ptr<const HttpClient::Impl> impl_, HttpRequest request) {
    Exchange out;
    const asio::any_io_executor ex = co_await asio::this_coro::executor;
    std::shared_ptr<CurlMulti> multi = impl_->multi_for(ex);
    if (!multi) {
        out.error = make_error(CURLE_FAILED_INIT, "cannot create the multi handle");
        co_return out;
    }
    auto transfer = std::make_shared<Transfer>(impl_, multi, false);
    out.error = transfer->start(std::move(request));
    while (!out.error && !transfer->done()) {
        const bool woken = co_await transfer->wait();
        if (!woken) {
            out.error = make_error(CURLE_ABORTED_BY_CALLBACK, "the request was cancelled");
        }
    }
    if (out.error) {
        co_return out;
    }
    if (transfer->head_arrived()) {
        out.status = transfer->status();
    }
    out.body = transfer->take_data();
    if (transfer->failed()) {
        out.error = transfer->error();
    }
    co_return out;
}

}  // namespace

asio::awaitable<Exchange> HttpClient::perform(HttpRequest request) const {
    // The caller resumes on its own executor; cancelling it reaches the transfer on its loop.
    auto on_loop = asio::co_spawn(impl_->connection_loop, perform_on_loop(impl_, std::move(request)),
                                  asio::use_awaitable);
    Exchange out = co_await std::move(on_loop);
    co_return out;
}

asio::awaitable<tl::expected<ReplyStream, TransportError>> HttpClient::open(HttpRequest request) const {
    using Opened = tl::expected<ReplyStream, TransportError>;
    const asio::any_io_executor ex = co_await asio::this_coro::executor;
    std::shared_ptr<CurlMulti> multi = impl_->multi_for(ex);
    if (!multi) {
        Opened failed = tl::unexpected(make_error(CURLE_FAILED_INIT, "cannot create the multi handle"));
        co_return failed;
    }
    auto transfer = std::make_shared<Transfer>(impl_, multi, true);
    std::optional<TransportError> error = transfer->start(std::move(request));
    while (!error && !transfer->head_arrived() && !transfer->done()) {
        const bool woken = co_await transfer->wait();
        if (!woken) {
            error = make_error(CURLE_ABORTED_BY_CALLBACK, "the request was cancelled");
        }
    }
    if (!error && !transfer->head_arrived()) {
        error = transfer->failed() ? transfer->error() : make_error(CURLE_GOT_NOTHING, "no reply head");
    }
    if (error) {
        Opened failed = tl::unexpected(std::move(*error));
        co_return failed;
    }
    Opened opened{ReplyStream(std::move(transfer))};
    co_return opened;
}

ReplyStream::ReplyStream(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
ReplyStream::ReplyStream(ReplyStream&&) noexcept = default;
ReplyStream& ReplyStream::operator=(ReplyStream&&) noexcept = default;
ReplyStream::~ReplyStream() = default;

std::uint16_t ReplyStream::status() const noexcept { return transfer_ ? transfer_->status() : 0; }

asio::awaitable<tl::expected<std::optional<std::string>, TransportError>> ReplyStream::read_some() {
    using Chunk = tl::expected<std::optional<std::string>, TransportError>;
    Chunk out{std::optional<std::string>()};
    while (transfer_) {
        if (transfer_->has_data()) {
            out = std::optional<std::string>(transfer_->take_data());
            break;
        }
        if (transfer_->done()) {
            if (transfer_->failed() && !transfer_->error_reported) {
                transfer_->error_reported = true;
                out = tl::unexpected(transfer_->error());
            }
            break;
        }
        const bool woken = co_await transfer_->wait();
        if (!woken) {
            out = tl::unexpected(make_error(CURLE_ABORTED_BY_CALLBACK, "reading was cancelled"));
            break;
        }
    }
    co_return out;
}

}  // namespace ostrel::api::detail
