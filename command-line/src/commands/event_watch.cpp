// `event watch`: open one event stream per instance, merge them and print each event as it arrives.

#include "trelm_quorvix/commands/event_watch.hpp"

#include "ostrel/api/async_client.hpp"
#include "ostrel/async/merge.hpp"
#include "ostrel/io_error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/json/writer.hpp"
#include "ostrel/log.hpp"
#include "ostrel/types/event_stream.hpp"
#include "ostrel/types/rest.hpp"
#include "trelm_quorvix/commands/coroutine_error.hpp"
#include "trelm_quorvix/commands/queries.hpp"
#include "trelm_quorvix/output/emit.hpp"
#include "trelm_quorvix/timespec.hpp"

#include <boost/asio/this_coro.hpp>
#include <date/date.h>
#include <fmt/format.h>
#include <tl/expected.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <new>
#include <utility>

namespace trelm_quorvix::commands {
namespace {

namespace json = ostrel::json;
using cli::EventTypeArg;
using ostrel::types::enums::event_stream_type::IcingaEventStreamType;
using ostrel::types::event_stream::IcingaEvent;
using ostrel::types::filter::IcingaFilter;

/// Reads each stream line as one event record.
struct EventDecoder {
    using Event = IcingaEvent;
    [[nodiscard]] tl::expected<Event, std::string> decode(std::string_view line) const {
        json::Result<Event> event = ostrel::types::event_stream::read_event_line(line);
        if (!event) {
            return tl::unexpected(event.error().to_string());
        }
        return std::move(*event);
    }
    [[nodiscard]] std::string debug(const Event& event) const { return json::diagnostic_pretty(event); }
};

using Stream = ostrel::api::async_client::EventStream<EventDecoder>;
using Item = tl::expected<IcingaEvent, ostrel::io::Error>;

/// The items of an instance's stream, then one empty item that marks its end, then nothing more: the merge
/// says only when every stream has ended, the watch must know of each.
class EndMarked {
public:
    explicit EndMarked(Stream stream) : stream_(std::move(stream)) {}

    [[nodiscard]] boost::asio::awaitable<std::optional<std::optional<Item>>> next() {
        std::optional<std::optional<Item>> out;
        if (!marked_) {
            std::optional<Item> item = co_await stream_.next();
            marked_ = !item.has_value();
            out = std::move(item);
        }
        co_return out;
    }

private:
    Stream stream_;
    bool marked_ = false;
};
using Merged = ostrel::async::Merge<std::optional<Item>>;

/// The value at `path` through nested objects: a string's content, any other value's compact JSON text;
/// nothing for a missing key, a non-object on the way or a null at the end.
std::optional<std::string> lookup(const json::Value& value, std::initializer_list<std::string_view> path) {
    const json::Value* at = &value;
    for (std::string_view key : path) {
        at = at->find(key);
        if (at == nullptr) {
            return std::nullopt;
        }
    }
    if (at->is_null()) {
        return std::nullopt;
    }
    if (at->kind() == json::Value::Kind::string) {
        return at->as_string();
    }
    return json::to_text(*at);
}

constexpr std::int64_t seconds_per_day = 86'400;

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }

/// Whole Unix seconds of a JSON number, or nothing when it is not finite or outside the years -9999 to 9999.
std::optional<std::int64_t> unix_seconds(const json::Value& number) {
    using timespec::Instant;
    switch (number.kind()) {
        case json::Value::Kind::u64:
            if (number.as_u64() > static_cast<std::uint64_t>(Instant::max_seconds)) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(number.as_u64());
        case json::Value::Kind::i64:
            if (number.as_i64() < Instant::min_seconds) {
                return std::nullopt;
            }
            return number.as_i64();
        case json::Value::Kind::f64: {
            const double floored = std::floor(number.as_f64());
            // Both bounds are exact in a double; the comparison is false for NaN.
            if (!(floored >= static_cast<double>(Instant::min_seconds) &&
                  floored <= static_cast<double>(Instant::max_seconds))) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(floored);
        }
        case json::Value::Kind::null:
        case json::Value::Kind::boolean:
        case json::Value::Kind::string:
        case json::Value::Kind::array:
        case json::Value::Kind::object:
            return std::nullopt;
    }
    return std::nullopt;
}

/// "YYYY-MM-DD HH:MM:SS" of the local reading of whole Unix seconds; years before 0 carry a minus sign.
std::string local_text(std::int64_t seconds, const timespec::TimeZone& zone) {
    const std::int64_t local = timespec::to_local(timespec::Instant{seconds, 0}, zone).seconds;
    const std::int64_t days = floor_div(local, seconds_per_day);
    const std::int64_t second_of_day = local - days * seconds_per_day;
    const date::year_month_day ymd{date::sys_days{date::days{days}}};
    const int year = static_cast<int>(ymd.year());
    return fmt::format("{}{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year < 0 ? "-" : "", year < 0 ? -year : year,
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), second_of_day / 3600,
                       second_of_day / 60 % 60, second_of_day % 60);
}

