// The logging interface of the API package: records with a level, a target, a message and fields,
// and the process-wide stack of entered spans. The program installs the dispatcher that filters and
// writes records; without one they go nowhere.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::log {

/// Severity, in ascending order: a filter at `warn` admits `warn` and `error`.
enum class Level { trace, debug, info, warn, error };

/// "TRACE", "DEBUG", "INFO", "WARN" or "ERROR".
[[nodiscard]] std::string_view level_name(Level level) noexcept;

/// One named value attached to a record or a span.
struct Field {
    std::string name;
    std::string value;
};

/// Where a record was emitted.
struct SourceLocation {
    std::string_view file;
    unsigned line = 0;
};

/// One log record: `target` is the module path of the emitting code, e.g. "ostrel::api::async_client".
struct Record {
    Level level = Level::info;
    std::string_view target;
    std::string message;
    std::vector<Field> fields;
    SourceLocation location;
    /// The message is the program's own text laid out over several lines (a debug form whose texts are
    /// quoted, a backtrace): line destinations keep its line feeds. Otherwise they escape line feeds like
    /// every other control character, so that text from outside cannot start a line of its own.
    bool multiline = false;
};

/// An entered span as the destinations see it.
struct SpanData {
    Level level = Level::info;
    std::string target;
    std::string name;
    std::vector<Field> fields;
};

/// The entered spans, outermost first, shared with the span guards that own them.
using SpanStack = std::vector<std::shared_ptr<const SpanData>>;

/// Receives every record whose level and target the dispatcher admits.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    /// True when a record of this level and target would be written by any destination.
    [[nodiscard]] virtual bool enabled(Level level, std::string_view target) const = 0;
    virtual void dispatch(const Record& record) = 0;
};

/// Installs the process-wide dispatcher (nullptr removes it). Not thread-safe: call during start-up.
void set_dispatcher(Dispatcher* dispatcher) noexcept;

/// The installed dispatcher, or nullptr.
[[nodiscard]] Dispatcher* dispatcher() noexcept;

/// True when a record of this level and target would be written; callers check it before formatting
/// expensive messages (reply bodies).
[[nodiscard]] bool enabled(Level level, std::string_view target) noexcept;

/// Sends a finished record to the dispatcher, if one is installed and admits it.
void emit(Record record);

namespace detail {

template <class... Args>
void log_record(bool multiline, Level level, std::string_view target, SourceLocation location,
                std::vector<Field> fields, fmt::format_string<Args...> format, Args&&... args) {
    if (!enabled(level, target)) {
        return;
    }
    emit(Record{level, target, fmt::format(format, std::forward<Args>(args)...), std::move(fields), location,
                multiline});
}

}  // namespace detail

/// Formats and emits a record with fields; formatting is skipped when nothing would write it.
template <class... Args>
void log(Level level, std::string_view target, SourceLocation location, std::vector<Field> fields,
         fmt::format_string<Args...> format, Args&&... args) {
    detail::log_record(false, level, target, location, std::move(fields), format, std::forward<Args>(args)...);
}

/// `log` for a message that is the program's own multi-line text (`Record::multiline`).
template <class... Args>
void log_lines(Level level, std::string_view target, SourceLocation location, std::vector<Field> fields,
               fmt::format_string<Args...> format, Args&&... args) {
    detail::log_record(true, level, target, location, std::move(fields), format, std::forward<Args>(args)...);
}

/// A snapshot of the entered spans of the process, outermost first. Spans are process-wide, not per
/// thread: every record carries the context of all spans entered at the time it is emitted.
[[nodiscard]] SpanStack current_spans();

/// Enters a span for its lifetime: records emitted meanwhile carry its name and fields as context.
/// Guards may be left in any order; each removes exactly its own span.
class Span {
public:
    Span(Level level, std::string_view target, std::string name, std::vector<Field> fields = {});
    ~Span();
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;
    Span(Span&&) = delete;
    Span& operator=(Span&&) = delete;

    /// Leaves the span before the guard goes out of scope; later calls do nothing.
    void exit() noexcept;

private:
    std::shared_ptr<const SpanData> data_;
};

}  // namespace ostrel::log

#define OSTREL_LOG(level, target, fields, ...)                                                          \
    ::ostrel::log::log(::ostrel::log::Level::level, target, ::ostrel::log::SourceLocation{__FILE__, __LINE__}, \
                       fields, __VA_ARGS__)

/// `OSTREL_LOG` for a message that is the program's own multi-line text (`Record::multiline`).
#define OSTREL_LOG_LINES(level, target, fields, ...)                                                          \
    ::ostrel::log::log_lines(::ostrel::log::Level::level, target,                                             \
                             ::ostrel::log::SourceLocation{__FILE__, __LINE__}, fields, __VA_ARGS__)
