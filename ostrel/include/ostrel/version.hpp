// The API package's name and version, as sent in the User-Agent header.
#pragma once

#include <string_view>

namespace ostrel {

inline constexpr std::string_view version = "0.5.7";
inline constexpr std::string_view user_agent = "ostrel/0.5.7";

}  // namespace ostrel
