// The Icinga 2 JSON conventions as functions over buffered content and written values.
#include "ostrel/wire.hpp"

#include "ostrel/json/json.hpp"

namespace ostrel::wire {

// Reads go through json::read_from_content, which takes the target type and an adapter type. The
// writers below name the same adapters, so a change to one adapter reaches both directions.
json::Result<Timestamp> deserialize_icinga_timestamp(const json::Content& c) {
    return json::read_from_content<Timestamp, IcingaTimestamp>(c);
}

// The optional form has its own adapter, so how an absent time is read is settled in
// OptionalIcingaTimestamp and not here.
json::Result<std::optional<Timestamp>> deserialize_optional_icinga_timestamp(const json::Content& c) {
    return json::read_from_content<std::optional<Timestamp>, OptionalIcingaTimestamp>(c);
}

// EmptyStringOrString also serves serialize_none_as_empty_string, which keeps the reading and
// writing of an absent string paired.
json::Result<std::optional<std::string>> deserialize_empty_string_or_string(const json::Content& c) {
    return json::read_from_content<std::optional<std::string>, EmptyStringOrString>(c);
}

json::Result<std::optional<Duration>> deserialize_optional_seconds_as_duration(const json::Content& c) {
    return json::read_from_content<std::optional<Duration>, OptionalSecondsAsDuration>(c);
}

json::Value serialize_icinga_timestamp(const Timestamp& t) { return IcingaTimestamp::to_value(t); }
// The TextWriter overload writes into the caller's writer and returns nothing, while the Value
// overload hands back a tree. Keep both on one adapter, or the two outputs can drift apart.
void serialize_icinga_timestamp(json::TextWriter& w, const Timestamp& t) { IcingaTimestamp::write(w, t); }

json::Value serialize_optional_icinga_timestamp(const std::optional<Timestamp>& t) {
    return OptionalIcingaTimestamp::to_value(t);
}
void serialize_optional_icinga_timestamp(json::TextWriter& w, const std::optional<Timestamp>& t) {
    OptionalIcingaTimestamp::write(w, t);
}

json::Value serialize_none_as_empty_string(const std::optional<std::string>& v) {
    return EmptyStringOrString::to_value(v);
}
void serialize_none_as_empty_string(json::TextWriter& w, const std::optional<std::string>& v) {
    EmptyStringOrString::write(w, v);
}

json::Value serialize_optional_duration_as_seconds(const std::optional<Duration>& d) {
    return OptionalSecondsAsDuration::to_value(d);
}
void serialize_optional_duration_as_seconds(json::TextWriter& w, const std::optional<Duration>& d) {
    OptionalSecondsAsDuration::write(w, d);
}

}  // namespace ostrel::wire
