// Reading and writing flapping events, whose thresholds travel under two spellings of their keys.
#include "ostrel/types/event_stream/flapping.hpp"

#include <fmt/format.h>

#include "ostrel/types/event_stream/numeric_state.hpp"

namespace ostrel::types::event_stream::flapping {

namespace {

/// An optional number whose key may be absent; null is not a number and fails.
struct PresentF64 {
    using value_type = std::optional<double>;
    // An absent key has to arrive as an empty optional, because threshold tells the two spellings
    // apart by which of the optionals is set.
    static constexpr bool absent_is_none = true;
    template <class B>
    [[nodiscard]] static bool read(B& b, std::optional<double>& out) {
        // Reads into a local first, so out changes only when a number was really read.
        double d = 0.0;
        if (!json::form::F64::read(b, d)) {
            return false;
        }
        out = d;
        return true;
    }
    static void write(json::TextWriter& w, const std::optional<double>& v) { json::form::Optional<json::form::F64>::write(w, v); }
    [[nodiscard]] static json::Value to_value(const std::optional<double>& v) {
        return json::form::Optional<json::form::F64>::to_value(v);
    }
};

/// The object form as it travels: the state as a number, each threshold under either of its keys.
struct ObjectForm {
    wire::Timestamp timestamp;
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    // Kept as the raw number, because its meaning depends on whether service is present; read
    // converts it once both are known.
    std::uint64_t state = 0;
    enums::state_type::IcingaStateType state_type{};
    bool is_flapping = false;
    double flapping_current = 0.0;
    // These four hold two values under two spellings each. The record reader accepts any mix of
    // them, and it is threshold that insists on one key per value.
    std::optional<double> threshold_low;
    std::optional<double> threshold_high;
    std::optional<double> flapping_threshold_low;
    std::optional<double> flapping_threshold_high;

    // The record carries the name of the event, not of this helper type. All four threshold keys
    // use PresentF64 so that leaving one out is not an error at this stage.
    static constexpr auto json_record() {
        using R = ObjectForm;
        return json::record("IcingaEventFlapping", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::host>("host"), json::field<&R::service>("service"),
                            json::field<&R::state>("state"), json::field<&R::state_type>("state_type"),
                            json::field<&R::is_flapping>("is_flapping"),
                            json::field<&R::flapping_current>("flapping_current"),
                            json::field<&R::threshold_low, PresentF64>("threshold_low"),
                            json::field<&R::threshold_high, PresentF64>("threshold_high"),
                            json::field<&R::flapping_threshold_low, PresentF64>("flapping_threshold_low"),
                            json::field<&R::flapping_threshold_high, PresentF64>("flapping_threshold_high"));
    }
};

/// The array form: the nine fields in their order, the state as a number.
struct ArrayForm {
    wire::Timestamp timestamp;
    names::IcingaHostName host;
    std::optional<names::IcingaServiceName> service;
    // The same raw number as in the object form, converted by read through the same path.
    std::uint64_t state = 0;
    enums::state_type::IcingaStateType state_type{};
    bool is_flapping = false;
    double flapping_current = 0.0;
    double flapping_threshold_low = 0.0;
    double flapping_threshold_high = 0.0;

