// The record layout shared by the events that carry a host or service state, in both of their forms.
#pragma once

#include <string_view>

#include "ostrel/json/record.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream {

/// The record `type_name` of a state-carrying event `R` or of its numeric-state form: "timestamp", "host",
/// "service", "state" and "state_type", then the event's own `fields`.
template <class R, class... Fs>
constexpr auto state_event_record(std::string_view type_name, Fs... fields) {
    return json::record(type_name, json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                        json::field<&R::host>("host"), json::field<&R::service>("service"),
                        json::field<&R::state>("state"), json::field<&R::state_type>("state_type"), fields...);
}

}  // namespace ostrel::types::event_stream
