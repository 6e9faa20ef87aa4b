// Reading event lines in two passes (tag and held members, then the kind's record) and writing events back.
#include "ostrel/types/event_stream.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace ostrel::types::event_stream {

namespace {

namespace jd = json::detail;
using enums::event_stream_type::IcingaEventStreamType;

constexpr std::size_t kind_count = std::variant_size_v<IcingaEvent::Record>;

/// The tags in kind order: the kinds' text forms, so a removed comment is tagged "CommentRemoved", as the
/// server writes it.
constexpr std::array<jd::NameEntry, kind_count> tags = [] {
    std::array<jd::NameEntry, kind_count> t{};
    for (std::size_t i = 0; i < kind_count; ++i) {
        t[i] = jd::NameEntry{enums::event_stream_type::text_form(static_cast<IcingaEventStreamType>(i)),
                             static_cast<std::uint16_t>(i)};
    }
    return t;
}();
static_assert(json::enum_table_of<IcingaEventStreamType>.variants.size() == kind_count,
              "one event record per event stream type");

constexpr std::string_view expected_event = "internally tagged enum IcingaEvent";

// ---- first pass: the tag and the held members or elements ----

struct Envelope {
    bool tagged = false;
    std::size_t kind = 0;
    json::Content held;
};

bool read_tag(jd::TextReader& r, Envelope& env) {
    std::string_view text;
    if (!r.read_string(text, "variant identifier")) {
        return false;
    }
    for (const jd::NameEntry& t : tags) {
        if (t.name == text) {
            env.kind = t.variant;
            env.tagged = true;
            return true;
        }
    }
    return r.fail_custom(jd::unknown_variant_message(text, tags), jd::Where::here);
}

bool read_object(jd::TextReader& r, Envelope& env) {
    if (!r.enter()) {
        return false;
    }
    json::Content::Members members;
    bool first = true;
    bool ok = true;
    for (;;) {
        std::string_view key;
        const jd::Next n = r.next_key(first, key);
        if (n == jd::Next::end) {
            break;
        }
        if (n == jd::Next::error) {
            ok = false;
            break;
        }
        const bool is_tag = key == "type";
        // A second tag fails before its value is looked at.
        if (is_tag && env.tagged) {
            ok = r.fail_custom("duplicate field `type`", jd::Where::late);
            break;
        }
        if (!r.colon()) {
            ok = false;
            break;
        }
        r.push_key(key);
        if (is_tag) {
            ok = read_tag(r, env);
        } else {
            json::ContentMember& m = members.emplace_back();
            m.key.assign(key.data(), key.size());
            ok = r.read_content(m.value);
        }
        r.pop();
        if (!ok) {
            break;
        }
    }
    if (ok && !env.tagged) {
        ok = r.fail_custom("missing field `type`", jd::Where::late);
    }
    r.leave();
    if (!r.finish_object(ok)) {
        return false;
    }
    env.held = json::Content(std::move(members));
    return true;
}

bool read_array(jd::TextReader& r, Envelope& env) {
    if (!r.enter()) {
        return false;
    }
    json::Content::List elements;
    bool first = true;
    bool ok = true;
    for (std::uint64_t index = 0;; ++index) {
        const jd::Next n = r.next_element(first);
        if (n == jd::Next::end) {
            break;
        }
        if (n == jd::Next::error) {
            ok = false;
            break;
        }
        r.push_index(index);
        ok = index == 0 ? read_tag(r, env) : r.read_content(elements.emplace_back());
        r.pop();
        if (!ok) {
            break;
        }
    }
    if (ok && !env.tagged) {
        ok = r.fail_custom("missing field `type`", jd::Where::late);
    }
    r.leave();
    if (!r.finish_array(ok)) {
        return false;
    }
    env.held = json::Content(std::move(elements));
    return true;
}

bool read_envelope(jd::TextReader& r, Envelope& env) {
    if (!r.skip_ws()) {
        return r.fail(jd::Syntax::eof_value, jd::Where::peek);
    }
    switch (r.peek_char()) {
        case '{':
            return read_object(r, env);
        case '[':
            return read_array(r, env);
        default:
            return r.invalid_type_at_value(expected_event);
    }
}

// ---- second pass: the kind's record from the held content ----

/// The form a record travels in: itself, or a numeric-state form converted after reading.
template <class R>
struct WireOf {
    using type = R;
};
template <>
struct WireOf<state_change::IcingaEventStateChange> {
    using type = state_change::IcingaEventStateChangeNumericState;
};
template <>
struct WireOf<acknowledgement_set::IcingaEventAcknowledgementSet> {
    using type = acknowledgement_set::IcingaEventAcknowledgementSetNumericState;
};
template <>
struct WireOf<acknowledgement_cleared::IcingaEventAcknowledgementCleared> {
    using type = acknowledgement_cleared::IcingaEventAcknowledgementClearedNumericState;
};
template <>
struct WireOf<flapping::IcingaEventFlapping> {
    using type = flapping::IcingaEventFlappingNumericState;
};

/// Older servers and documentation name the flapping thresholds "flapping_threshold_low" and
/// "flapping_threshold_high"; they are read as the keys the server sends, so that a line holding both
/// spellings fails as a repeated key.
void map_flapping_keys(json::Content& held) {
    if (held.kind() != json::Content::Kind::object) {
        return;
    }
    for (json::ContentMember& m : held.as_members()) {
        if (m.key == "flapping_threshold_low") {
            m.key = "threshold_low";
        } else if (m.key == "flapping_threshold_high") {
            m.key = "threshold_high";
        }
    }
}

template <std::size_t I>
json::Result<IcingaEvent> read_kind(json::Content& held) {
    using R = std::variant_alternative_t<I, IcingaEvent::Record>;
    using W = typename WireOf<R>::type;
    if constexpr (std::is_same_v<R, flapping::IcingaEventFlapping>) {
        map_flapping_keys(held);
    }
    json::Result<W> wire = json::read_from_content<W>(held);
    if (!wire) {
        return tl::unexpected(std::move(wire.error()));
    }
    if constexpr (std::is_same_v<W, R>) {
        return IcingaEvent{IcingaEvent::Record(std::in_place_index<I>, std::move(*wire))};
    } else {
        auto converted = from_numeric_state(std::move(*wire));
        if (!converted) {
            return tl::unexpected(json::Error(converted.error().to_string()));
        }
        return IcingaEvent{IcingaEvent::Record(std::in_place_index<I>, std::move(*converted))};
    }
}

using KindReader = json::Result<IcingaEvent> (*)(json::Content&);
constexpr auto kind_readers = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<KindReader, sizeof...(I)>{&read_kind<I>...};
}
(std::make_index_sequence<kind_count>{});

}  // namespace

