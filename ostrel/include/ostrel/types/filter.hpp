// The request filter: object type, filter expression and filter variables.
#pragma once

#include <string>

#include "ostrel/json/record.hpp"
#include "ostrel/types/enums/object_type.hpp"

namespace ostrel::types::filter {

/// Selects the objects a request is about: the body of queries and of the event stream, and merged into
/// the body of every action. Written as {"type":..,"filter":..,"filter_vars":{..}}, variables in ascending
/// byte order of their names.
struct IcingaFilter {
    enums::object_type::IcingaObjectType object_type{};
    std::string filter;
    json::Value::Object filter_vars;

    friend bool operator==(const IcingaFilter&, const IcingaFilter&) = default;

    static constexpr auto json_record() {
        using R = IcingaFilter;
        return json::record("IcingaFilter", json::field<&R::object_type>("object_type").key("type"),
                            json::field<&R::filter>("filter"), json::field<&R::filter_vars>("filter_vars"));
    }
};

/// The filter as a whole compact JSON body.
[[nodiscard]] std::string to_body(const IcingaFilter& filter);

/// Appends the filter's three entries to a compact JSON object that the caller opened and will close.
void write_entries(json::TextWriter& w, const IcingaFilter& filter);

}  // namespace ostrel::types::filter
