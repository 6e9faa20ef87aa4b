// Shared helpers of the generator tests: the quorvix tree, golden files and the shells on this machine.
#pragma once

#include "program/process_support.hpp"
#include "trelm_quorvix/cli/options.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace trelm_quorvix::cli::generate_test {

namespace fs = std::filesystem;

/// The quorvix tree built with no environment variables set.
inline CommandDef quorvix_tree() {
    return Options::command_def([](std::string_view) -> std::optional<std::string> { return std::nullopt; });
}

inline fs::path golden_path(std::string_view name) {
    return fs::path(QUORVIX_TEST_DATA_DIR) / "generate" / std::string(name);
}

/// `text` with the version written as "@VERSION@" where a man page names it ("quorvix <version>" and the
/// VERSION section), so that golden files stay as they are when the version changes.
inline std::string version_as_placeholder(std::string text) {
    const std::string version = QUORVIX_VERSION;
    for (const std::string before : {"quorvix ", ".SH VERSION\n"}) {
        const std::string from = before + version;
        const std::string to = before + "@VERSION@";
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

/// Compares `actual` with the golden file `name`, the version as in `version_as_placeholder`; with
/// QUORVIX_UPDATE_GOLDEN set the file is rewritten instead.
inline void expect_golden(std::string_view name, const std::string& generated) {
    const fs::path path = golden_path(name);
    const std::string actual = version_as_placeholder(generated);
    if (std::getenv("QUORVIX_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    const std::string expected = program_test::read_file(path);
    ASSERT_FALSE(expected.empty()) << "missing golden file " << path;
    EXPECT_EQ(actual, expected) << "differs from " << path << " (QUORVIX_UPDATE_GOLDEN=1 rewrites it)";
}

/// The program `name` found on PATH (or in /usr/bin and /bin), or nothing.
inline std::optional<fs::path> find_program(std::string_view name) {
    std::string dirs = "/usr/bin:/bin";
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        dirs = std::string(path) + ":" + dirs;
    }
    std::stringstream stream(dirs);
    std::string dir;
    while (std::getline(stream, dir, ':')) {
        if (dir.empty()) {
            continue;
        }
        const fs::path candidate = fs::path(dir) / std::string(name);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

/// The environment the shells run in: no user configuration, a UTF-8 locale.
inline std::map<std::string, std::string> shell_env(const fs::path& home) {
    return {{"HOME", home.string()}, {"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C.UTF-8"}, {"TERM", "dumb"}};
}

inline void write_text(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace trelm_quorvix::cli::generate_test
