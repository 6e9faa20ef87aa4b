// Level filters given as directive strings: "warn", "ostrel=debug,warn", "quorvix::commands=trace".
#pragma once

#include "ostrel/log.hpp"

#include <tl/expected.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::logging {

/// Why a filter text was refused.
struct FilterParseError {
    enum class Kind {
        /// The level of a directive is not one of off, error, warn, info, debug, trace.
        InvalidLevel,
        /// A directive of the form "target=level" whose target is empty or holds characters no module
        /// path holds.
        InvalidTarget,
    };
    Kind kind = Kind::InvalidLevel;
    /// The whole directive that was refused, trimmed.
    std::string directive;
};

/// The message, e.g. "invalid level `verbose` in filter directive `ostrel=verbose`: expected one of off,
/// error, warn, info, debug, trace".
[[nodiscard]] std::string to_string(const FilterParseError& error);

/// The structural form, e.g. `FilterParseError { kind: InvalidLevel, directive: "ostrel=verbose" }`.
[[nodiscard]] std::string debug_string(const FilterParseError& error);

/// A level threshold; `off` admits nothing.
enum class LevelFilter { off, error, warn, info, debug, trace };

/// Reads a level name ("off", "error", ... "trace", in any letter case).
[[nodiscard]] std::optional<LevelFilter> parse_level_filter(std::string_view text) noexcept;

/// True when a record of `level` passes `filter`.
[[nodiscard]] bool admits(LevelFilter filter, ostrel::log::Level level) noexcept;

/// A list of directives: a bare level applies to every target, "target=level" to that target and the
/// targets below it ("ostrel" covers "ostrel::api::async_client", not "ostrelx"). The most specific
/// matching target wins; among equally specific directives the last one given. A record that no
/// directive covers is not admitted.
class Filter {
public:
    struct Directive {
        std::optional<std::string> target;
        LevelFilter level = LevelFilter::off;
    };

    /// Parses comma-separated directives; blanks around them and empty parts are ignored. A text with no
    /// directive at all gives a filter of `default_level` alone.
    [[nodiscard]] static tl::expected<Filter, FilterParseError> parse(std::string_view text,
                                                                       LevelFilter default_level);

    /// True when a record of this level and target passes.
    [[nodiscard]] bool enabled(ostrel::log::Level level, std::string_view target) const noexcept;

    /// The directives in the order given.
    [[nodiscard]] const std::vector<Directive>& directives() const noexcept { return directives_; }

private:
    std::vector<Directive> directives_;
};

}  // namespace trelm_quorvix::logging
