// Building result rows from Icinga records, and their listing order.
#include "trelm_quorvix/output/rows.hpp"

#include "trelm_quorvix/output/time_text.hpp"

#include <algorithm>
#include <tuple>

namespace trelm_quorvix::output {
namespace enums = ostrel::types::enums;
using ostrel::types::common::checkable::IcingaCheckable;

// Flattens Icinga host, service and downtime records into rows of plain text and flags, and puts
// checkable rows in listing order. of_host and of_service pick the names and the state text, then
// share CheckableRow::make; CheckableDetail::make takes a finished row and adds the fields of the
// detail view. The state names returned here are also what severity compares against, so a changed
// spelling has to be changed there too, or the state falls to the last rank. sort_rows uses that
// rank first and the names after it.
std::string_view host_state_name(enums::host_state::IcingaHostState state) noexcept {
    switch (state) {
        case enums::host_state::IcingaHostState::Up: return "UP";
        case enums::host_state::IcingaHostState::Down: return "DOWN";
        case enums::host_state::IcingaHostState::Unreachable: return "UNREACHABLE";
    }
    // Reached only for a value outside the named enumerators. Leaving out a default case lets
    // compilers warn when an enumerator is added and not handled.
    return "UNREACHABLE";
}

std::string_view service_state_name(enums::service_state::IcingaServiceState state) noexcept {
    using S = enums::service_state::IcingaServiceState;
    switch (state) {
        case S::Ok: return "OK";
        case S::Warning: return "WARNING";
        case S::Critical: return "CRITICAL";
        case S::Unknown: return "UNKNOWN";
        case S::Unreachable: return "UNREACHABLE";
        case S::Pending: return "PENDING";
    }
    return "PENDING";
}

// Cuts at the first line feed and drops a carriage return just before it: "OK\r\nmore" gives "OK".
// Text without a line feed comes back whole, and text that starts with one gives an empty string.
std::string first_line(std::string_view text) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) {
        return std::string(text);
    }
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return std::string(line);
}

// Any one of three signs is enough: active checks switched off, one of the three command names
// below, or a last result that was not active. Without a last result the third sign counts as
// absent.
bool is_passive(const IcingaCheckable& checkable) {
    if (!checkable.enable_active_checks) {
        return true;
    }
    const std::string& command = checkable.check_command.text();
    if (command == "dummy" || command == "passive" || command == "passive_dummy") {
        return true;
    }
    return checkable.last_check_result && !checkable.last_check_result->active;
}

CheckableRow CheckableRow::make(const config::Connection& connection, const IcingaCheckable& checkable,
                                std::string host, std::optional<std::string> service, std::string display_name,
                                std::string state) {
    CheckableRow row;
    const auto& result = checkable.last_check_result;
    // A record with no check result is shown as PENDING whatever state it carries. An unchecked
    // host stored as Up therefore ranks 4 in severity, not 5 with the healthy rows.
    row.state = result ? std::move(state) : "PENDING";
    row.instance = connection.name();
    // Has to run before host and service are moved into the row at the end of this method; after
    // those moves the link would be built from moved-from strings.
    row.url = connection.web_url(host, service ? std::optional<std::string_view>(*service) : std::nullopt);
    row.hard = checkable.state_type == enums::state_type::IcingaStateType::Hard;
    row.acknowledged = checkable.acknowledgement != enums::acknowledgement_type::IcingaAcknowledgementType::None;
    row.in_downtime = checkable.downtime_depth != 0;
    row.passive = is_passive(checkable);
    row.check_command = checkable.check_command.text();
    row.last_state_change = rfc3339(checkable.last_state_change);
    row.last_check = result ? rfc3339(result->execution_end) : std::nullopt;
    row.output = result ? first_line(result->output) : std::string();
    row.host = std::move(host);
    row.service = std::move(service);
    row.display_name = std::move(display_name);
    return row;
}

CheckableRow CheckableRow::of_host(const config::Connection& connection,
                                   const ostrel::types::monitoring_objects::host::IcingaHost& host) {
    // A host's own object name is the host name, and the absent service is what marks the row as a
    // host row in full_name and in sorting.
    return make(connection, host.checkable, host.checkable.custom_var.config_object.name, std::nullopt,
                host.display_name, std::string(host_state_name(host.state)));
}

CheckableRow CheckableRow::of_service(const config::Connection& connection,
                                      const ostrel::types::monitoring_objects::service::IcingaService& service) {
    // For a service the object name is the service part alone; the host comes from the separate
    // host_name field.
    return make(connection, service.checkable, service.host_name.text(),
                service.checkable.custom_var.config_object.name, service.display_name,
                std::string(service_state_name(service.state)));
}

