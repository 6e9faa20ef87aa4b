// The program's name, version and about text.
#pragma once

#include <string_view>

#include "trelm_quorvix/version.hpp"

namespace trelm_quorvix {

inline constexpr std::string_view program_name = "quorvix";
inline constexpr std::string_view about_text = "Command line client for the Icinga 2 API, built on ostrel";

/// "quorvix " and `program_version`: the version line.
[[nodiscard]] std::string_view version_line() noexcept;

}  // namespace trelm_quorvix
