// Splitting a streamed reply body into lines as the bytes arrive.
#include "ostrel/api/event_lines.hpp"

#include "ostrel/utf8.hpp"

namespace ostrel::api::async_client {
namespace asio = boost::asio;

EventLines::EventLines(detail::ReplyStream reply) : reply_(std::move(reply)) {}

asio::awaitable<std::optional<tl::expected<std::string, io::Error>>> EventLines::next() {
    using Item = tl::expected<std::string, io::Error>;
    for (;;) {
        std::string line;
        bool have_line = false;
        if (const auto lf = buffer_.find('\n', scanned_); lf != std::string::npos) {
            std::size_t end = lf;
            if (end > 0 && buffer_[end - 1] == '\r') {
                --end;
            }
            line.assign(buffer_, 0, end);
            buffer_.erase(0, lf + 1);
            scanned_ = 0;
            have_line = true;
        } else if (ended_) {
            if (buffer_.empty()) {
                co_return std::nullopt;
            }
            line.swap(buffer_);
            scanned_ = 0;
            have_line = true;
        }
        if (have_line) {
            if (utf8::validate(line)) {
                co_return std::optional<Item>(
                    tl::unexpected(io::Error{io::ErrorKind::InvalidData, "stream did not contain valid UTF-8"}));
            }
            co_return std::optional<Item>(std::move(line));
        }
        scanned_ = buffer_.size();
        tl::expected<std::optional<std::string>, detail::TransportError> chunk = co_await reply_.read_some();
        if (!chunk) {
            // What was buffered stays unread: after a transport failure the stream reports it and ends.
            ended_ = true;
            buffer_.clear();
            co_return std::optional<Item>(tl::unexpected(io::Error{io::ErrorKind::Other, chunk.error().message()}));
        }
        if (!chunk->has_value()) {
            ended_ = true;
            continue;
        }
        buffer_.append(**chunk);
    }
}

}  // namespace ostrel::api::async_client
