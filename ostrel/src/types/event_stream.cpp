// Reading one event stream line into an event, and writing events back as JSON values.
#include "ostrel/types/event_stream.hpp"

#include <array>
#include <optional>

#include <fmt/format.h>

#include "ostrel/types/event_stream/numeric_state.hpp"

namespace ostrel::types::event_stream {

namespace {

using Kind = IcingaEvent::Kind;
namespace jd = json::detail;

// Turns one line of JSON text into a typed event, and a typed event back into a JSON value or
// debug text. Reading takes two passes: split_line pulls out the tag and holds the rest as
// content, then read_kind picks the record type by that tag and reads it from the held content.
// The tag may therefore stand anywhere in an object, but must come first in an array. Kinds that
// carry a numeric state go through a wire form, which is converted after reading and restored
// before writing. The tables tags and kind_names are indexed by the numeric value of Kind, so both
// must keep the order of its enumerators.
constexpr std::array<std::string_view, 15> tags = {
    "CheckResult",     "StateChange",      "Notification",       "AcknowledgementSet", "AcknowledgementCleared",
    "CommentAdded",    "CommentRemoved",   "DowntimeAdded",      "DowntimeRemoved",    "DowntimeStarted",
    "DowntimeTriggered", "ObjectCreated",  "ObjectDeleted",      "ObjectModified",     "Flapping",
};

// These names serve the debug text and differ from the wire tags in one place: the seventh entry
// is CommentRemove, where the wire says CommentRemoved. Using this table for JSON would write a
// tag that kind_of_tag does not accept.
constexpr std::array<std::string_view, 15> kind_names = {
    "CheckResult",     "StateChange",      "Notification",       "AcknowledgementSet", "AcknowledgementCleared",
    "CommentAdded",    "CommentRemove",    "DowntimeAdded",      "DowntimeRemoved",    "DowntimeStarted",
    "DowntimeTriggered", "ObjectCreated",  "ObjectDeleted",      "ObjectModified",     "Flapping",
};

// Compares exactly, including case, and turns the index of the match into the kind. "StateChange"
// matches at index 1 and gives the enumerator with value 1, so inserting a tag in the middle
// without the same change to Kind would shift the later kinds.
std::optional<Kind> kind_of_tag(std::string_view text) {
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (tags[i] == text) {
            return static_cast<Kind>(i);
        }
    }
    return std::nullopt;
}

// Lists the accepted tags in table order, each in backquotes and separated by commas, so a new
// entry in tags shows up in the message by itself.
std::string unknown_tag_message(std::string_view text) {
    std::string m = fmt::format("unknown variant `{}`, expected one of ", text);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i != 0) {
            m += ", ";
        }
        m += '`';
        m += tags[i];
        m += '`';
    }
    return m;
}

/// Reads the tag value at the reader's place: a string naming one of the kinds.
bool read_tag(jd::TextReader& r, std::optional<Kind>& out) {
    std::string_view text;
    if (!r.read_string(text, "variant identifier")) {
        return false;
    }
    // An unknown tag leaves out empty and records the failure at the reader's current place, so
    // the caller sees both an unset kind and a false return.
    out = kind_of_tag(text);
    return out.has_value() || r.fail_custom(unknown_tag_message(text), jd::Where::here);
}

/// The first pass: the tag and the other members (or elements) held as content.
struct Split {
    // Only a placeholder until a split succeeds; both split functions assign kind and content
    // together as their last step.
    Kind kind{};
    json::Content content;
};

// Walks the members once, in the order they come. The tag goes to kind and the other members are
// kept as content, because the record type is not known until the tag has been seen. For
// {"host":"a","type":"CheckResult"} the host is held first and the kind found after it.
bool split_object(jd::TextReader& r, Split& out) {
    if (!r.enter()) {
        return false;
    }
    json::Content::Members members;
    std::optional<Kind> kind;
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
        // A second tag is refused as soon as its key is read, before the colon and value. Other
        // repeated keys are not checked here: each one is appended to members and left for the
        // record reader.
        if (key == "type" && kind) {
            ok = r.fail_custom("duplicate field `type`", jd::Where::here);
            break;
        }
        if (!r.colon()) {
            ok = false;
            break;
        }
        // The key is on the reader's path only while its value is being read. The pop below must
        // run after a failed read too, which is why ok is tested after it and not before.
        r.push_key(key);
        if (key == "type") {
            ok = read_tag(r, kind);
        } else {
            json::Content value;
            ok = r.read_content(value);
            if (ok) {
                members.push_back(json::ContentMember{std::string(key), std::move(value)});
            }
        }
        r.pop();
        if (!ok) {
            break;
        }
    }
    // Absence of the tag can be told only once the object has ended. Testing ok first keeps an
    // earlier error from being replaced by this one.
    if (ok && !kind) {
        ok = r.fail_custom("missing field `type`", jd::Where::late);
    }
    // Pairs with the successful enter above. Errors inside the loop break instead of returning, so
    // that this line and finish_object are reached on those paths too.
    r.leave();
    if (!r.finish_object(ok)) {
        return false;
    }
    // The kind is set here, because a missing tag has turned ok false and finish_object has been
    // given that result.
    out.kind = *kind;
    out.content = json::Content(std::move(members));
    return true;
}

