// The request that submits a check result for hosts or services (passive checks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/api/detail/action_endpoint.hpp"
#include "ostrel/api/detail/builder_field.hpp"
#include "ostrel/error.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/types/common/command.hpp"
#include "ostrel/types/common/performance_data.hpp"
#include "ostrel/types/filter.hpp"
#include "ostrel/wire.hpp"

namespace ostrel::api::action::process_check_result {

class ProcessCheckResultBuilder;

/// Submits one check result to each host or service its filter selects ("v1/actions/process-check-result").
struct ProcessCheckResult : detail::ActionEndpoint<ProcessCheckResult> {
    static constexpr std::string_view type_name = "ProcessCheckResult";
    static constexpr std::string_view path = "v1/actions/process-check-result";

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

    /// A builder with every field unset.
    [[nodiscard]] static ProcessCheckResultBuilder builder();

    template <class V>
    void for_each_field(V& v) const {
        v("exit_status", exit_status);
        v("plugin_output", plugin_output);
        v("performance_data", performance_data);
        v("check_command", check_command);
        v("check_source", check_source);
        v.timestamp("execution_start", execution_start);
        v.timestamp("execution_end", execution_end);
        v.whole_seconds("ttl", ttl);
        v.filter(filter);
    }

    friend bool operator==(const ProcessCheckResult&, const ProcessCheckResult&) = default;
};

/// Debug form: the type name, then every field in declaration order.
inline void debug_value(json::DebugWriter& w, const ProcessCheckResult& a) { detail::debug_action(w, a); }

/// Collects the fields of a `ProcessCheckResult`. `exit_status`, `plugin_output`, `execution_start`,
/// `execution_end` and `ttl` must be set (the optional ones possibly to absent); `performance_data`,
/// `check_command`, `check_source` and `filter` are absent unless set. The filter may select hosts or services.
class ProcessCheckResultBuilder {
public:
    ProcessCheckResultBuilder& exit_status(std::uint64_t value);
    ProcessCheckResultBuilder& plugin_output(std::string value);
    ProcessCheckResultBuilder& performance_data(
        std::optional<std::vector<types::common::performance_data::IcingaPerformanceData>> value);
    ProcessCheckResultBuilder& check_command(std::optional<types::common::command::IcingaCommandLine> value);
    ProcessCheckResultBuilder& check_source(std::optional<std::string> value);
    ProcessCheckResultBuilder& execution_start(std::optional<wire::Timestamp> value);
    ProcessCheckResultBuilder& execution_end(std::optional<wire::Timestamp> value);
    ProcessCheckResultBuilder& ttl(std::optional<wire::Duration> value);
    ProcessCheckResultBuilder& filter(std::optional<types::filter::IcingaFilter> value);

    /// The record, from copies of the set values. Fails with `FilterObjectTypeMismatch` for a filter that is
    /// neither Host nor Service, then with `UninitializedFieldInBuilder` for the first required field unset.
    [[nodiscard]] error::Result<ProcessCheckResult> build() const;

private:
    detail::BuilderField<std::uint64_t> exit_status_;
    detail::BuilderField<std::string> plugin_output_;
    detail::BuilderField<std::optional<std::vector<types::common::performance_data::IcingaPerformanceData>>>
        performance_data_;
    detail::BuilderField<std::optional<types::common::command::IcingaCommandLine>> check_command_;
    detail::BuilderField<std::optional<std::string>> check_source_;
    detail::BuilderField<std::optional<wire::Timestamp>> execution_start_;
    detail::BuilderField<std::optional<wire::Timestamp>> execution_end_;
    detail::BuilderField<std::optional<wire::Duration>> ttl_;
    detail::BuilderField<std::optional<types::filter::IcingaFilter>> filter_;
};

}  // namespace ostrel::api::action::process_check_result
