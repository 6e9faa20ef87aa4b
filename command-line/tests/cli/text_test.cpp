// Text helpers of the parser and the unsigned integer reader of --exit-status.
#include "trelm_quorvix/cli/detail/text.hpp"
#include "trelm_quorvix/cli/terminal.hpp"
#include "trelm_quorvix/cli/value_parsers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelm_quorvix::cli {
namespace {

// Greedy filling: a word joins the current line only while the joined length stays within the
// width.
TEST(Wrap, BreaksAtSpacesAndKeepsLongWordsWhole) {
    using Lines = std::vector<std::string>;
    // "one two" takes 7 characters; adding " three" would make 13, over 9, so a new line starts,
    // and "four" would make it 10.
    EXPECT_EQ(detail::wrap("one two three four", 9), (Lines{"one two", "three", "four"}));
    EXPECT_EQ(detail::wrap("one two", 7), (Lines{"one two"}));
    // The backquoted path is far wider than 10 yet stays uncut, so a line may exceed the width
    // when a single word does.
    EXPECT_EQ(detail::wrap("a `~/.config/trelm-velnorra/instances`, b", 10),
              (Lines{"a", "`~/.config/trelm-velnorra/instances`,", "b"}));
    // Newlines in the input are kept as breaks, so a blank line survives as an empty string.
    EXPECT_EQ(detail::wrap("first\n\nthird", 80), (Lines{"first", "", "third"}));
    EXPECT_EQ(detail::wrap("", 80), (Lines{""}));
    EXPECT_EQ(detail::wrap("läuft läuft", 5), (Lines{"läuft", "läuft"}));  // counted in characters, not bytes
}

TEST(Utf8, ValidityAndLossyForm) {
    EXPECT_TRUE(detail::is_valid_utf8("plain läuft ✓ 😀"));
    for (const char* bad : {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\xe2\x82"}) {
        EXPECT_FALSE(detail::is_valid_utf8(bad)) << bad;
    }
    // The literal is split because a hex escape swallows every hex digit after it, and b is one.
    EXPECT_EQ(detail::lossy_utf8("a\xff" "b"), "a\xEF\xBF\xBD" "b");
    // Each byte of a broken sequence is replaced on its own.
    EXPECT_EQ(detail::lossy_utf8("a\xe2\x82" "b\xc0\xaf"), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(detail::code_point_count("läuft ✓"), 7U);
    EXPECT_EQ(detail::printable("a\x1b[31mb\n\t\x7f\xff"), "a\\u{1b}[31mb\\n\\t\\u{7f}\xEF\xBF\xBD");
    // C1 controls (here CSI) as well: a UTF-8 terminal acts on them as on ESC [.
    EXPECT_EQ(detail::printable("a\xc2\x9b" "2Jb"), "a\\u{9b}2Jb");
}

TEST(Closest, SuggestsOnlyLikelyTypos) {
    const std::vector<std::string> names{"list", "show", "master-of", "refresh-cache"};
    EXPECT_EQ(detail::closest("lst", names), "list");
    // Case is ignored, so a name typed in capitals still matches.
    EXPECT_EQ(detail::closest("LIST", names), "list");
    // The input lacks the six characters "-cache" and still matches, while "xyz" gets no
    // suggestion at all.
    EXPECT_EQ(detail::closest("refresh", names), "refresh-cache");
    EXPECT_EQ(detail::closest("xyz", names), std::nullopt);
    EXPECT_EQ(detail::closest("", names), std::nullopt);
}

TEST(ParseU64, WholeRangeWithOptionalPlus) {
    EXPECT_EQ(parse_u64("0"), 0U);
    EXPECT_EQ(parse_u64("+2"), 2U);
    EXPECT_EQ(parse_u64("18446744073709551615"), UINT64_MAX);
    // Leading zeros must not count towards overflow: these 23 digits still hold the largest 64-bit
    // value.
    EXPECT_EQ(parse_u64("00018446744073709551615"), UINT64_MAX);
    // The reasons are compared word for word. A lone plus counts as empty input, a minus sign is a
    // bad digit and not a range error, and 18446744073709551616 is one above the maximum.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"", "cannot parse integer from empty string"},
        {"+", "cannot parse integer from empty string"},
        {"18446744073709551616", "number too large to fit in target type"},
        {"99999999999999999999999", "number too large to fit in target type"},
        {"-1", "invalid digit found in string"},
        {"++1", "invalid digit found in string"},
        {" 1", "invalid digit found in string"},
        {"1 ", "invalid digit found in string"},
        {"0x10", "invalid digit found in string"},
        {"1e3", "invalid digit found in string"},
    };
    for (const auto& [text, reason] : refused) {
        const auto r = parse_u64(text);
        ASSERT_FALSE(r.has_value()) << text;
        EXPECT_EQ(r.error(), reason) << text;
    }
}

TEST(HelpWidth, ColumnsFirstCappedAtOneHundred) {
    // Builds a lookup that knows only COLUMNS, with no value for it when given nullopt.
    const auto with = [](std::optional<std::string> columns) {
        return help_width([columns](std::string_view name) -> std::optional<std::string> {
            return name == "COLUMNS" ? columns : std::nullopt;
        });
    };
    EXPECT_EQ(with("60"), 60U);
    EXPECT_EQ(with("100"), 100U);
    EXPECT_EQ(with("500"), 100U);
    for (const auto& junk : {std::optional<std::string>("abc"), std::optional<std::string>("0"),
                             std::optional<std::string>("-5"), std::optional<std::string>("80x"),
                             std::optional<std::string>()}) {
        // The exact fallback is left open; a value that cannot be used, or none, must only give a
        // width from 1 to 100.
        const std::size_t w = with(junk);
        EXPECT_GT(w, 0U);
        EXPECT_LE(w, 100U);
    }
}

}  // namespace
}  // namespace trelm_quorvix::cli
