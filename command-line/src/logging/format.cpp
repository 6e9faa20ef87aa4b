// The line format of the console and the log file. Messages and field values carry text from outside, so
// their control characters are escaped here, where every record is rendered.
#include "trelm_quorvix/logging/format.hpp"

#include "trelm_quorvix/debug_quote.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <ctime>
#include <iterator>
#include <string_view>

namespace trelm_quorvix::logging {
namespace {

using ostrel::log::Level;

// Ends all styles at once, not just the latest, so styled pieces must follow one another and
// cannot be nested.
constexpr std::string_view reset = "\x1b[0m";
constexpr std::string_view dim = "\x1b[2m";
constexpr std::string_view bold = "\x1b[1m";
constexpr std::string_view italic = "\x1b[3m";

std::string_view level_colour(Level level) noexcept {
    switch (level) {
        case Level::trace: return "\x1b[35m";
        case Level::debug: return "\x1b[34m";
        case Level::info: return "\x1b[32m";
        case Level::warn: return "\x1b[33m";
        case Level::error: return "\x1b[31m";
    }
    // Reached only for a value outside the enumerators; the level is then written without a colour
    // of its own.
    return "";
}

// Appends `text`, wrapped in `style` when colour is on.
void styled(std::string& out, bool colour, std::string_view style, std::string_view text) {
    if (colour) {
        out += style;
        out += text;
        out += reset;
    } else {
        out += text;
    }
}

// Appends the time in UTC with six fraction digits, so every time in a four-digit year has the
// same width and sorts as text.
void append_time(std::string& out, std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    auto seconds = micros / 1'000'000;
    auto fraction = micros % 1'000'000;
    // Division rounds toward zero, so a time before 1970 leaves a negative fraction, and a second
    // is borrowed: -1 microsecond becomes second -1 with fraction 999999, shown as
    // 23:59:59.999999.
    if (fraction < 0) {
        fraction += 1'000'000;
        --seconds;
    }
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    fmt::format_to(std::back_inserter(out), "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", tm.tm_year + 1900,
                   tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, fraction);
}

// Only the first field gets first_separator; later ones get a space. Fields a=1 and b=2 give "a=1
// b=2" after an empty first separator.
void append_fields(std::string& out, bool colour, const std::vector<ostrel::log::Field>& fields,
                   std::string_view first_separator) {
    std::string_view separator = first_separator;
    for (const auto& f : fields) {
        out += separator;
        styled(out, colour, italic, f.name);
        styled(out, colour, dim, "=");
        append_controls_escaped(out, f.value);
        separator = " ";
    }
}

}  // namespace

void format_line(std::string& out, const ostrel::log::Record& record,
                 std::span<const ostrel::log::SpanData* const> spans, bool colour,
                 std::chrono::system_clock::time_point time) {
    if (colour) {
        out += dim;
        append_time(out, time);
        out += reset;
    } else {
        append_time(out, time);
    }
    out += ' ';
    // Padded before it is styled, so that the invisible colour codes do not count toward the five
    // columns.
    styled(out, colour, level_colour(record.level), fmt::format("{:>5}", ostrel::log::level_name(record.level)));
    out += ' ';
    if (!spans.empty()) {
        // Spans are written in the order given: "a" with field x=1 and then "b" without fields
        // give "a{x=1}:b:", and the space follows only after the last.
        for (const ostrel::log::SpanData* span : spans) {
            styled(out, colour, bold, span->name);
            if (!span->fields.empty()) {
                styled(out, colour, bold, "{");
                append_fields(out, colour, span->fields, "");
                styled(out, colour, bold, "}");
            }
            styled(out, colour, dim, ":");
        }
        out += ' ';
    }
    styled(out, colour, dim, record.target);
    styled(out, colour, dim, ":");
    out += ' ';
    // Unless the record is marked multiline, line feeds are escaped, so that a message cannot
    // start what looks like another record.
    append_controls_escaped(out, record.message, record.multiline ? LineFeeds::kept : LineFeeds::escaped);
    // Without a message, the space after the target already separates the first field.
    append_fields(out, colour, record.fields, record.message.empty() ? "" : " ");
    out += '\n';
}

}  // namespace trelm_quorvix::logging
