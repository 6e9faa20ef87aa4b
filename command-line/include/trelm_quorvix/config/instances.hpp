// The configured Icinga instances: finding their directory, loading their files and selecting one by name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/config/instance_file.hpp"
#include "trelm_quorvix/config/environment.hpp"
#include "trelm_quorvix/error.hpp"

namespace trelm_quorvix::config {

/// One configured Icinga instance: the instance file's name without ".toml", and the file.
struct Instance {
    std::string name;
    ostrel::config::instance_file::Icinga2InstanceFile file;
    friend bool operator==(const Instance&, const Instance&) = default;
};

/// The candidate instance directories in the order they are tried: $XDG_CONFIG_HOME (set and not empty) or else
/// $HOME/.config, joined with "trelm-velnorra/instances", when either gives a base; then
/// "/etc/trelm-quorvix/instances".
[[nodiscard]] std::vector<std::filesystem::path> default_dirs(const Environment& env);
/// The candidate directories from the process environment.
[[nodiscard]] std::vector<std::filesystem::path> default_dirs();

/// The given directory unchanged, else the first candidate that is a directory (links followed); fails with
/// NoConfigDir naming every candidate.
[[nodiscard]] error::Result<std::filesystem::path> instances_dir(const std::optional<std::filesystem::path>& given,
                                                                 const std::vector<std::filesystem::path>& candidates);
/// `instances_dir` over `default_dirs()`.
[[nodiscard]] error::Result<std::filesystem::path> instances_dir(const std::optional<std::filesystem::path>& given);

/// Every instance of the directory, sorted by name; fails with InstanceConfig on the first bad file and with
/// NoInstances when there is none.
[[nodiscard]] error::Result<std::vector<Instance>> load_instances(const std::filesystem::path& dir);

/// A copy of the instance named exactly `selection`, else of the one instance whose name contains it; fails with
/// UnknownInstance when none does and AmbiguousInstance when several do.
[[nodiscard]] error::Result<Instance> select_instance(const std::vector<Instance>& instances,
                                                      std::string_view selection);

}  // namespace trelm_quorvix::config
