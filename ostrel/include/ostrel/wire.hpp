// The JSON conventions of the Icinga 2 API: timestamps as seconds since the epoch (0 = none for optional
// ones), durations in whole seconds, and texts or parsed values where the empty string stands for none.
//
// Each convention is a value form for record field tables (IcingaTimestamp, OptionalIcingaTimestamp,
// EmptyStringOrString, EmptyStringOrParse<T>, OptionalSecondsAsDuration) and a pair of functions that read
// it from buffered content and write it as JSON text or as a generic value.
#pragma once

#include "ostrel/json/content.hpp"
#include "ostrel/json/error.hpp"
#include "ostrel/json/forms.hpp"
#include "ostrel/json/value.hpp"
#include "ostrel/json/writer.hpp"
#include "ostrel/wire/duration.hpp"
#include "ostrel/wire/ip_address.hpp"
#include "ostrel/wire/timestamp.hpp"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::wire {

namespace detail {
inline constexpr const char* timestamp_out_of_range = "timestamp was not in range";

/// Reads an optional text: null and the empty string are none, and any other string is handed to
/// `read_text` (which sets `out`).
template <class B, class T, class ReadText>
[[nodiscard]] [[gnu::always_inline]] inline bool read_empty_string_or(B& b, std::optional<T>& out,
                                                                      ReadText&& read_text) {
    return json::read_null_or(b, out, [&] {
        std::string_view s;
        if (!b.read_string(s, "a string")) {
            return false;
        }
        if (s.empty()) {
            out.reset();
            return true;
        }
        return read_text(s);
    });
}
}  // namespace detail

/// A timestamp: a JSON number of seconds since the epoch (an integer converted; "f64" otherwise); written
/// as a floating-point number.
struct IcingaTimestamp {
    using value_type = Timestamp;
    template <class B>
    [[nodiscard]] static bool read(B& b, Timestamp& out) {
        json::Number n;
        if (!b.read_number(n, "f64")) {
            return false;
        }
        const auto t = Timestamp::from_unix_seconds(n.to_f64());
        if (!t) {
            return b.fail_custom(detail::timestamp_out_of_range, json::Where::late);
        }
        out = *t;
        return true;
    }
    static void write(json::TextWriter& w, const Timestamp& t) { w.f64(t.to_unix_seconds()); }
    [[nodiscard]] static json::Value to_value(const Timestamp& t) { return json::Value(t.to_unix_seconds()); }
};

/// An optional timestamp: as IcingaTimestamp, but a number equal to zero is none (null is no number);
/// none is written as 0.0.
struct OptionalIcingaTimestamp {
    using value_type = std::optional<Timestamp>;
    template <class B>
    [[nodiscard]] static bool read(B& b, std::optional<Timestamp>& out) {
        json::Number n;
        if (!b.read_number(n, "f64")) {
            return false;
        }
        const double seconds = n.to_f64();
        if (seconds == 0.0) {
            out.reset();
            return true;
        }
        const auto t = Timestamp::from_unix_seconds(seconds);
        if (!t) {
            return b.fail_custom(detail::timestamp_out_of_range, json::Where::late);
        }
        out = t;
        return true;
    }
    static void write(json::TextWriter& w, const std::optional<Timestamp>& t) {
        w.f64(t ? t->to_unix_seconds() : 0.0);
    }
    [[nodiscard]] static json::Value to_value(const std::optional<Timestamp>& t) {
        return json::Value(t ? t->to_unix_seconds() : 0.0);
    }
};

/// An optional text: null and the empty string are none, any other string is kept unchanged; none is
/// written as the empty string.
struct EmptyStringOrString {
    using value_type = std::optional<std::string>;
    template <class B>
    [[nodiscard]] static bool read(B& b, std::optional<std::string>& out) {
        return detail::read_empty_string_or(b, out, [&](std::string_view s) {
            out.emplace(s);
            return true;
        });
    }
    static void write(json::TextWriter& w, const std::optional<std::string>& v) { w.string(v ? *v : ""); }
    [[nodiscard]] static json::Value to_value(const std::optional<std::string>& v) {
        return json::Value(v ? *v : std::string());
    }
};

/// An optional value parsed from text by T::parse (a typed name, an IPv6 address): null and the empty
/// string are none; a parser failure is the whole message. None is written as the empty string, a value
/// as its text form.
template <class T>
struct EmptyStringOrParse {
    using value_type = std::optional<T>;
    template <class B>
    [[nodiscard]] static bool read(B& b, std::optional<T>& out) {
        return detail::read_empty_string_or(b, out, [&](std::string_view s) {
            auto parsed = T::parse(s);
            if (!parsed) {
                return b.fail_custom(std::move(parsed.error()), json::Where::late);
            }
            out = std::move(*parsed);
            return true;
        });
    }
    static void write(json::TextWriter& w, const std::optional<T>& v) { w.string(v ? fmt::to_string(*v) : ""); }
    [[nodiscard]] static json::Value to_value(const std::optional<T>& v) {
        return json::Value(v ? fmt::to_string(*v) : std::string());
    }
};

