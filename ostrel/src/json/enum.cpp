// Failure texts of enumerations read by number.
#include "ostrel/json/enum.hpp"

namespace ostrel::json {

namespace detail {

// Builds the failure text that sets a found number against the accepted ones, worded by their
// count: one stands alone, two are joined by "or", and other counts become a list, as in "invalid
// value: 7, expected one of: 1, 2, 3".
std::string enum_number_message(unsigned found, const std::uint64_t* numbers, std::size_t count) {
    std::string m = fmt::format("invalid value: {}, expected ", found);
    if (count == 2) {
        fmt::format_to(std::back_inserter(m), "{} or {}", numbers[0], numbers[1]);
    } else if (count == 1) {
        fmt::format_to(std::back_inserter(m), "{}", numbers[0]);
    } else {
        m += "one of: ";
        for (std::size_t i = 0; i < count; ++i) {
            fmt::format_to(std::back_inserter(m), "{}{}", i == 0 ? "" : ", ", numbers[i]);
        }
    }
    return m;
}

}  // namespace detail

}  // namespace ostrel::json