std::string time_part(const json::Value& event, const timespec::TimeZone& zone) {
    const json::Value* timestamp = event.find("timestamp");
    if (timestamp != nullptr && timestamp->is_number()) {
        if (const auto seconds = unix_seconds(*timestamp)) {
            return local_text(*seconds, zone);
        }
    }
    return lookup(event, {"timestamp"}).value_or("");
}

/// The event's own `key`, else `inner_key` of its downtime, else of its comment (their events name no object at
/// the top).
std::optional<std::string> object_name(const json::Value& event, std::string_view key, std::string_view inner_key) {
    std::optional<std::string> name = lookup(event, {key});
    if (!name) {
        name = lookup(event, {"downtime", inner_key});
    }
    if (!name) {
        name = lookup(event, {"comment", inner_key});
    }
    return name;
}

std::string object_part(const json::Value& event) {
    const std::optional<std::string> host = object_name(event, "host", "host_name");
    const std::optional<std::string> service = object_name(event, "service", "service_name");
    if (service && !service->empty()) {
        return fmt::format("{}!{}", host.value_or(""), *service);
    }
    return host.value_or("");
}

/// The text up to the first line feed, without a carriage return right before it.
std::string first_line(std::string text) {
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
        text.resize(end > 0 && text[end - 1] == '\r' ? end - 1 : end);
    }
    return text;
}

std::string output_part(const json::Value& event) {
    if (auto output = lookup(event, {"check_result", "output"})) {
        return first_line(std::move(*output));
    }
    // A comment event's "comment" is the whole comment object; its text is what the line shows.
    if (const json::Value* comment = event.find("comment");
        comment != nullptr && comment->kind() == json::Value::Kind::object) {
        return lookup(*comment, {"text"}).value_or("");
    }
    if (auto comment = lookup(event, {"comment"})) {
        return std::move(*comment);
    }
    return lookup(event, {"downtime", "comment"}).value_or("");
}

/// `field != "" && field == "<name>"`, or for a name with `*` or `?` `field != "" && match("<name>", field)`.
void append_name_term(std::string& text, std::string_view field, std::string_view name) {
    text += field;
    text += R"( != "" && )";
    if (is_pattern(name)) {
        text += "match(";
        json::append_json_string(text, name);
        text += ", ";
        text += field;
        text += ")";
        return;
    }
    text += field;
    text += " == ";
    json::append_json_string(text, name);
}

/// Prints one merged item: an event as its line, an I/O error ends the watch.
error::Result<void> print_item(output::OutputFormat format, const timespec::TimeZone& zone, const std::string& instance,
                               Item item) {
    if (!item) {
        // The stream's message is the whole text; there is no system error code behind it.
        return tl::unexpected(error::Error(error::Error::EventStream{error::IoError{{}, std::move(item.error().message)}}));
    }
    json::Value value = item->serialize();
    if (value.kind() == json::Value::Kind::object) {
        value.as_object().insert_or_assign("instance", json::Value(instance));
    }
    return output::emit_line(format, event_summary(instance, value, zone), value);
}

/// A stream that failed with an exception (running out of memory, say) ends the watch with that failure as its
/// stream error.
error::Error stream_failure(const std::exception_ptr& failure) {
    std::string text = "the event stream failed";
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        text = "out of memory while reading the event stream";
    } catch (const std::exception& e) {
        text = fmt::format("the event stream failed: {}", e.what());
    } catch (...) {
    }
    return error::Error(error::Error::EventStream{error::IoError{{}, std::move(text)}});
}

/// Prints the merged items as they arrive. A stream that ends while others remain is told of in a warning; the
/// end of the last one fails the watch.
boost::asio::awaitable<error::Result<void>> print_events(Merged& merge, const std::vector<std::string>& names,
                                                         output::OutputFormat format, const timespec::TimeZone& zone) {
    std::size_t open = merge.added();
    for (;;) {
        std::optional<std::pair<std::size_t, std::optional<Item>>> item;
        std::exception_ptr failure;
        try {
            item = co_await merge.next();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            QUORVIX_CO_RETURN_ERROR(void, stream_failure(failure));
        }
        if (!item) {
            break;
        }
        const std::string& instance = names[item->first];
        if (!item->second) {
            // Icinga ends every stream when it reloads its configuration; the watch says so rather than fall
            // silent, and fails once no instance is left to watch.
            if (--open == 0) {
                QUORVIX_CO_RETURN_ERROR(void, error::Error(error::Error::StreamEnded{instance}));
            }
            OSTREL_LOG(warn, log_target, {}, "event stream of Icinga instance {} ended", instance);
            continue;
        }
        error::Result<void> printed = print_item(format, zone, instance, std::move(*item->second));
        if (!printed) {
            co_return printed;
        }
    }
    error::Result<void> done;
    co_return done;
}

}  // namespace

