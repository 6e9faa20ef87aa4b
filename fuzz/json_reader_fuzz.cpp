// Feeds arbitrary bytes to the JSON reader: generic values, content, and records read from text (with and
// without paths) and from content. Nothing may crash, leak or hang; a value written back reads the same.
#include "ostrel/json/json.hpp"
#include "ostrel/types/enums/host_or_service_state.hpp"
#include "ostrel/types/enums/host_state.hpp"
#include "ostrel/types/enums/notification_type.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

namespace json = ostrel::json;
namespace wire = ostrel::wire;
namespace enums = ostrel::types::enums;
namespace names = ostrel::types::names;

// Runs the JSON reader on whatever bytes the fuzzer makes, using record types that mix flattened,
// renamed, optional and untagged fields. The entry point parses the bytes as a generic value and
// as content, then passes the text, and the content if there is any, to read_everything for
// several target types. A further check reads Agreeing both ways and compares the outcomes.
// Rejected input is a normal result; a broken round trip or a disagreement ends in __builtin_trap,
// which the fuzzer reports as a crash.
struct Place {
    std::string path;
    std::uint64_t line = 0;
    std::vector<std::uint64_t> columns;
    static constexpr auto json_record() {
        using R = Place;
        return json::record("Place", json::field<&R::path>("path"), json::field<&R::line>("line"),
                            json::field<&R::columns>("columns"));
    }
};

// The JSON carries no tag, so the alternative has to be found from the value itself: a string, a
// boolean, an integer or an object shaped like Place.
struct Argument {
    std::variant<std::string, bool, std::int64_t, Place> value;
    static constexpr auto json_untagged() {
        return json::untagged("Argument", json::alternative<std::string>("String"), json::alternative<bool>("Boolean"),
                              json::alternative<std::int64_t>("Integer"), json::alternative<Place>("Place"));
    }
};

// Flattened into Middle, which is itself flattened into Outer and Agreeing, so these keys stand
// beside those of the outermost record, not in nested objects.
struct Inner {
    names::IcingaHostName name;
    std::optional<names::IcingaZoneName> zone;
    std::optional<wire::Timestamp> version;
    std::optional<json::Value::Object> vars;
    std::optional<Place> place;
    std::optional<enums::notification_type::IcingaNotificationType> notification;
    static constexpr auto json_record() {
        using R = Inner;
        // The member is called name, but its JSON key is "__name".
        return json::record("Inner", json::field<&R::name>("name").key("__name"),
                            json::field<&R::zone, wire::EmptyStringOrParse<names::IcingaZoneName>>("zone"),
                            json::field<&R::version, wire::OptionalIcingaTimestamp>("version").optional(),
                            json::field<&R::vars>("vars"), json::field<&R::place>("place"),
                            json::field<&R::notification>("notification"));
    }
};

struct Middle {
    std::optional<std::vector<enums::host_or_service_state::IcingaHostOrServiceState>> ignore;
    std::optional<wire::Duration> interval;
    Inner inner;
    static constexpr auto json_record() {
        using R = Middle;
        return json::record("Middle", json::field<&R::ignore>("ignore"),
                            json::field<&R::interval, wire::OptionalSecondsAsDuration>("interval").optional(),
                            json::flatten<&R::inner>("inner"));
    }
};

// Has a renamed key, an address and a double that Agreeing lacks. Its text and content readings
// are both run, but their outcomes are not compared.
struct Outer {
    enums::object_type::IcingaObjectType object_type{};
    Middle middle;
    enums::host_state::IcingaHostState state{};
    wire::Timestamp at;
    std::optional<wire::Ipv6Address> address6;
    std::vector<Argument> arguments;
    double value = 0.0;
    static constexpr auto json_record() {
        using R = Outer;
        return json::record("Outer", json::field<&R::object_type>("object_type").key("type"),
                            json::flatten<&R::middle>("middle"), json::field<&R::state>("state"),
                            json::field<&R::at>("at"),
                            json::field<&R::address6, wire::EmptyStringOrParse<wire::Ipv6Address>>("address6"),
                            json::field<&R::arguments>("arguments"), json::field<&R::value>("value"));
    }
};

/// A record whose own fields read alike from text and from content, so that both readings must agree.
struct Agreeing {
    // The empty braces zero the enum, so a default-made record holds no indeterminate state.
    enums::host_state::IcingaHostState state{};
    Middle middle;
    wire::Timestamp at;
    std::vector<Argument> arguments;
    std::optional<json::Value::Object> extra;
    static constexpr auto json_record() {
        using R = Agreeing;
        return json::record("Agreeing", json::field<&R::state>("state"), json::flatten<&R::middle>("middle"),
                            json::field<&R::at>("at"), json::field<&R::arguments>("arguments"),
                            json::field<&R::extra>("extra"));
    }
};

// Results are thrown away: the calls matter only for running the readers, the writers and the
// error text. A null content skips the content reading.
template <class T>
void read_everything(std::string_view text, const json::Content* content) {
    if (auto r = json::read_from_text<T>(text)) {
        (void)json::to_text(*r);
        (void)json::to_value(*r);
        (void)json::diagnostic_pretty(*r);
    } else {
        (void)r.error().to_string();
    }
    (void)json::read_from_text<T>(text, json::Paths::untracked);
    if (content != nullptr) {
        if (auto r = json::read_from_content<T>(*content)) {
            (void)json::diagnostic(*r);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The length travels with the view because the input has no terminating zero and may hold zero
    // bytes anywhere.
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto v = json::parse_value(text)) {
        // Written back and read again, a value is unchanged.
        const auto again = json::parse_value(json::to_text(*v));
        // Failing to read the written text counts as a broken round trip too. Testing that first
        // keeps *again from being reached without a value.
        if (!again || *again != *v) {
            __builtin_trap();
        }
        (void)json::to_pretty_text(*v);
        (void)json::diagnostic(*v);
    } else {
        (void)v.error().to_string();
    }

    const auto content = json::parse_content(text);
    // Points into content, which lives until the function returns, so the pointer stays valid for
    // every call below. Null means the text did not parse as content.
    const json::Content* held = content ? &*content : nullptr;
    // The same text read by two routes, through content and directly, must give equal values.
    if (held != nullptr && held->to_value() != *json::parse_value(text)) {
        __builtin_trap();
    }
    read_everything<Outer>(text, held);
    if (held != nullptr) {
        // The one pass over text and the buffered reading of content find the same first failure.
        const auto from_text = json::read_from_text<Agreeing>(text);
        const auto from_content = json::read_from_content<Agreeing>(*held);
        // The messages are compared only when both readings failed, since the first test has
        // already caught one failing alone. If text fails and content succeeds, false != true
        // traps; if both succeed, the records themselves are not compared.
        if (from_text.has_value() != from_content.has_value() ||
            (!from_text && from_text.error().message() != from_content.error().message())) {
            __builtin_trap();
        }
    }
    // The same bytes are tried again as an array and as smaller shapes, so input that Outer
    // rejects early can still get further here.
    read_everything<std::vector<Outer>>(text, held);
    read_everything<Place>(text, held);
    read_everything<Argument>(text, held);
    return 0;
}
