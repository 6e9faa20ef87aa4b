// Result rows: hosts, services, downtimes and action statuses as flat records ready for a table or JSON,
// and the listing order of hosts and services.
#pragma once

#include "ostrel/json/json.hpp"
#include "ostrel/types/action.hpp"
#include "ostrel/types/common/checkable.hpp"
#include "ostrel/types/enums/host_state.hpp"
#include "ostrel/types/enums/service_state.hpp"
#include "ostrel/types/monitoring_objects/host.hpp"
#include "ostrel/types/monitoring_objects/service.hpp"
#include "ostrel/types/runtime_objects/downtime.hpp"
#include "trelm_quorvix/config/connection.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::output {

/// One host or service in a listing. Times are RFC 3339 texts in UTC.
struct CheckableRow {
    std::string instance;
    std::string host;
    std::optional<std::string> service;
    std::string display_name;
    std::string state;
    bool hard = false;
    bool acknowledged = false;
    bool in_downtime = false;
    bool passive = false;
    std::string check_command;
    std::optional<std::string> last_state_change;
    std::optional<std::string> last_check;
    std::string output;
    std::optional<std::string> url;

    /// The row of a checkable: "PENDING" replaces `state` when there is no last check result.
    [[nodiscard]] static CheckableRow make(const config::Connection& connection,
                                           const ostrel::types::common::checkable::IcingaCheckable& checkable,
                                           std::string host, std::optional<std::string> service,
                                           std::string display_name, std::string state);
    [[nodiscard]] static CheckableRow of_host(const config::Connection& connection,
                                              const ostrel::types::monitoring_objects::host::IcingaHost& host);
    [[nodiscard]] static CheckableRow of_service(
        const config::Connection& connection, const ostrel::types::monitoring_objects::service::IcingaService& service);

    /// The host alone, or "host!service".
    [[nodiscard]] std::string full_name() const;

    friend bool operator==(const CheckableRow&, const CheckableRow&) = default;

    static constexpr auto json_record() {
        using R = CheckableRow;
        namespace json = ostrel::json;
        return json::record("CheckableRow", json::field<&R::instance>("instance"), json::field<&R::host>("host"),
                            json::field<&R::service>("service"), json::field<&R::display_name>("display_name"),
                            json::field<&R::state>("state"), json::field<&R::hard>("hard"),
                            json::field<&R::acknowledged>("acknowledged"), json::field<&R::in_downtime>("in_downtime"),
                            json::field<&R::passive>("passive"), json::field<&R::check_command>("check_command"),
                            json::field<&R::last_state_change>("last_state_change"),
                            json::field<&R::last_check>("last_check"), json::field<&R::output>("output"),
                            json::field<&R::url>("url"));
    }
};

/// One host or service in detail: its listing row (flattened first in JSON) and more of its state.
struct CheckableDetail {
    CheckableRow row;
    std::string full_output;
    std::vector<ostrel::json::Value> performance_data;
    std::uint64_t check_attempt = 0;
    std::uint64_t max_check_attempts = 0;
    std::optional<std::int64_t> check_interval_seconds;
    std::optional<std::string> next_check;
    std::optional<std::string> last_hard_state_change;
    std::optional<std::string> acknowledgement_expiry;
    std::uint64_t downtime_depth = 0;
    bool enable_notifications = false;
    bool flapping = false;
    std::optional<std::string> command_endpoint;
    std::optional<std::string> notes;
    ostrel::json::Value::Object vars;

    [[nodiscard]] static CheckableDetail make(CheckableRow row,
                                              const ostrel::types::common::checkable::IcingaCheckable& checkable);

    friend bool operator==(const CheckableDetail&, const CheckableDetail&) = default;

    static constexpr auto json_record() {
        using R = CheckableDetail;
        namespace json = ostrel::json;
        return json::record(
            "CheckableDetail", json::flatten<&R::row>("row"), json::field<&R::full_output>("full_output"),
            json::field<&R::performance_data>("performance_data"), json::field<&R::check_attempt>("check_attempt"),
            json::field<&R::max_check_attempts>("max_check_attempts"),
            json::field<&R::check_interval_seconds>("check_interval_seconds"),
            json::field<&R::next_check>("next_check"), json::field<&R::last_hard_state_change>("last_hard_state_change"),
            json::field<&R::acknowledgement_expiry>("acknowledgement_expiry"),
            json::field<&R::downtime_depth>("downtime_depth"),
            json::field<&R::enable_notifications>("enable_notifications"), json::field<&R::flapping>("flapping"),
            json::field<&R::command_endpoint>("command_endpoint"), json::field<&R::notes>("notes"),
            json::field<&R::vars>("vars"));
    }
};

/// One downtime in a listing.
struct DowntimeRow {
    std::string instance;
    std::string name;
    std::string host;
    std::optional<std::string> service;
    std::optional<std::string> start;
    std::optional<std::string> end;
    std::optional<bool> fixed;
    std::string author;
    std::string comment;

    [[nodiscard]] static DowntimeRow make(const config::Connection& connection,
                                          const ostrel::types::runtime_objects::downtime::IcingaDowntime& downtime);

    friend bool operator==(const DowntimeRow&, const DowntimeRow&) = default;

    static constexpr auto json_record() {
        using R = DowntimeRow;
        namespace json = ostrel::json;
        return json::record("DowntimeRow", json::field<&R::instance>("instance"), json::field<&R::name>("name"),
                            json::field<&R::host>("host"), json::field<&R::service>("service"),
                            json::field<&R::start>("start"), json::field<&R::end>("end"),
                            json::field<&R::fixed>("fixed"), json::field<&R::author>("author"),
                            json::field<&R::comment>("comment"));
    }
};

/// One status of an action reply; the code is written as a floating-point number (200.0).
struct ActionRow {
    std::string instance;
    double code = 0.0;
    std::string status;

    friend bool operator==(const ActionRow&, const ActionRow&) = default;

    static constexpr auto json_record() {
        using R = ActionRow;
        namespace json = ostrel::json;
        return json::record("ActionRow", json::field<&R::instance>("instance"), json::field<&R::code>("code"),
                            json::field<&R::status>("status"));
    }
};

/// True when the object is checked passively: active checks off, a passive check command ("dummy",
/// "passive", "passive_dummy"), or a last result not produced by an active check.
[[nodiscard]] bool is_passive(const ostrel::types::common::checkable::IcingaCheckable& checkable);

/// "UP", "DOWN", "UNREACHABLE".
[[nodiscard]] std::string_view host_state_name(ostrel::types::enums::host_state::IcingaHostState state) noexcept;
/// "OK", "WARNING", "CRITICAL", "UNKNOWN", "UNREACHABLE", "PENDING".
[[nodiscard]] std::string_view service_state_name(
    ostrel::types::enums::service_state::IcingaServiceState state) noexcept;

/// The text up to the first line feed, without a carriage return that ends it.
[[nodiscard]] std::string first_line(std::string_view text);

/// 0 for CRITICAL and DOWN, 1 UNREACHABLE, 2 UNKNOWN, 3 WARNING, 4 PENDING, 5 anything else.
[[nodiscard]] std::uint8_t severity(std::string_view state) noexcept;

/// Sorts stably by severity, instance, host, then host rows before service rows and services by name.
void sort_rows(std::vector<CheckableRow>& rows);

}  // namespace trelm_quorvix::output
