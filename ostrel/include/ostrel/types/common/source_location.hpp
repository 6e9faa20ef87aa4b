// Where an Icinga object is defined in its configuration.
#pragma once

#include <cstdint>
#include <string>

#include "ostrel/json/record.hpp"

namespace ostrel::types::common::source_location {

/// The file and the line/column range of an object's definition. Read as an object or as the array
/// [path, first_line, first_column, last_line, last_column]; written as an object.
struct IcingaSourceLocation {
    std::string path;
    std::uint64_t first_line = 0;
    std::uint64_t first_column = 0;
    std::uint64_t last_line = 0;
    std::uint64_t last_column = 0;

    friend bool operator==(const IcingaSourceLocation&, const IcingaSourceLocation&) = default;

    static constexpr auto json_record() {
        using R = IcingaSourceLocation;
        return json::record("IcingaSourceLocation", json::field<&R::path>("path"),
                            json::field<&R::first_line>("first_line"), json::field<&R::first_column>("first_column"),
                            json::field<&R::last_line>("last_line"), json::field<&R::last_column>("last_column"));
    }
};

}  // namespace ostrel::types::common::source_location