// Gives "web1!http" for a service and "web1" for a host.
std::string CheckableRow::full_name() const { return service ? host + "!" + *service : host; }

// The row should have been built from the same checkable, because the rest of the detail is read
// from it and nothing compares the two.
CheckableDetail CheckableDetail::make(CheckableRow row, const IcingaCheckable& checkable) {
    CheckableDetail detail;
    detail.row = std::move(row);
    const auto& result = checkable.last_check_result;
    if (result) {
        // Keeps the complete output, while the row holds only its first line. Without a check
        // result the output and the performance data stay empty.
        detail.full_output = result->output;
        if (result->performance_data) {
            for (const auto& item : *result->performance_data) {
                detail.performance_data.push_back(ostrel::json::to_value(item));
            }
        }
    }
    detail.check_attempt = checkable.check_attempt;
    detail.max_check_attempts = checkable.max_check_attempts;
    detail.downtime_depth = checkable.downtime_depth;
    detail.enable_notifications = checkable.enable_notifications;
    detail.flapping = checkable.flapping;
    if (checkable.check_interval) {
        detail.check_interval_seconds = checkable.check_interval->whole_seconds();
    }
    detail.next_check = rfc3339(checkable.next_check);
    detail.acknowledgement_expiry = rfc3339(checkable.acknowledgement_expiry);
    detail.last_hard_state_change = rfc3339(checkable.last_hard_state_change);
    if (checkable.command_endpoint) {
        detail.command_endpoint = checkable.command_endpoint->text();
    }
    detail.notes = checkable.notes;
    if (checkable.custom_var.vars) {
        detail.vars = *checkable.custom_var.vars;
    }
    return detail;
}

DowntimeRow DowntimeRow::make(const config::Connection& connection,
                              const ostrel::types::runtime_objects::downtime::IcingaDowntime& downtime) {
    DowntimeRow row;
    row.instance = connection.name();
    row.name = downtime.config_object.full_name;
    row.host = downtime.host_name.text();
    // The service stays unset when the downtime names none, and the table then shows an empty
    // cell.
    if (downtime.service_name) {
        row.service = downtime.service_name->text();
    }
    row.start = rfc3339(downtime.start_time);
    row.end = rfc3339(downtime.end_time);
    row.fixed = downtime.fixed;
    row.author = downtime.author;
    row.comment = downtime.comment;
    return row;
}

// Lower ranks are listed first. Host and service states share one scale, so DOWN ranks with
// CRITICAL, and text not named here, such as OK and UP, gets 5.
std::uint8_t severity(std::string_view state) noexcept {
    if (state == "CRITICAL" || state == "DOWN") {
        return 0;
    }
    if (state == "UNREACHABLE") {
        return 1;
    }
    if (state == "UNKNOWN") {
        return 2;
    }
    if (state == "WARNING") {
        return 3;
    }
    if (state == "PENDING") {
        return 4;
    }
    return 5;
}

// Sorts by severity, then instance, host and service. With equal instances, a CRITICAL service on
// host b comes before a WARNING one on host a.
void sort_rows(std::vector<CheckableRow>& rows) {
    // The order is found on small keys (each row's severity once, and its place), and then every row moves
    // once: rows are large, and a sort that moves them moves each many times.
    struct Key {
        std::uint8_t severity;
        // Points into rows, so rows must not grow, shrink or be reassigned while the keys are in
        // use.
        const CheckableRow* row;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const CheckableRow& row : rows) {
        keys.push_back(Key{severity(row.state), &row});
    }
    // std::string compares as unsigned bytes, which is the order wanted here.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& ka, const Key& kb) {
        // Every test is strict, so rows equal in all four fields compare as equivalent and the
        // stable sort leaves them in their input order.
        if (ka.severity != kb.severity) {
            return ka.severity < kb.severity;
        }
        const CheckableRow& a = *ka.row;
        const CheckableRow& b = *kb.row;
        if (a.instance != b.instance) {
            return a.instance < b.instance;
        }
        if (a.host != b.host) {
            return a.host < b.host;
        }
        // No service (a host row) sorts before every service; std::optional orders it that way.
        return a.service < b.service;
    });
    std::vector<CheckableRow> sorted;
    sorted.reserve(rows.size());
    for (const Key& key : keys) {
        // The cast is allowed because rows itself is not const. The moves wait until sorting is
        // over, since the comparison reads these strings, and each key points to a different row,
        // so none is moved from twice.
        sorted.push_back(std::move(*const_cast<CheckableRow*>(key.row)));
    }
    rows = std::move(sorted);
}

}  // namespace trelm_quorvix::output
