// The command line of a check: a shell text, a function reference or an argument list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ostrel/json/record.hpp"
#include "ostrel/json/untagged.hpp"
#include "ostrel/types/common/function.hpp"

namespace ostrel::types::common::command {

/// One element of an argument list: a text, a boolean or a signed integer, without a tag on the wire.
struct IcingaCommandParameter {
    std::variant<std::string, bool, std::int64_t> value;

    friend bool operator==(const IcingaCommandParameter&, const IcingaCommandParameter&) = default;

    static constexpr auto json_untagged() {
        return json::untagged("IcingaCommandParameter", json::alternative<std::string>("String"),
                              json::alternative<bool>("Boolean"), json::alternative<std::int64_t>("Integer"));
    }
};

/// A check's command line, without a tag on the wire: `Shell` (a JSON string), `Function` (an
/// IcingaFunction) or `Exec` (a JSON array of parameters), tried in that order.
struct IcingaCommandLine {
    std::variant<std::string, function::IcingaFunction, std::vector<IcingaCommandParameter>> value;

    friend bool operator==(const IcingaCommandLine&, const IcingaCommandLine&) = default;

    static constexpr auto json_untagged() {
        return json::untagged("IcingaCommandLine", json::alternative<std::string>("Shell"),
                              json::alternative<function::IcingaFunction>("Function"),
                              json::alternative<std::vector<IcingaCommandParameter>>("Exec"));
    }
};

}  // namespace ostrel::types::common::command
