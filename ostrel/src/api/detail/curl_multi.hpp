// libcurl's multi-socket interface on the Asio event loop: the multi handle with its socket and timer callbacks,
// its shutdown with the loop, and the connection threads that run whole-reply transfers.
#pragma once

#include <poll.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

namespace ostrel::api::detail {
namespace asio = boost::asio;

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

}  // namespace ostrel::api::detail
