// Runs the quorvix command-line parser on an argument list and an injected environment.
#pragma once

#include "trelm_quorvix/cli/options.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::cli::testing {

using Env = std::map<std::string, std::string, std::less<>>;

/// An environment lookup over a fixed map.
inline EnvLookup env_of(Env env) {
    return [env = std::move(env)](std::string_view name) -> std::optional<std::string> {
        const auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional(it->second);
    };
}

/// Parses "quorvix" followed by `args`.
inline ParseOutcome run(const std::vector<std::string>& args, const Env& env = {}, std::size_t width = 100) {
    std::vector<std::string_view> argv{"/usr/bin/quorvix"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parse(argv, env_of(env), width);
}

/// Splits a command line at spaces (no quoting; tests that need spaces in values build the vector).
inline std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        if (end > pos) {
            out.emplace_back(line.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return out;
}

}  // namespace trelm_quorvix::cli::testing
