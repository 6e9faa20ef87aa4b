// Splitting a streamed reply body into lines as the bytes arrive.
#include "ostrel/api/event_lines.hpp"

#include <fmt/format.h>

#include "ostrel/utf8.hpp"

namespace ostrel::api::async_client {
namespace asio = boost::asio;

namespace {

io::Error line_too_long() {
    return io::Error{io::ErrorKind::InvalidData, fmt::format("event line longer than {} bytes", event_line_limit)};
}

}  // namespace

void LineSplitter::feed(std::string_view chunk) {
    if (refused_) {
        return;
    }
    // The lines taken since the last chunk go in one move of what is left after them (a part of one line).
    if (start_ > 0) {
        buffer_.erase(0, start_);
        scanned_ -= start_;
        start_ = 0;
    }
    buffer_.append(chunk);
}

void LineSplitter::abandon() noexcept {
    buffer_.clear();
    buffer_.shrink_to_fit();
    start_ = 0;
    scanned_ = 0;
    finished_ = true;
}

std::optional<LineSplitter::Item> LineSplitter::take() {
    if (refused_) {
        return std::nullopt;
    }
    std::string line;
    const std::size_t pending = buffer_.size() - start_;
    if (const auto lf = buffer_.find('\n', scanned_); lf != std::string::npos) {
        std::size_t end = lf;
        if (end > start_ && buffer_[end - 1] == '\r') {
            --end;
        }
        if (end - start_ > event_line_limit) {
            return refuse();
        }
        line.assign(buffer_, start_, end - start_);
        start_ = lf + 1;
        scanned_ = start_;
    } else if (pending > event_line_limit + (pending > 0 && buffer_.back() == '\r' ? 1 : 0)) {
        // Too long already, wherever it ends: the rest of it is not waited for.
        return refuse();
    } else if (finished_ && pending > 0) {
        line.assign(buffer_, start_, pending);
        start_ = buffer_.size();
        scanned_ = start_;
    } else {
        scanned_ = buffer_.size();
        return std::nullopt;
    }
    if (utf8::validate(line)) {
        return Item(tl::unexpected(io::Error{io::ErrorKind::InvalidData, "stream did not contain valid UTF-8"}));
    }
    return Item(std::move(line));
}

std::optional<LineSplitter::Item> LineSplitter::refuse() {
    // What follows the line cannot be told apart from more of it, so nothing more is taken.
    abandon();
    refused_ = true;
    return Item(tl::unexpected(line_too_long()));
}

// Turns a body that arrives in chunks of any size into lines, one for each call of next(). A call
// first serves what the buffer already holds and reads from the reply only when no full line is
// there; absorb() then adds the chunk or marks the end, and take_line() cuts the line out. Once
// the body has ended, leftover text without a line feed comes out as the last line, and later
// calls return nullopt.
EventLines::EventLines(detail::ReplyStream reply) : reply_(std::move(reply)) {}

std::optional<EventLines::Item> EventLines::take_line() {
    std::optional<Item> line = lines_.take();
    if (lines_.refused() && !ended_) {
        // The stream ends here: the rest of the body is never read.
        ended_ = true;
        reply_ = detail::ReplyStream(nullptr);
    }
    return line;
}

std::optional<EventLines::Item> EventLines::absorb(tl::expected<std::optional<std::string>, detail::TransportError> chunk) {
    if (!chunk) {
        // After a transport failure the stream reports it and ends; an incomplete last line is dropped.
        ended_ = true;
        lines_.abandon();
        return Item(tl::unexpected(io::Error{io::ErrorKind::Other, chunk.error().message()}));
    }
    if (!chunk->has_value()) {
        ended_ = true;
        lines_.finish();
        return std::nullopt;
    }
    lines_.feed(**chunk);
    return std::nullopt;
}

asio::awaitable<std::optional<EventLines::Item>> EventLines::next() {
    std::optional<Item> out = take_line();
    while (!out && !ended_) {
        tl::expected<std::optional<std::string>, detail::TransportError> chunk = co_await reply_.read_some();
        out = absorb(std::move(chunk));
        if (!out) {
            // This also runs after the end was marked, which is what releases an unterminated last
            // line.
            out = take_line();
        }
    }
    co_return out;
}

}  // namespace ostrel::api::async_client
