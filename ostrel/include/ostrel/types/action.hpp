// The per-object status of an action reply.
#pragma once

#include <string>

#include "ostrel/json/record.hpp"

namespace ostrel::types::action {

/// What an action did to one object: the result code and the API's message.
struct StatusResponse {
    double code = 0.0;
    std::string status;

    friend bool operator==(const StatusResponse&, const StatusResponse&) = default;

    static constexpr auto json_record() {
        using R = StatusResponse;
        return json::record("StatusResponse", json::field<&R::code>("code"), json::field<&R::status>("status"));
    }
};

}  // namespace ostrel::types::action