IcingaEventStreamType IcingaEvent::kind() const noexcept { return static_cast<IcingaEventStreamType>(value.index()); }

std::string_view event_tag(IcingaEventStreamType kind) noexcept {
    const auto i = static_cast<std::size_t>(kind);
    return i < kind_count ? tags[i].name : std::string_view();
}

json::Result<IcingaEvent> read_event_line(std::string_view line) {
    jd::ReadContext ctx(true);
    jd::TextReader reader(ctx, line);
    Envelope env;
    if (!read_envelope(reader, env)) {
        return tl::unexpected(ctx.take_error(line));
    }
    return kind_readers[env.kind](env.held);
}

json::Value IcingaEvent::serialize() const {
    json::Value::Object object;
    std::visit(
        [&object](const auto& record) {
            using R = std::remove_cvref_t<decltype(record)>;
            if constexpr (std::is_same_v<typename WireOf<R>::type, R>) {
                json::insert_record_entries(object, record);
            } else {
                json::insert_record_entries(object, to_numeric_state(record));
            }
        },
        value);
    object.insert_or_assign("type", json::Value(event_tag(kind())));
    return json::Value(std::move(object));
}

void debug_value(json::DebugWriter& w, const IcingaEvent& event) {
    w.begin_tuple(json::enum_name(event.kind()));
    w.tuple_element();
    std::visit([&w](const auto& record) { json::write_debug(w, record); }, event.value);
    w.end_tuple();
}

}  // namespace ostrel::types::event_stream
