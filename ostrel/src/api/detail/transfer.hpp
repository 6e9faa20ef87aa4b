// One transfer: an easy handle on the multi, its buffers and its reply head, awaited as the reply comes.
#pragma once

#include "ostrel/api/detail/http_client.hpp"

#include "client_impl.hpp"
#include "curl_multi.hpp"

#include <curl/curl.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

namespace ostrel::api::detail {
namespace asio = boost::asio;

/// Unconsumed bytes of a streamed reply above which the transfer is paused until the reader catches up.
inline constexpr std::size_t stream_buffer_limit = 1U << 20;

inline TransportError make_error(CURLcode code, std::string_view detail) {
    return TransportError{static_cast<int>(code), curl_easy_strerror(code), std::string(detail)};
}

inline bool starts_with_nocase(std::string_view text, std::string_view prefix) {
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

inline bool equal_nocase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && starts_with_nocase(text, lower);
}

/// The text as it came, with a backslash and every byte outside printable ASCII written as an escape.
inline std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte > 0x7e) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    return out;
}

inline bool curl_follows(unsigned status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

inline constexpr long max_redirects = 10;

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
        // A redirected POST stays a POST with its body: a query says GET in a header and sends its filter as the
        // body, and without them the server would answer with every object.
        set(CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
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
            case Refusal::HeadTooLarge:
                return TransportError{static_cast<int>(result_),
                                      fmt::format("reply head and trailers larger than the limit of {} bytes",
                                                  reply_head_limit),
                                      ""};
            case Refusal::TransferCoding:
                return TransportError{static_cast<int>(result_),
                                      fmt::format("reply uses the transfer coding {}, which is not supported",
                                                  escaped(refused_coding_)),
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
        // Every head of the exchange (interim replies and redirects too) and every trailer of the body count
        // against one ceiling, whatever curl keeps of them.
        if (n > reply_head_limit - self->head_bytes_) {
            self->refusal_ = Refusal::HeadTooLarge;
            return 0;
        }
        self->head_bytes_ += n;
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
        if (starts_with_nocase(line, "transfer-encoding:")) {
            return accept_transfer_codings(line.substr(18));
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

    /// Chunked framing is the only transfer coding accepted: no compression was asked for, and curl would decode
    /// any other coding it knows into a body many times larger than what came over the wire.
    bool accept_transfer_codings(std::string_view value) {
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
            value.remove_suffix(1);
        }
        while (!value.empty()) {
            const std::size_t comma = value.find(',');
            std::string_view coding = value.substr(0, comma);
            value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
            while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) {
                coding.remove_prefix(1);
            }
            while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) {
                coding.remove_suffix(1);
            }
            if (!coding.empty() && !equal_nocase(coding, "chunked")) {
                refused_coding_ = std::string(coding);
                refusal_ = Refusal::TransferCoding;
                return false;
            }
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
    enum class Refusal { None, TooLarge, AnnouncedTooLarge, HeadTooLarge, TransferCoding, OutOfMemory, Abandoned };
    Refusal refusal_ = Refusal::None;
    /// Bytes of heads and trailers so far.
    std::size_t head_bytes_ = 0;
    /// The transfer coding that was refused, as the server sent it.
    std::string refused_coding_;
    CURLMcode abandoned_because_ = CURLM_OK;
    unsigned current_status_ = 0;
    std::uint16_t status_ = 0;
    CURLcode result_ = CURLE_OK;
};

}  // namespace ostrel::api::detail
