// The diagnostic text of durations.
#include "ostrel/wire/duration.hpp"

#include <fmt/format.h>

namespace ostrel::wire {

// Turns the floored seconds and non-negative nanoseconds of a duration into sign-and-magnitude
// text such as "1.5s".
void debug_value(json::DebugWriter& w, const Duration& d) {
    std::int64_t s = d.floor_seconds();
    std::uint32_t ns = d.subsecond_nanoseconds();
    std::string out;
    // For -1.5 s the parts are -2 and 500000000, which become -1 and 500000000.
    if (s < 0 && ns > 0) {
        s += 1;
        ns = 1'000'000'000U - ns;
        // Zero carries no sign of its own, so -0.5 s needs an explicit "-".
        out += s == 0 ? "-" : "";
    }
    out += std::to_string(s);
    if (ns > 0) {
        std::string frac = fmt::format("{:09}", ns);
        // Stops in time because ns > 0 guarantees a nonzero digit.
        while (frac.back() == '0') {
            frac.pop_back();
        }
        out += '.';
        out += frac;
    }
    out += 's';
    w.raw(out);
}

}  // namespace ostrel::wire