    // With no keys in an array, the order of the fields here decides which element goes where:
    // timestamp first, the high threshold ninth. Swapping two lines of the same type would swap
    // their values without an error. There is no spelling to choose between, so each threshold has
    // a single field.
    static constexpr auto json_record() {
        using R = ArrayForm;
        return json::record("IcingaEventFlapping", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::host>("host"), json::field<&R::service>("service"),
                            json::field<&R::state>("state"), json::field<&R::state_type>("state_type"),
                            json::field<&R::is_flapping>("is_flapping"),
                            json::field<&R::flapping_current>("flapping_current"),
                            json::field<&R::flapping_threshold_low>("flapping_threshold_low"),
                            json::field<&R::flapping_threshold_high>("flapping_threshold_high"));
    }
};

/// One threshold from its two keys: exactly one of them must be there.
json::Result<std::pair<double, IcingaFlappingThresholdKey>> threshold(const std::optional<double>& icinga,
                                                                      const std::optional<double>& flapping,
                                                                      std::string_view icinga_key,
                                                                      std::string_view flapping_key) {
    // Both spellings together are refused even when their numbers agree: threshold_low 25 with
    // flapping_threshold_low 25 fails as a duplicate, and the message names the flapping_ key
    // whichever came first.
    if (icinga && flapping) {
        return tl::unexpected(json::Error(fmt::format("duplicate field `{}`", flapping_key)));
    }
    // The key is returned beside the number so that the event can later be written with the
    // spelling it came in.
    if (icinga) {
        return std::pair{*icinga, IcingaFlappingThresholdKey::Threshold};
    }
    if (flapping) {
        return std::pair{*flapping, IcingaFlappingThresholdKey::FlappingThreshold};
    }
    // With neither key present, the message names the shorter spelling, such as threshold_low.
    return tl::unexpected(json::Error(fmt::format("missing field `{}`", icinga_key)));
}

// The inverse of the choice made in threshold. These strings must match the keys in ObjectForm, or
// a written event could not be read back.
std::string_view low_key(IcingaFlappingThresholdKey k) {
    return k == IcingaFlappingThresholdKey::Threshold ? "threshold_low" : "flapping_threshold_low";
}

std::string_view high_key(IcingaFlappingThresholdKey k) {
    return k == IcingaFlappingThresholdKey::Threshold ? "threshold_high" : "flapping_threshold_high";
}

}  // namespace

// Reads either form into the same event and leaves the state to the end, where both branches meet.
// The list form comes from events sent as arrays, with the tag already taken off; other content is
// read as an object.
json::Result<IcingaEventFlapping> read(const json::Content& content) {
    IcingaEventFlapping out;
    std::uint64_t number = 0;
    if (content.kind() == json::Content::Kind::list) {
        auto wire = json::read_from_content<ArrayForm>(content);
        if (!wire) {
            return tl::unexpected(wire.error());
        }
        // The empty braces fill the state with a placeholder that is replaced below. The
        // initializer ends before the two key members, so array events keep the defaults of those
        // members.
        out = IcingaEventFlapping{wire->timestamp,        std::move(wire->host),
                                  std::move(wire->service), {},
                                  wire->state_type,       wire->is_flapping,
                                  wire->flapping_current, wire->flapping_threshold_low,
                                  wire->flapping_threshold_high};
        // The number is copied out because wire lives only inside this branch.
        number = wire->state;
    } else {
        auto wire = json::read_from_content<ObjectForm>(content);
        if (!wire) {
            return tl::unexpected(wire.error());
        }
        // Low and high are settled separately, so an event may mix threshold_low with
        // flapping_threshold_high, and each keeps its own spelling. If both are wrong, the low one
        // is reported.
        auto low = threshold(wire->threshold_low, wire->flapping_threshold_low, "threshold_low",
                             "flapping_threshold_low");
        if (!low) {
            return tl::unexpected(low.error());
        }
        auto high = threshold(wire->threshold_high, wire->flapping_threshold_high, "threshold_high",
                              "flapping_threshold_high");
        if (!high) {
            return tl::unexpected(high.error());
        }
        out = IcingaEventFlapping{wire->timestamp,  std::move(wire->host), std::move(wire->service), {},
                                  wire->state_type, wire->is_flapping,     wire->flapping_current,  low->first,
                                  high->first,      low->second,           high->second};
        number = wire->state;
    }
    // Asks out.service and not the wire form, whose service has been moved away. The same number
    // reads differently by this flag: 1 is Down for a host and Warning for a service.
    auto state = state_from_numeric(number, out.service.has_value());
    if (!state) {
        return tl::unexpected(json::Error(state.error().to_string()));
    }
    out.state = *state;
    return out;
}

// Writes the fields into an object that already holds the tag. Host and service are written as
// plain text and the state goes back to its number.
void insert_entries(json::Value::Object& out, const IcingaEventFlapping& event) {
    out.insert_or_assign("timestamp", wire::IcingaTimestamp::to_value(event.timestamp));
    out.insert_or_assign("host", json::Value(event.host.text()));
    // A missing service is written as null and its key stays in the object, which marks the event
    // as one about a host.
    out.insert_or_assign("service", event.service ? json::Value(event.service->text()) : json::Value());
    out.insert_or_assign("state", json::Value(state_number(event.state)));
    out.insert_or_assign("state_type", json::to_value(event.state_type));
    out.insert_or_assign("is_flapping", json::Value(event.is_flapping));
    out.insert_or_assign("flapping_current", json::Value(event.flapping_current));
    // The key follows the spelling remembered at reading: an event that came with threshold_low 25
    // and flapping_threshold_high 30 goes out with those same two keys. An event read from an
    // array uses the default spelling.
    out.insert_or_assign(std::string(low_key(event.threshold_low_key)), json::Value(event.flapping_threshold_low));
    out.insert_or_assign(std::string(high_key(event.threshold_high_key)), json::Value(event.flapping_threshold_high));
}

}  // namespace ostrel::types::event_stream::flapping
