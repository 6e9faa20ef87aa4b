// Building check result submissions.
#include "ostrel/api/action/process_check_result.hpp"

#include <utility>

namespace ostrel::api::action::process_check_result {

using types::common::command::IcingaCommandLine;
using types::common::performance_data::IcingaPerformanceData;
using types::enums::object_type::IcingaObjectType;
using Builder = ProcessCheckResultBuilder;

// Gathers the data of a check result through chained setters and produces a ProcessCheckResult, or
// an error when the filter or the set of supplied fields is not acceptable. Setters only store
// their argument; checking waits until build, which is const and copies the fields, so the builder
// keeps its contents afterwards.
Builder ProcessCheckResult::builder() { return Builder{}; }

Builder& Builder::exit_status(std::uint64_t value) {
    exit_status_.set(value);
    return *this;
}
Builder& Builder::plugin_output(std::string value) {
    plugin_output_.set(std::move(value));
    return *this;
}
Builder& Builder::performance_data(std::optional<std::vector<IcingaPerformanceData>> value) {
    performance_data_.set(std::move(value));
    return *this;
}
Builder& Builder::check_command(std::optional<IcingaCommandLine> value) {
    check_command_.set(std::move(value));
    return *this;
}
Builder& Builder::check_source(std::optional<std::string> value) {
    check_source_.set(std::move(value));
    return *this;
}
Builder& Builder::execution_start(std::optional<wire::Timestamp> value) {
    execution_start_.set(value);
    return *this;
}
Builder& Builder::execution_end(std::optional<wire::Timestamp> value) {
    execution_end_.set(value);
    return *this;
}
Builder& Builder::ttl(std::optional<wire::Duration> value) {
    ttl_.set(value);
    return *this;
}
Builder& Builder::filter(std::optional<types::filter::IcingaFilter> value) {
    filter_.set(std::move(value));
    return *this;
}

error::Result<ProcessCheckResult> Builder::build() const {
    // The filter is checked first, so when the filter is rejected and a field is missing too, the
    // caller gets the filter error.
    if (auto ok = detail::check_filter_type(filter_, {IcingaObjectType::Host, IcingaObjectType::Service}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    // Performance data, check command and check source are left out of this list because they may
    // stay unset. The times and the ttl are listed although their setters take optionals, so
    // leaving out the call is an error even where none is meant.
    if (auto ok = detail::require_set({{"exit_status", exit_status_.is_set()},
                                       {"plugin_output", plugin_output_.is_set()},
                                       {"execution_start", execution_start_.is_set()},
                                       {"execution_end", execution_end_.is_set()},
                                       {"ttl", ttl_.is_set()}});
        !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    ProcessCheckResult out;
    out.exit_status = exit_status_.value();
    out.plugin_output = plugin_output_.value();
    // For these three fields an omitted call and an explicit none give the same request, since
    // value_or supplies none for an unset field.
    out.performance_data = performance_data_.value_or(std::nullopt);
    out.check_command = check_command_.value_or(std::nullopt);
    out.check_source = check_source_.value_or(std::nullopt);
    out.execution_start = execution_start_.value();
    out.execution_end = execution_end_.value();
    out.ttl = ttl_.value();
    // Without a filter call, out.filter keeps the value it got from default construction.
    if (filter_.is_set()) {
        out.filter = filter_.value();
    }
    return out;
}

}  // namespace ostrel::api::action::process_check_result
