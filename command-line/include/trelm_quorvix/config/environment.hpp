// Environment lookups that tests can replace without touching the process environment.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace trelm_quorvix::config {

/// Looks up one environment variable: its raw bytes, or nothing when it is unset.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

/// The process environment.
[[nodiscard]] Environment process_environment();

/// A fixed environment holding exactly these variables.
[[nodiscard]] Environment fixed_environment(std::map<std::string, std::string, std::less<>> variables);

}  // namespace trelm_quorvix::config
