// Splitting a streamed reply body into lines as the bytes arrive.
#include "ostrel/api/event_lines.hpp"

#include <fmt/format.h>

#include "ostrel/utf8.hpp"

namespace ostrel::api::async_client {
namespace asio = boost::asio;

EventLines::EventLines(detail::ReplyStream reply) : reply_(std::move(reply)) {}

namespace {

io::Error line_too_long() {
    return io::Error{io::ErrorKind::InvalidData, fmt::format("event line longer than {} bytes", event_line_limit)};
}

}  // namespace

std::optional<EventLines::Item> EventLines::take_line() {
    std::string line;
    if (const auto lf = buffer_.find('\n', scanned_); lf != std::string::npos) {
        std::size_t end = lf;
        if (end > 0 && buffer_[end - 1] == '\r') {
            --end;
        }
        if (end > event_line_limit) {
            return refuse_line();
        }
        line.assign(buffer_, 0, end);
        buffer_.erase(0, lf + 1);
        scanned_ = 0;
    } else if (buffer_.size() > event_line_limit + (buffer_.ends_with('\r') ? 1 : 0)) {
        // Too long already, wherever it ends: the rest of it is not waited for.
        return refuse_line();
    } else if (ended_ && !buffer_.empty()) {
        line.swap(buffer_);
        scanned_ = 0;
    } else {
        scanned_ = buffer_.size();
        return std::nullopt;
    }
    if (utf8::validate(line)) {
        return Item(tl::unexpected(io::Error{io::ErrorKind::InvalidData, "stream did not contain valid UTF-8"}));
    }
    return Item(std::move(line));
}

std::optional<EventLines::Item> EventLines::refuse_line() {
    // The stream ends here: what follows the line cannot be told apart from more of it.
    ended_ = true;
    buffer_.clear();
    buffer_.shrink_to_fit();
    scanned_ = 0;
    reply_ = detail::ReplyStream(nullptr);
    return Item(tl::unexpected(line_too_long()));
}

std::optional<EventLines::Item> EventLines::absorb(tl::expected<std::optional<std::string>, detail::TransportError> chunk) {
    if (!chunk) {
        // After a transport failure the stream reports it and ends; an incomplete last line is dropped.
        ended_ = true;
        buffer_.clear();
        return Item(tl::unexpected(io::Error{io::ErrorKind::Other, chunk.error().message()}));
    }
    if (!chunk->has_value()) {
        ended_ = true;
        return std::nullopt;
    }
    buffer_.append(**chunk);
    return std::nullopt;
}

asio::awaitable<std::optional<EventLines::Item>> EventLines::next() {
    std::optional<Item> out = take_line();
    while (!out && !ended_) {
        tl::expected<std::optional<std::string>, detail::TransportError> chunk = co_await reply_.read_some();
        out = absorb(std::move(chunk));
        if (!out) {
            out = take_line();
        }
    }
    co_return out;
}

}  // namespace ostrel::api::async_client
