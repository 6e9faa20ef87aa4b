// The program's version line.
#include "trelm_quorvix/about.hpp"

#include <algorithm>
#include <array>

namespace trelm_quorvix {

namespace {

// Joins the program name, one space and the version into a static array at compile time, which the
// accessor below hands out as a view.
constexpr auto version_text = [] {
    std::array<char, program_name.size() + 1 + program_version.size()> text{};
    auto end = std::copy(program_name.begin(), program_name.end(), text.begin());
    *end++ = ' ';
    std::copy(program_version.begin(), program_version.end(), end);
    return text;
}();

}  // namespace

// The array has no terminating zero, so the length must go along with the pointer.
std::string_view version_line() noexcept { return {version_text.data(), version_text.size()}; }

}  // namespace trelm_quorvix