/// An optional duration in whole seconds: null is none, a JSON integer in the signed 64-bit range that many
/// seconds ("i64"); written as its whole seconds toward zero, none as null.
struct OptionalSecondsAsDuration {
    using value_type = std::optional<Duration>;
    template <class B>
    [[nodiscard]] static bool read(B& b, std::optional<Duration>& out) {
        return json::read_null_or(b, out, [&] {
            std::int64_t seconds = 0;
            if (!json::form::I64::read(b, seconds)) {
                return false;
            }
            out = Duration::from_seconds(seconds);
            return true;
        });
    }
    static void write(json::TextWriter& w, const std::optional<Duration>& d) {
        if (d) {
            w.i64(d->whole_seconds());
        } else {
            w.null();
        }
    }
    [[nodiscard]] static json::Value to_value(const std::optional<Duration>& d) {
        return d ? json::Value(d->whole_seconds()) : json::Value();
    }
};

/// A value parsed from a JSON string by T::parse, expecting T::json_expecting; a parser failure is placed
/// right after the string (IPv4 and IPv6 addresses). Written as its text form.
template <class T>
struct ParsedText {
    using value_type = T;
    template <class B>
    [[nodiscard]] static bool read(B& b, T& out) {
        std::string_view s;
        if (!b.read_string(s, T::json_expecting)) {
            return false;
        }
        auto parsed = T::parse(s);
        if (!parsed) {
            return b.fail_custom(std::move(parsed.error()), json::Where::here);
        }
        out = std::move(*parsed);
        return true;
    }
    static void write(json::TextWriter& w, const T& v) { w.string(fmt::to_string(v)); }
    [[nodiscard]] static json::Value to_value(const T& v) { return json::Value(fmt::to_string(v)); }
};

// ---- the conventions as functions over buffered content and written values ----

/// Reads a timestamp; fails as invalid type expecting "f64", or with "timestamp was not in range".
[[nodiscard]] json::Result<Timestamp> deserialize_icinga_timestamp(const json::Content& c);
/// Reads an optional timestamp: zero is none.
[[nodiscard]] json::Result<std::optional<Timestamp>> deserialize_optional_icinga_timestamp(const json::Content& c);
/// Reads an optional text: null and "" are none.
[[nodiscard]] json::Result<std::optional<std::string>> deserialize_empty_string_or_string(const json::Content& c);
/// Reads an optional value parsed by T::parse: null and "" are none.
template <class T>
[[nodiscard]] json::Result<std::optional<T>> deserialize_empty_string_or_parse(const json::Content& c) {
    return json::read_from_content<std::optional<T>, EmptyStringOrParse<T>>(c);
}
/// Reads an optional duration in whole seconds: null is none.
[[nodiscard]] json::Result<std::optional<Duration>> deserialize_optional_seconds_as_duration(const json::Content& c);

/// A timestamp as seconds since the epoch, a floating-point number.
[[nodiscard]] json::Value serialize_icinga_timestamp(const Timestamp& t);
void serialize_icinga_timestamp(json::TextWriter& w, const Timestamp& t);
/// An optional timestamp; none as 0.0.
[[nodiscard]] json::Value serialize_optional_icinga_timestamp(const std::optional<Timestamp>& t);
void serialize_optional_icinga_timestamp(json::TextWriter& w, const std::optional<Timestamp>& t);
/// An optional text; none as "".
[[nodiscard]] json::Value serialize_none_as_empty_string(const std::optional<std::string>& v);
void serialize_none_as_empty_string(json::TextWriter& w, const std::optional<std::string>& v);
/// An optional value with a text form; none as "".
template <class T>
[[nodiscard]] json::Value serialize_none_as_empty_string_or_to_string(const std::optional<T>& v) {
    return EmptyStringOrParse<T>::to_value(v);
}
template <class T>
void serialize_none_as_empty_string_or_to_string(json::TextWriter& w, const std::optional<T>& v) {
    EmptyStringOrParse<T>::write(w, v);
}
/// An optional duration as its whole seconds toward zero; none as null.
[[nodiscard]] json::Value serialize_optional_duration_as_seconds(const std::optional<Duration>& d);
void serialize_optional_duration_as_seconds(json::TextWriter& w, const std::optional<Duration>& d);

}  // namespace ostrel::wire

namespace ostrel::json {
template <>
struct DefaultForm<wire::Timestamp> {
    using type = wire::IcingaTimestamp;
};
}  // namespace ostrel::json
