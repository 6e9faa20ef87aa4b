// The request that submits a check result for hosts or services (passive checks).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/request_builder.hpp"
#include "ostrel/types/common/command.hpp"
#include "ostrel/types/common/performance_data.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::api::action::process_check_result {

class ProcessCheckResultBuilder;

/// Submits one check result to each host or service its filter selects ("v1/actions/process-check-result").
struct ProcessCheckResult : detail::ActionEndpoint<ProcessCheckResult> {
    static constexpr std::string_view type_name = "ProcessCheckResult";
    static constexpr std::string_view path = "v1/actions/process-check-result";
    static constexpr std::array filter_types{types::enums::object_type::IcingaObjectType::Host,
                                             types::enums::object_type::IcingaObjectType::Service};

    /// The plugin exit status: for services 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN; for hosts 0 UP, 1 DOWN.
    std::uint64_t exit_status = 0;
    std::string plugin_output;
    std::optional<std::vector<types::common::performance_data::IcingaPerformanceData>> performance_data;
    std::optional<types::common::command::IcingaCommandLine> check_command;
    std::optional<std::string> check_source;
    std::optional<wire::Timestamp> execution_start;
    std::optional<wire::Timestamp> execution_end;
    /// How long the result stays valid before the object turns UNKNOWN.
    std::optional<wire::Duration> ttl;
    std::optional<types::filter::IcingaFilter> filter;

    static constexpr auto request_fields() {
        using R = ProcessCheckResult;
        return detail::request_fields(detail::required<&R::exit_status>("exit_status"),
                                      detail::required<&R::plugin_output>("plugin_output"),
                                      detail::field<&R::performance_data>("performance_data"),
                                      detail::field<&R::check_command>("check_command"),
                                      detail::field<&R::check_source>("check_source"),
                                      detail::required<&R::execution_start>("execution_start"),
                                      detail::required<&R::execution_end>("execution_end"),
                                      detail::required<&R::ttl>("ttl"),
                                      detail::field<&R::filter>("filter"));
    }

    /// A builder with every field unset.
    [[nodiscard]] static ProcessCheckResultBuilder builder();

    friend bool operator==(const ProcessCheckResult&, const ProcessCheckResult&) = default;
};

/// Collects the fields of a `ProcessCheckResult`. `exit_status`, `plugin_output`, `execution_start`,
/// `execution_end` and `ttl` must be set (the optional ones possibly to absent); `performance_data`,
/// `check_command`, `check_source` and `filter` are absent unless set. The filter may select hosts or services.
class ProcessCheckResultBuilder : public detail::RequestBuilder<ProcessCheckResultBuilder, ProcessCheckResult> {
    using R = ProcessCheckResult;

public:
    ProcessCheckResultBuilder& exit_status(std::uint64_t value) { return set<&R::exit_status>(value); }
    ProcessCheckResultBuilder& plugin_output(std::string value) { return set<&R::plugin_output>(std::move(value)); }
    ProcessCheckResultBuilder& performance_data(
        std::optional<std::vector<types::common::performance_data::IcingaPerformanceData>> value) {
        return set<&R::performance_data>(std::move(value));
    }
    ProcessCheckResultBuilder& check_command(std::optional<types::common::command::IcingaCommandLine> value) {
        return set<&R::check_command>(std::move(value));
    }
    ProcessCheckResultBuilder& check_source(std::optional<std::string> value) {
        return set<&R::check_source>(std::move(value));
    }
    ProcessCheckResultBuilder& execution_start(std::optional<wire::Timestamp> value) {
        return set<&R::execution_start>(value);
    }
    ProcessCheckResultBuilder& execution_end(std::optional<wire::Timestamp> value) {
        return set<&R::execution_end>(value);
    }
    ProcessCheckResultBuilder& ttl(std::optional<wire::Duration> value) { return set<&R::ttl>(value); }
    ProcessCheckResultBuilder& filter(std::optional<types::filter::IcingaFilter> value) {
        return set<&R::filter>(std::move(value));
    }
};

inline ProcessCheckResultBuilder ProcessCheckResult::builder() { return {}; }

}  // namespace ostrel::api::action::process_check_result
