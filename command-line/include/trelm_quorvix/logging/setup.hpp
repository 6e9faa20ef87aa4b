// The program's logging set-up: three filters from the environment, the console, the optional log file
// and the journal, installed as the process-wide dispatcher.
#pragma once

#include "trelm_quorvix/logging/destination.hpp"
#include "trelm_quorvix/logging/filter.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace trelm_quorvix::logging {

/// Reads one environment variable: its raw bytes, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The lookup in the process environment.
[[nodiscard]] EnvLookup process_environment();

/// The console's filter directives (default "warn").
inline constexpr std::string_view console_filter_variable = "TRELM_QUORVIX_CONSOLE_LOG";
/// The log file's filter directives (default "trace").
inline constexpr std::string_view file_filter_variable = "TRELM_QUORVIX_LOG";
/// The journal's filter directives (default "info"; an empty value admits everything).
inline constexpr std::string_view journal_filter_variable = "TRELM_QUORVIX_JOURNALD_LOG";
/// The log file's directory; without it there is no log file.
inline constexpr std::string_view log_dir_variable = "TRELM_QUORVIX_LOG_DIR";
/// The log file's name inside that directory.
inline constexpr std::string_view log_file_variable = "TRELM_QUORVIX_LOG_FILE";
inline constexpr std::string_view default_log_file_name = "trelm_quorvix.log";

/// The filters of the three destinations.
struct Filters {
    Filter console;
    Filter file;
    Filter journal;
};

/// Parses the console, the log file and the journal filter, in this order, each from its variable (a
/// value that is not UTF-8 counts as unset) or its default text. Fails with the first refused text's
/// error, also for destinations that will not be used.
[[nodiscard]] tl::expected<Filters, FilterParseError> parse_filters(const EnvLookup& env);

/// True unless NO_COLOR is set to a non-empty value.
[[nodiscard]] bool colour_enabled(const EnvLookup& env);

/// Whether the console writes colour codes: only to a terminal, and only when `colour_enabled`.
[[nodiscard]] bool console_colour(const EnvLookup& env, int fd);

/// The log file's path, or nothing when TRELM_QUORVIX_LOG_DIR is not set. Both variables are used
/// unchanged, also when empty.
[[nodiscard]] std::optional<std::filesystem::path> log_file_path(const EnvLookup& env);

/// Opens the log file for appending, created with mode 0600 when missing; when the first open fails, the
/// missing directories are created and the open is tried once more. Fails with a message naming the
/// operation, the path and the system's error text.
[[nodiscard]] tl::expected<UniqueFd, std::string> open_log_file(const std::filesystem::path& path);

/// Settings that only tests change.
struct SetupOptions {
    /// Where console records go.
    int console_fd = 2;
    /// The journal socket to use instead of the system's.
    std::optional<std::filesystem::path> journal_socket;
};

/// The built destinations, not yet installed.
struct Setup {
    std::unique_ptr<Logger> logger;
    /// Why there is no journal destination, when there is none.
    std::optional<std::string> journal_error;
};

/// Builds the console destination (colours as `console_colour` says), the log file destination when
/// TRELM_QUORVIX_LOG_DIR is set (never with colours), and the journal destination when the journal is
/// reachable. Fails only when the log file cannot be opened,
/// with the message of `open_log_file`.
[[nodiscard]] tl::expected<Setup, std::string> build(const Filters& filters, const EnvLookup& env,
                                                     const SetupOptions& options = {});

/// Installs the destinations as the process-wide dispatcher for the rest of the process, then logs why
/// the journal is not used (debug level, "not logging to journald: {}").
void install(Setup setup);

}  // namespace trelm_quorvix::logging
