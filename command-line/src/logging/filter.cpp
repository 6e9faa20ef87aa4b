// Parsing and matching of directive filters.
#include "trelm_quorvix/logging/filter.hpp"

#include "trelm_quorvix/debug_quote.hpp"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <utility>

namespace trelm_quorvix::logging {
namespace {

using ostrel::log::Level;

// Turns a comma-separated text of directives into a filter and decides whether a level and target
// pass it. A directive is either a bare level or target=level. Parsing trims and checks each part,
// stores the good ones in order and gives up at the first bad one with an error that carries the
// directive's text. Matching goes through the stored directives, picks the most specific one that
// covers the target and compares its level with the record's.
constexpr std::string_view blanks = " \t\r\n";

std::string_view trim(std::string_view s) noexcept {
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Folds only a to lower case, so b must already be lower case: "WARN" matches "warn", but nothing
// could match a name in the table that had a capital. Bytes outside A-Z are compared unchanged.
bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != b[i]) {
            return false;
        }
    }
    return true;
}

// Module paths: identifier characters separated by "::"; "-" and "." appear in some library targets.
bool valid_target(std::string_view target) noexcept {
    if (target.empty()) {
        return false;
    }
    for (const char c : target) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == ':' || c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// "ostrel" covers "ostrel" and "ostrel::api", not "ostrelx".
bool covers(std::string_view directive_target, std::string_view target) noexcept {
    if (!target.starts_with(directive_target)) {
        return false;
    }
    const std::string_view rest = target.substr(directive_target.size());
    return rest.empty() || rest.starts_with("::");
}

std::string_view kind_name(FilterParseError::Kind kind) noexcept {
    switch (kind) {
        case FilterParseError::Kind::InvalidLevel: return "InvalidLevel";
        case FilterParseError::Kind::InvalidTarget: return "InvalidTarget";
    }
    return "InvalidLevel";
}

}  // namespace

std::string to_string(const FilterParseError& error) {
    switch (error.kind) {
        case FilterParseError::Kind::InvalidLevel: {
            // The error holds the whole directive, so the level is cut out again the way parse()
            // does it: "ostrel=loud" reports "loud", and a directive without "=" is quoted whole.
            const auto eq = error.directive.find('=');
            const std::string_view level =
                eq == std::string::npos ? std::string_view(error.directive) : trim(std::string_view(error.directive).substr(eq + 1));
            return fmt::format("invalid level `{}` in filter directive `{}`: expected one of off, error, warn, info, "
                               "debug, trace",
                               level, error.directive);
        }
        case FilterParseError::Kind::InvalidTarget:
            return fmt::format("invalid target in filter directive `{}`: expected a module path before `=`",
                               error.directive);
    }
    return {};
}

std::string debug_string(const FilterParseError& error) {
    // The doubled braces are fmt's escape for literal ones.
    return fmt::format("FilterParseError {{ kind: {}, directive: {} }}", kind_name(error.kind),
                       debug_quote(error.directive));
}

std::optional<LevelFilter> parse_level_filter(std::string_view text) noexcept {
    static constexpr std::array<std::pair<std::string_view, LevelFilter>, 6> names{{
        {"off", LevelFilter::off},
        {"error", LevelFilter::error},
        {"warn", LevelFilter::warn},
        {"info", LevelFilter::info},
        {"debug", LevelFilter::debug},
        {"trace", LevelFilter::trace},
    }};
    for (const auto& [name, filter] : names) {
        if (equals_ignoring_case(text, name)) {
            return filter;
        }
    }
    return std::nullopt;
}

// Relies on Level being ordered by severity with error highest, so warn admits warn and error but
// not info. A new LevelFilter value needs its own case, or it falls through to false and admits
// nothing.
bool admits(LevelFilter filter, Level level) noexcept {
    switch (filter) {
        case LevelFilter::off: return false;
        case LevelFilter::error: return level >= Level::error;
        case LevelFilter::warn: return level >= Level::warn;
        case LevelFilter::info: return level >= Level::info;
        case LevelFilter::debug: return level >= Level::debug;
        case LevelFilter::trace: return true;
    }
    return false;
}

// Works from left to right and returns either a complete filter or the first error. For example,
// "warn, ostrel=debug" gives a bare warn followed by a debug directive for "ostrel". The order is
// kept because enabled() settles ties by it.
tl::expected<Filter, FilterParseError> Filter::parse(std::string_view text, LevelFilter default_level) {
    Filter filter;
    while (true) {
        const auto comma = text.find(',');
        // Without a comma, the count is npos and substr takes all the remaining text.
        const std::string_view part = trim(text.substr(0, comma));
        // Blank parts are skipped, so "info,,ostrel=debug" and a trailing comma are accepted.
        if (!part.empty()) {
            Directive directive;
            const auto eq = part.find('=');
            // The first "=" splits the part. "ostrel=" leaves an empty level and ends as
            // InvalidLevel, while "=info" has an empty target and ends as InvalidTarget. The
            // target is checked first, so it is the one reported when both are bad.
            const std::string_view level_text = eq == std::string_view::npos ? part : trim(part.substr(eq + 1));
            if (eq != std::string_view::npos) {
                const std::string_view target = trim(part.substr(0, eq));
                if (!valid_target(target)) {
                    return tl::unexpected(FilterParseError{FilterParseError::Kind::InvalidTarget, std::string(part)});
                }
                directive.target = std::string(target);
            }
            const auto level = parse_level_filter(level_text);
            if (!level) {
                return tl::unexpected(FilterParseError{FilterParseError::Kind::InvalidLevel, std::string(part)});
            }
            directive.level = *level;
            filter.directives_.push_back(std::move(directive));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // Text without directives, such as "" or ",", gets the default as a bare level, so a parsed
    // filter has at least one directive.
    if (filter.directives_.empty()) {
        filter.directives_.push_back(Directive{std::nullopt, default_level});
    }
    return filter;
}

bool Filter::enabled(Level level, std::string_view target) const noexcept {
    // Specificity: 0 for a bare level, 1 + the target's length for a target directive; ties go to the
    // directive given last.
    const Directive* best = nullptr;
    std::size_t best_specificity = 0;
    for (const Directive& d : directives_) {
        if (d.target && !covers(*d.target, target)) {
            continue;
        }
        // With "warn,ostrel=debug,ostrel::api=off", a record from "ostrel::api::v2" matches all
        // three directives with specificities 0, 7 and 12, so off wins whatever their order.
        const std::size_t specificity = d.target ? d.target->size() + 1 : 0;
        if (best == nullptr || specificity >= best_specificity) {
            best = &d;
            best_specificity = specificity;
        }
    }
    // A target that no directive covers is disabled: "ostrel=debug" on its own silences everything
    // outside ostrel.
    return best != nullptr && admits(best->level, level);
}

}  // namespace trelm_quorvix::logging
