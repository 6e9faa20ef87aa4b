// The result of parsing a command line against the command tree: values by option id, where each value came
// from, and the chosen subcommand.
#pragma once

#include <any>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::cli {

/// Where the value of an option came from.
enum class ValueSource : std::uint8_t { Default, Env, CommandLine };

/// The values of one option.
struct ArgMatch {
    std::vector<std::any> values;  ///< typed values; empty for a flag
    ValueSource source = ValueSource::CommandLine;
    std::size_t level = 0;     ///< depth of the command level it was last given at
    std::size_t position = 0;  ///< index of its first occurrence among the arguments
};

/// The matches of one command level.
class Matches {
public:
    Matches() = default;
    Matches(Matches&&) noexcept = default;
    Matches& operator=(Matches&&) noexcept = default;
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;
    ~Matches() = default;

    /// True when the option has a value from any source (or the flag was given).
    [[nodiscard]] bool contains(std::string_view id) const;
    /// True when the option stands on the command line.
    [[nodiscard]] bool given(std::string_view id) const;
    /// The option's match, or nullptr.
    [[nodiscard]] const ArgMatch* find(std::string_view id) const;
    /// True when the flag was given.
    [[nodiscard]] bool flag(std::string_view id) const { return given(id); }

    /// The single value of an option, or nullptr when absent or of another type.
    template <class T>
    [[nodiscard]] const T* one(std::string_view id) const {
        const ArgMatch* m = find(id);
        if (m == nullptr || m->values.empty()) {
            return nullptr;
        }
        return std::any_cast<T>(&m->values.back());
    }

    /// Every value of a repeatable option, in command-line order; empty when absent.
    template <class T>
    [[nodiscard]] std::vector<T> many(std::string_view id) const {
        std::vector<T> out;
        if (const ArgMatch* m = find(id)) {
            for (const auto& v : m->values) {
                if (const T* t = std::any_cast<T>(&v)) {
                    out.push_back(*t);
                }
            }
        }
        return out;
    }

    /// The name of the chosen subcommand; empty when none.
    [[nodiscard]] const std::string& subcommand_name() const noexcept { return subcommand_name_; }
    /// The matches of the chosen subcommand, or nullptr.
    [[nodiscard]] const Matches* subcommand() const noexcept { return subcommand_.get(); }

    /// Mutable access for the parser.
    [[nodiscard]] std::map<std::string, ArgMatch, std::less<>>& args() noexcept { return args_; }
    [[nodiscard]] const std::map<std::string, ArgMatch, std::less<>>& args() const noexcept { return args_; }
    /// Sets the chosen subcommand.
    Matches& set_subcommand(std::string name);
    [[nodiscard]] Matches* subcommand_mut() noexcept { return subcommand_.get(); }

private:
    std::map<std::string, ArgMatch, std::less<>> args_;
    std::string subcommand_name_;
    std::unique_ptr<Matches> subcommand_;
};

}  // namespace trelm_quorvix::cli
