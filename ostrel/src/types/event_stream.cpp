// Reading event lines in two passes (tag and held members, then the kind's record) and writing events back.
#include "ostrel/types/event_stream.hpp"

#include "ostrel/json/json.hpp"
#include "ostrel/json/tagged.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace ostrel::types::event_stream {

namespace {

using enums::event_stream_type::IcingaEventStreamType;

constexpr std::size_t kind_count = std::variant_size_v<IcingaEvent::Record>;

/// The tags in kind order: the kinds' text forms, so a removed comment is tagged "CommentRemoved", as the
/// server writes it.
constexpr std::array<json::NameEntry, kind_count> tags = [] {
    std::array<json::NameEntry, kind_count> t{};
    for (std::size_t i = 0; i < kind_count; ++i) {
        t[i] = json::NameEntry{enums::event_stream_type::text_form(static_cast<IcingaEventStreamType>(i)),
                               static_cast<std::uint16_t>(i)};
    }
    return t;
}();
static_assert(json::enum_table_of<IcingaEventStreamType>.variants.size() == kind_count,
              "one event record per event stream type");

constexpr std::string_view expected_event = "internally tagged enum IcingaEvent";

// ---- the kind's record from the held content ----

/// The form a record travels in: its numeric-state form where it has one (a to_numeric_state of its own),
/// otherwise itself.
template <class R>
struct WireOf {
    using type = R;
};
template <class R>
    requires requires(const R& record) { to_numeric_state(record); }
struct WireOf<R> {
    using type = decltype(to_numeric_state(std::declval<const R&>()));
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
    // First the tag and the other members or elements, held; then the kind's record from them.
    json::Result<json::TaggedValue> tagged = json::read_tagged(line, "type", tags, expected_event);
    if (!tagged) {
        return tl::unexpected(std::move(tagged).error());
    }
    return kind_readers[tagged->variant](tagged->held);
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