IcingaEventStreamType event_type(EventTypeArg type) noexcept {
    switch (type) {
        case EventTypeArg::CheckResult: return IcingaEventStreamType::CheckResult;
        case EventTypeArg::StateChange: return IcingaEventStreamType::StateChange;
        case EventTypeArg::Notification: return IcingaEventStreamType::Notification;
        case EventTypeArg::AcknowledgementSet: return IcingaEventStreamType::AcknowledgementSet;
        case EventTypeArg::AcknowledgementCleared: return IcingaEventStreamType::AcknowledgementCleared;
        case EventTypeArg::CommentAdded: return IcingaEventStreamType::CommentAdded;
        case EventTypeArg::CommentRemoved: return IcingaEventStreamType::CommentRemove;
        case EventTypeArg::DowntimeAdded: return IcingaEventStreamType::DowntimeAdded;
        case EventTypeArg::DowntimeRemoved: return IcingaEventStreamType::DowntimeRemoved;
        case EventTypeArg::DowntimeStarted: return IcingaEventStreamType::DowntimeStarted;
        case EventTypeArg::DowntimeTriggered: return IcingaEventStreamType::DowntimeTriggered;
        case EventTypeArg::Flapping: return IcingaEventStreamType::Flapping;
    }
    return IcingaEventStreamType::StateChange;
}

std::vector<IcingaEventStreamType> event_kinds(const std::vector<EventTypeArg>& types) {
    if (types.empty()) {
        return {IcingaEventStreamType::StateChange,    IcingaEventStreamType::AcknowledgementSet,
                IcingaEventStreamType::AcknowledgementCleared, IcingaEventStreamType::DowntimeAdded,
                IcingaEventStreamType::DowntimeRemoved, IcingaEventStreamType::DowntimeStarted};
    }
    std::vector<IcingaEventStreamType> kinds;
    kinds.reserve(types.size());
    for (EventTypeArg type : types) {
        kinds.push_back(event_type(type));
    }
    return kinds;
}

IcingaFilter event_filter(std::string_view host, const std::optional<std::string>& service) {
    // Most events name their object at the top; downtime and comment events only inside their downtime or
    // comment. A key missing on the way reads as null, which equals "" and which match("*", ...) accepts, so
    // every name term first asks for a name that is there and not empty.
    struct Names {
        std::string_view host;
        std::string_view service;
    };
    static constexpr Names places[] = {{"event.host", "event.service"},
                                       {"event.downtime.host_name", "event.downtime.service_name"},
                                       {"event.comment.host_name", "event.comment.service_name"}};
    std::string text;
    for (const Names& names : places) {
        if (!text.empty()) {
            text += " || ";
        }
        text += "(";
        append_name_term(text, names.host, host);
        if (service) {
            text += " && ";
            append_name_term(text, names.service, *service);
        }
        text += ")";
    }
    IcingaFilter filter;
    filter.object_type = ostrel::types::enums::object_type::IcingaObjectType::Host;
    filter.filter = std::move(text);
    return filter;
}

std::string event_queue_name() { return fmt::format("quorvix-{}", ::getpid()); }

std::string event_summary(std::string_view instance, const json::Value& event, const timespec::TimeZone& zone) {
    return fmt::format("{} {} {} {} {} {}", time_part(event, zone), instance, lookup(event, {"type"}).value_or(""),
                       object_part(event), lookup(event, {"state"}).value_or(""), output_part(event));
}

std::string event_summary(std::string_view instance, const json::Value& event) {
    return event_summary(instance, event, timespec::system_zone());
}

boost::asio::awaitable<error::Result<void>> event_watch(const Context& context, std::optional<std::string> host,
                                                        std::optional<std::string> service,
                                                        std::vector<EventTypeArg> types) {
    auto connections = co_await context.for_optional_host(host);
    QUORVIX_CO_TRY(void, connections);
    const std::vector<std::string> kinds =
        ostrel::api::async_client::Icinga2Async::type_names(event_kinds(types));
    std::optional<ostrel::types::rest::RequestBody> body;
    if (host) {
        body = ostrel::types::rest::request_body_of(event_filter(*host, service));
    }
    const std::string queue = event_queue_name();

    // Each stream is read from the moment it is open, so nothing is lost while the next one opens; an opening
    // failure drops the merge, which closes the streams opened before.
    Merged merge(co_await boost::asio::this_coro::executor);
    std::vector<std::string> names;
    for (const config::Connection& connection : *connections) {
        ostrel::error::Result<Stream> opened =
            co_await connection.client.event_stream_with(EventDecoder{}, kinds, queue, body);
        if (!opened) {
            QUORVIX_CO_RETURN_ERROR(void, error::Error(error::Error::Icinga{std::move(opened.error())}));
        }
        merge.add(EndMarked(std::move(*opened)));
        names.push_back(connection.name());
    }

    const timespec::TimeZone zone = timespec::system_zone();
    error::Result<void> watched = co_await print_events(merge, names, context.format(), zone);
    co_return watched;
}

}  // namespace trelm_quorvix::commands
