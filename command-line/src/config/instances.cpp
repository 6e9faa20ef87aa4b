// Finding the instance directory, loading the instance files and selecting an instance by name.
#include "trelm_quorvix/config/instances.hpp"

#include <sys/stat.h>

#include <fmt/format.h>

#include "ostrel/utf8_text.hpp"

namespace trelm_quorvix::config {
namespace {

// Any stat failure, a missing path as well as an unreadable parent, counts as no directory. stat
// follows symbolic links, so a link to a directory is accepted.
bool names_directory(const std::filesystem::path& path) noexcept {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string join_names(const std::vector<const Instance*>& instances) {
    std::string out;
    for (const auto* instance : instances) {
        if (!out.empty()) {
            out += ", ";
        }
        out += instance->name;
    }
    return out;
}

}  // namespace

// The order of the result is the search order of instances_dir: the user's directory, if one can
// be derived, comes before the one under /etc. With neither variable usable, only the /etc entry
// remains.
std::vector<std::filesystem::path> default_dirs(const Environment& env) {
    std::vector<std::filesystem::path> out;
    std::optional<std::filesystem::path> base;
    // An empty XDG_CONFIG_HOME is treated like an unset one and falls through to HOME.
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
        base = std::filesystem::path(std::move(*xdg));
    } else if (auto home = env("HOME")) {
        base = std::filesystem::path(std::move(*home)) / ".config";
    }
    if (base) {
        out.push_back(*base / "trelm-velnorra" / "instances");
    }
    out.emplace_back("/etc/trelm-quorvix/instances");
    return out;
}

std::vector<std::filesystem::path> default_dirs() { return default_dirs(process_environment()); }

// A given directory is returned unchecked, so a wrong one only shows up when it is loaded.
// Otherwise the first candidate that is a directory wins, and the error lists each one tried.
error::Result<std::filesystem::path> instances_dir(const std::optional<std::filesystem::path>& given,
                                                   const std::vector<std::filesystem::path>& candidates) {
    if (given) {
        return *given;
    }
    std::string tried;
    for (const auto& candidate : candidates) {
        if (names_directory(candidate)) {
            return candidate;
        }
        if (!tried.empty()) {
            tried += ", ";
        }
        tried += ostrel::utf8::to_lossy(candidate.native());
    }
    return tl::unexpected(error::Error::NoConfigDir{std::move(tried)});
}

error::Result<std::filesystem::path> instances_dir(const std::optional<std::filesystem::path>& given) {
    // Answering here keeps the environment from being read when a directory was given.
    if (given) {
        return *given;
    }
    return instances_dir(given, default_dirs());
}

error::Result<std::vector<Instance>> load_instances(const std::filesystem::path& dir) {
    auto files = ostrel::config::instance_file::Icinga2InstanceFile::load_dir(dir);
    if (!files) {
        return tl::unexpected(error::Error::InstanceConfig{std::move(files.error())});
    }
    std::vector<Instance> out;
    out.reserve(files->size());
    // Name and file are moved out of the loaded collection, which is not used again.
    for (auto& [name, file] : *files) {
        out.push_back(Instance{std::move(name), std::move(file)});
    }
    // An empty directory is an error, so callers get at least one instance on success.
    if (out.empty()) {
        return tl::unexpected(error::Error::NoInstances{dir});
    }
    return out;
}

error::Result<Instance> select_instance(const std::vector<Instance>& instances, std::string_view selection) {
    // Exact names are tried over the whole list before any substring. With "prod" and "prod-eu"
    // configured, "prod" selects the first instead of being ambiguous.
    for (const auto& instance : instances) {
        if (instance.name == selection) {
            return instance;
        }
    }
    // These pointers refer into the caller's vector and are used only within this call.
    std::vector<const Instance*> matches;
    for (const auto& instance : instances) {
        if (instance.name.find(selection) != std::string::npos) {
            matches.push_back(&instance);
        }
    }
    // A substring must fit exactly one instance. With "prod-eu" and "prod-us", "eu" selects the
    // first, while "prod" ends in the ambiguity error naming both.
    if (matches.size() == 1) {
        return *matches.front();
    }
    if (matches.empty()) {
        std::vector<const Instance*> all;
        all.reserve(instances.size());
        for (const auto& instance : instances) {
            all.push_back(&instance);
        }
        return tl::unexpected(error::Error::UnknownInstance{std::string(selection), join_names(all)});
    }
    return tl::unexpected(error::Error::AmbiguousInstance{std::string(selection), join_names(matches)});
}

}  // namespace trelm_quorvix::config
