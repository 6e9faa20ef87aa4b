// Terminal hyperlinks (OSC 8) in table cells, and whether standard output supports them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace trelm_quorvix::output {

/// Reads one environment variable; nullopt when it is unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

/// The detection rule: FORCE_HYPERLINK, when set, decides alone (any trimmed value but "0" means yes);
/// otherwise the output must be a terminal recognised from its environment variables as one that
/// shows hyperlinks.
[[nodiscard]] bool detect_hyperlinks(const EnvLookup& env, bool output_is_terminal);

/// Whether hyperlinks are written to standard output: decided once per process from the process
/// environment and standard output, then fixed.
[[nodiscard]] bool hyperlinks_enabled();

/// The OSC 8 hyperlink text for `label` pointing at `link`.
[[nodiscard]] std::string hyperlink(std::string_view label, std::string_view link);

/// A table cell: the label as a hyperlink when a link is given and hyperlinks are enabled, else the
/// label alone (the flag is not consulted without a link).
[[nodiscard]] std::string linked_cell(std::string_view label, const std::optional<std::string>& link);

}  // namespace trelm_quorvix::output
