// The systemd journal destination: one native-protocol datagram per record.
#pragma once

#include "trelm_quorvix/logging/destination.hpp"
#include "trelm_quorvix/logging/filter.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace trelm_quorvix::logging {

/// The journal's local datagram socket.
inline constexpr std::string_view journal_socket_path = "/run/systemd/journal/socket";

/// One journal field: its name (upper case, [A-Z0-9_]) and value.
struct JournalField {
    std::string name;
    std::string value;
};

/// The fields of one record: MESSAGE, PRIORITY (error 3, warn 4, info 6, debug and trace 7), TARGET,
/// CODE_FILE, CODE_LINE, SYSLOG_IDENTIFIER, then the fields of the given spans (outermost first) and of
/// the record, their names upper-cased with other characters turned into "_" (prefixed with "F_" when
/// they would not start with a letter or would replace one of the fields above).
[[nodiscard]] std::vector<JournalField> journal_fields(const ostrel::log::Record& record,
                                                       std::span<const ostrel::log::SpanData* const> spans,
                                                       std::string_view syslog_identifier);

/// The journal's native datagram: "NAME=value\n" per field, or for a value holding a newline
/// "NAME\n", its length as 64-bit little-endian, the value and "\n".
[[nodiscard]] std::string journal_datagram(const std::vector<JournalField>& fields);

/// Sends records to the journal.
class JournalDestination final : public Destination {
public:
    /// Checks that the journal is reachable by sending an empty datagram from an unbound datagram socket
    /// to its socket; fails with the system's error. Records go through libsystemd to the journal's own
    /// socket; `socket_override` (tests only) sends them to another socket instead.
    [[nodiscard]] static tl::expected<std::unique_ptr<JournalDestination>, std::error_code> connect(
        Filter filter, std::optional<std::filesystem::path> socket_override = std::nullopt);

    [[nodiscard]] bool enabled(ostrel::log::Level level, std::string_view target) const noexcept override;
    void write(const ostrel::log::Record& record, const ostrel::log::SpanStack& spans) noexcept override;

private:
    JournalDestination(Filter filter, UniqueFd socket, std::optional<std::filesystem::path> socket_override);

    Filter filter_;
    UniqueFd socket_;
    std::optional<std::filesystem::path> socket_override_;
    std::string identifier_;
};

}  // namespace trelm_quorvix::logging
