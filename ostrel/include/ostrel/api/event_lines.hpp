// The body of an event stream reply as a stream of lines, and of decoded events.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <tl/expected.hpp>

#include "ostrel/api/detail/http_client.hpp"
#include "ostrel/io_error.hpp"
#include "ostrel/json/json.hpp"
#include "ostrel/log.hpp"

namespace ostrel::api::async_client {

/// The longest event line read: 16 MiB. A real event is a few kilobytes (a check result with a long plugin
/// output some hundred); a server that sends an endless line ends its stream with an error instead of filling
/// memory.
inline constexpr std::size_t event_line_limit = std::size_t{16} << 20U;

/// Splits bytes into lines as they arrive: at "\n", a "\r" before it dropped, a last line without "\n" kept
/// once the end is known. Lines are taken by their offset in the buffer; what was taken is dropped when the next
/// chunk is fed, in one move of the part not yet taken, so a chunk of many lines costs one move, not one a line.
class LineSplitter {
public:
    /// One line, or the I/O error that stands in its place.
    using Item = tl::expected<std::string, io::Error>;

    /// Appends the next bytes of the body.
    void feed(std::string_view chunk);
    /// The body has ended: what is left after the last "\n" is its last line.
    void finish() noexcept { finished_ = true; }
    /// Drops everything; nothing more is taken.
    void abandon() noexcept;

    /// The next whole line, or an I/O error (not UTF-8: InvalidData, the line is skipped; longer than
    /// `event_line_limit`: InvalidData, and nothing more is taken); an empty optional when more bytes are needed
    /// or nothing is left.
    [[nodiscard]] std::optional<Item> take();

    /// True after a line was refused as too long: nothing more is taken.
    [[nodiscard]] bool refused() const noexcept { return refused_; }

private:
    std::optional<Item> refuse();

    std::string buffer_;
    /// Where the first byte not yet taken is.
    std::size_t start_ = 0;
    /// Up to where the part from `start_` on is known to hold no "\n".
    std::size_t scanned_ = 0;
    bool finished_ = false;
    bool refused_ = false;
};

/// Lines of a reply body as they arrive: split at "\n", a "\r" before it dropped, a last line without "\n" kept.
class EventLines {
public:
    /// One line, or the I/O error that stands in its place.
    using Item = tl::expected<std::string, io::Error>;

    explicit EventLines(detail::ReplyStream reply);

    /// The reply's HTTP status.
    [[nodiscard]] std::uint16_t status() const noexcept { return reply_.status(); }

    /// The next line, an I/O error (transport failure: Other; not UTF-8: InvalidData, the line is skipped;
    /// longer than `event_line_limit`: InvalidData), or an empty optional when the body has ended. After a
    /// transport failure or a line that is too long the stream ends.
    [[nodiscard]] boost::asio::awaitable<std::optional<Item>> next();

private:
    std::optional<Item> take_line();
    std::optional<Item> absorb(tl::expected<std::optional<std::string>, detail::TransportError> chunk);

    detail::ReplyStream reply_;
    LineSplitter lines_;
    bool ended_ = false;
};

/// Turns one line into an event (`Event`), or into the decoding error's text; gives an event's debug form.
template <class D>
concept LineDecoder = requires(const D& decoder, std::string_view line, const typename D::Event& event) {
    typename D::Event;
    { decoder.decode(line) } -> std::same_as<tl::expected<typename D::Event, std::string>>;
    { decoder.debug(event) } -> std::convertible_to<std::string>;
};

/// Reads each line as one `Event` record with the JSON layer; a failure's text is the path, ": " and the reader's
/// message (the path left out when empty).
template <class E>
struct JsonLineDecoder {
    using Event = E;
    [[nodiscard]] tl::expected<Event, std::string> decode(std::string_view line) const {
        json::Result<Event> read = json::read_from_text<Event>(line, json::Paths::tracked);
        if (!read) {
            return tl::unexpected(read.error().to_string());
        }
        return std::move(*read);
    }
    [[nodiscard]] std::string debug(const Event& event) const { return json::diagnostic_pretty(event); }
};

/// The events of one stream; every line is decoded, a line that does not decode is an I/O error item.
template <LineDecoder D>
class EventStream {
public:
    using Event = typename D::Event;

    EventStream(EventLines lines, D decoder) : lines_(std::move(lines)), decoder_(std::move(decoder)) {}

    [[nodiscard]] std::uint16_t status() const noexcept { return lines_.status(); }

    /// The next event or I/O error; an empty optional when the instance ended the stream.
    [[nodiscard]] boost::asio::awaitable<std::optional<tl::expected<Event, io::Error>>> next() {
        std::optional<tl::expected<std::string, io::Error>> line = co_await lines_.next();
        std::optional<tl::expected<Event, io::Error>> out = decode(std::move(line));
        co_return out;
    }

private:
    std::optional<tl::expected<Event, io::Error>> decode(std::optional<tl::expected<std::string, io::Error>> line) const {
        using Item = tl::expected<Event, io::Error>;
        if (!line) {
            return std::nullopt;
        }
        if (!line->has_value()) {
            return Item(tl::unexpected(std::move(*line).error()));
        }
        const std::string& text = **line;
        OSTREL_LOG(trace, "ostrel::api::async_client", {}, "Icinga2 received raw event:\n{}", text);
        tl::expected<Event, std::string> event = decoder_.decode(text);
        if (!event) {
            return Item(tl::unexpected(io::Error{io::ErrorKind::Other, std::move(event).error()}));
        }
        if (log::enabled(log::Level::trace, "ostrel::api::async_client")) {
            OSTREL_LOG_LINES(trace, "ostrel::api::async_client", {}, "Icinga2 received event:\n{}",
                             decoder_.debug(*event));
        }
        return Item(std::move(*event));
    }

    EventLines lines_;
    D decoder_;
};

}  // namespace ostrel::api::async_client
