// The value parsers of the command tree.
#include "trelm_quorvix/cli/value_parsers.hpp"

#include "trelm_quorvix/cli/detail/text.hpp"
#include "trelm_quorvix/cli/duration.hpp"

#include <filesystem>

namespace trelm_quorvix::cli {

// Turns command-line text into typed values, or into an error message when the text does not fit.
// parse_u64 reads integers digit by digit, and the factories below return stateless lambdas around
// it, parse_duration and the direct conversions. A success is wrapped in std::any, so whoever
// unpacks it must cast to exactly the stored type: std::string, std::filesystem::path,
// std::uint64_t or Duration.
tl::expected<std::uint64_t, std::string> parse_u64(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return tl::make_unexpected(std::string("cannot parse integer from empty string"));
    }
    std::uint64_t value = 0;
    bool too_large = false;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return tl::make_unexpected(std::string("invalid digit found in string"));
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before the multiplication, which would wrap silently. After 1844674407370955161 a
        // digit 5 still fits, since the limit is that same number; a digit 6 lowers the limit to
        // 1844674407370955160 and sets the flag. The loop goes on, so a bad character later in the
        // text is reported in preference to the overflow.
        if (value > (UINT64_MAX - digit) / 10) {
            too_large = true;
        }
        value = value * 10 + digit;
    }
    if (too_large) {
        return tl::make_unexpected(std::string("number too large to fit in target type"));
    }
    return value;
}

ValueParser text_value() {
    return [](std::string_view text) -> tl::expected<std::any, std::string> {
        if (!detail::is_valid_utf8(text)) {
            return tl::make_unexpected(std::string("invalid UTF-8 was detected"));
        }
        return std::any(std::string(text));
    };
}

ValueParser path_value() {
    return [](std::string_view text) -> tl::expected<std::any, std::string> {
        if (text.empty()) {
            return tl::make_unexpected(std::string("an empty path is not allowed"));
        }
        return std::any(std::filesystem::path(text));
    };
}

ValueParser u64_value() {
    return [](std::string_view text) -> tl::expected<std::any, std::string> {
        return parse_u64(text).map([](std::uint64_t v) { return std::any(v); });
    };
}

ValueParser duration_value() {
    return [](std::string_view text) -> tl::expected<std::any, std::string> {
        return parse_duration(text).map([](Duration d) { return std::any(d); });
    };
}

}  // namespace trelm_quorvix::cli
