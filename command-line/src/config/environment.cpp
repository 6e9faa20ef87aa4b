// The process environment and fixed environments behind one lookup function.
#include "trelm_quorvix/config/environment.hpp"

#include <cstdlib>
#include <utility>

namespace trelm_quorvix::config {

// The returned lookup reads the variable anew at each call. A variable set to an empty text yields
// an empty string, and only an unset one yields nullopt.
Environment process_environment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // The copy is needed because getenv wants a terminating NUL, which a string_view does not
        // promise.
        const std::string key(name);
        const char* value = std::getenv(key.c_str());  // NOLINT(concurrency-mt-unsafe): nothing sets variables
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    };
}

Environment fixed_environment(std::map<std::string, std::string, std::less<>> variables) {
    // The lambda owns the map, so the lookup outlives the caller's variables.
    return [vars = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        if (const auto it = vars.find(name); it != vars.end()) {
            return it->second;
        }
        return std::nullopt;
    };
}

}  // namespace trelm_quorvix::config
