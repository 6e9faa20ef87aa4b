// The program's version line.
#include "trelm_quorvix/about.hpp"

namespace trelm_quorvix {

std::string_view version_line() noexcept { return "quorvix 0.2.0"; }

}  // namespace trelm_quorvix
