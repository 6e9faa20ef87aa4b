// The event of a new check result for a host or a service.
#pragma once

#include <cstdint>
#include <optional>

#include "ostrel/json/record.hpp"
#include "ostrel/types/common/check_result.hpp"
#include "ostrel/types/names.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::types::event_stream::check_result {

/// A check result arrived; `service` is none for a host check.
struct IcingaEventCheckResult {
    wire::Timestamp timestamp{};
    names::IcingaHostName host;
    // Empty for a host's own result; when set, the service belongs to the host named above.
    std::optional<names::IcingaServiceName> service;
    common::check_result::IcingaCheckResult check_result;
    std::uint64_t downtime_depth = 0;
    bool acknowledgement = false;

    // Compares every member, the timestamp included, so the same check result reported at two
    // different times makes unequal events.
    friend bool operator==(const IcingaEventCheckResult&, const IcingaEventCheckResult&) = default;

    // Ties each member to its key. A member added to the struct but not listed here would still
    // count in the comparison above, yet would not be part of the record's JSON.
    static constexpr auto json_record() {
        using R = IcingaEventCheckResult;
        return json::record("IcingaEventCheckResult", json::field<&R::timestamp, wire::IcingaTimestamp>("timestamp"),
                            json::field<&R::host>("host"), json::field<&R::service>("service"),
                            json::field<&R::check_result>("check_result"),
                            json::field<&R::downtime_depth>("downtime_depth"),
                            json::field<&R::acknowledgement>("acknowledgement"));
    }
};

}  // namespace ostrel::types::event_stream::check_result