// The positional counterpart of split_object: the first element is the tag and the following ones
// become the content list, without the tag. ["CheckResult", 1, 2] gives the kind CheckResult and
// the list [1, 2], so the record's first field sits at index 0 of the list.
bool split_array(jd::TextReader& r, Split& out) {
    if (!r.enter()) {
        return false;
    }
    json::Content::List elements;
    std::optional<Kind> kind;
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
        // The path uses the index in the original array, counting the tag, so the record's first
        // field is reported as index 1 during this pass.
        r.push_index(index);
        if (index == 0) {
            ok = read_tag(r, kind);
        } else {
            json::Content value;
            ok = r.read_content(value);
            if (ok) {
                elements.push_back(std::move(value));
            }
        }
        r.pop();
        if (!ok) {
            break;
        }
    }
    // Only an empty array gets here with ok still true and no kind, since a bad first element has
    // already failed in read_tag.
    if (ok && !kind) {
        ok = r.fail_custom("missing field `type`", jd::Where::late);
    }
    r.leave();
    if (!r.finish_array(ok)) {
        return false;
    }
    out.kind = *kind;
    out.content = json::Content(std::move(elements));
    return true;
}

// Chooses the split by the first character after white space. A blank line fails as an early end
// of input, and a value that is neither object nor array fails as an invalid type. The reader only
// records failures in ctx; the error is taken from there together with the line.
json::Result<Split> split_line(std::string_view line) {
    jd::ReadContext ctx(true);
    jd::TextReader r(ctx, line);
    Split out;
    bool ok = false;
    if (!r.skip_ws()) {
        ok = r.fail(jd::Syntax::eof_value, jd::Where::peek);
    } else if (r.peek_char() == '{') {
        ok = split_object(r, out);
    } else if (r.peek_char() == '[') {
        ok = split_array(r, out);
    } else {
        ok = r.invalid_type_at_value("internally tagged enum IcingaEvent");
    }
    if (!ok) {
        return tl::unexpected(ctx.take_error(line));
    }
    return out;
}

/// Reads the record R of a kind from the held content; `convert` turns a numeric-state form into it.
template <class R>
json::Result<IcingaEvent> record(const json::Content& content) {
    auto r = json::read_from_content<R>(content);
    if (!r) {
        // A new error is built from the message text alone. The content was read apart from the
        // line, in the second pass.
        return tl::unexpected(json::Error(r.error().message()));
    }
    return IcingaEvent(std::move(*r));
}

// Reads the wire form first and converts it afterwards, so there are two ways to fail: a field
// that does not fit its type, or a state number that convert does not know. Both end as a
// json::Error. The wire value is moved into convert, which may take its strings over.
template <class Wire, class Convert>
json::Result<IcingaEvent> numeric_record(const json::Content& content, Convert&& convert) {
    auto wire = json::read_from_content<Wire>(content);
    if (!wire) {
        return tl::unexpected(json::Error(wire.error().message()));
    }
    auto converted = convert(std::move(*wire));
    if (!converted) {
        return tl::unexpected(json::Error(converted.error().to_string()));
    }
    return IcingaEvent(std::move(*converted));
}

// Maps each kind to its record type. StateChange, AcknowledgementSet and AcknowledgementCleared
// take the numeric route, because their state number can be understood only together with the
// service field. A new kind needs a case here as well as entries in both name tables.
json::Result<IcingaEvent> read_kind(Kind kind, const json::Content& content) {
    switch (kind) {
        case Kind::CheckResult:
            return record<check_result::IcingaEventCheckResult>(content);
        case Kind::StateChange:
            return numeric_record<state_change::IcingaEventStateChangeNumericState>(
                content, [](auto w) { return state_change::from_numeric(std::move(w)); });
        case Kind::Notification:
            return record<notification::IcingaEventNotification>(content);
        case Kind::AcknowledgementSet:
            return numeric_record<acknowledgement_set::IcingaEventAcknowledgementSetNumericState>(
                content, [](auto w) { return acknowledgement_set::from_numeric(std::move(w)); });
        case Kind::AcknowledgementCleared:
            return numeric_record<acknowledgement_cleared::IcingaEventAcknowledgementClearedNumericState>(
                content, [](auto w) { return acknowledgement_cleared::from_numeric(std::move(w)); });
        case Kind::CommentAdded:
            return record<comment_added::IcingaEventCommentAdded>(content);
        case Kind::CommentRemove:
            return record<comment_removed::IcingaEventCommentRemoved>(content);
        case Kind::DowntimeAdded:
            return record<downtime_added::IcingaEventDowntimeAdded>(content);
        case Kind::DowntimeRemoved:
            return record<downtime_removed::IcingaEventDowntimeRemoved>(content);
        case Kind::DowntimeStarted:
            return record<downtime_started::IcingaEventDowntimeStarted>(content);
        case Kind::DowntimeTriggered:
            return record<downtime_triggered::IcingaEventDowntimeTriggered>(content);
        case Kind::ObjectCreated:
            return record<object_created::IcingaEventObjectCreated>(content);
        case Kind::ObjectDeleted:
            return record<object_deleted::IcingaEventObjectDeleted>(content);
        case Kind::ObjectModified:
            return record<object_modified::IcingaEventObjectModified>(content);
        // Flapping has its own reader, since its threshold keys come in two spellings and its
        // object and array forms are read through different types.
        case Kind::Flapping: {
            auto r = flapping::read(content);
            if (!r) {
                return tl::unexpected(json::Error(r.error().message()));
            }
            return IcingaEvent(std::move(*r));
        }
    }
    // Reached only if kind holds a value outside the cases above.
    return tl::unexpected(json::Error("unknown event kind"));
}

/// The fields of a record written into an object value, the numeric-state kinds with their state number.
void insert_fields(json::Value::Object& out, const IcingaEvent::Variant& v) {
    std::visit(
        [&out](const auto& r) {
            using R = std::remove_cvref_t<decltype(r)>;
            if constexpr (std::is_same_v<R, state_change::IcingaEventStateChange>) {
                json::insert_record_entries(out, state_change::to_numeric(r));
            } else if constexpr (std::is_same_v<R, acknowledgement_set::IcingaEventAcknowledgementSet>) {
                json::insert_record_entries(out, acknowledgement_set::to_numeric(r));
            } else if constexpr (std::is_same_v<R, acknowledgement_cleared::IcingaEventAcknowledgementCleared>) {
                json::insert_record_entries(out, acknowledgement_cleared::to_numeric(r));
            } else if constexpr (std::is_same_v<R, flapping::IcingaEventFlapping>) {
                flapping::insert_entries(out, r);
            } else {
                json::insert_record_entries(out, r);
            }
        },
        v);
}

}  // namespace

// The value is used directly as an index, so kind must be one of the enumerators. The view points
// at a string literal and stays valid for the whole run.
std::string_view tag(IcingaEvent::Kind kind) noexcept { return tags[static_cast<std::size_t>(kind)]; }

std::string_view kind_name(IcingaEvent::Kind kind) noexcept { return kind_names[static_cast<std::size_t>(kind)]; }

// An error from the first pass is handed on as it is, while errors of the second pass are rebuilt
// from their text in read_kind.
json::Result<IcingaEvent> read_event_line(std::string_view line) {
    auto split = split_line(line);
    if (!split) {
        return tl::unexpected(std::move(split.error()));
    }
    return read_kind(split->kind, split->content);
}

json::Value serialize(const IcingaEvent& event) {
    json::Value::Object out;
    // The tag comes from tags, not kind_names, so a removed comment is written as CommentRemoved
    // and can be read back.
    out.insert_or_assign("type", json::Value(tag(event.kind())));
    insert_fields(out, event.variant());
    return json::Value(std::move(out));
}

std::string diagnostic(const IcingaEvent& event, bool pretty) {
    std::string out;
    json::DebugWriter w(out, pretty);
    // Wraps the record's debug form in a one-element tuple named after the kind, here with the
    // kind_names spelling.
    w.begin_tuple(kind_name(event.kind()));
    w.tuple_element();
    std::visit([&w](const auto& r) { json::write_debug(w, r); }, event.variant());
    w.end_tuple();
    return out;
}

}  // namespace ostrel::types::event_stream
