// UTF-8 validation positions as lossy conversion relies on them, lossy replacement and Unicode trimming.
#include "ostrel/utf8_text.hpp"

#include "ostrel/utf8.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ostrel::utf8::Utf8Error;

// An error carries the index where the valid text ends and the length of the bad sequence, or no
// length when the input stops inside a sequence that more bytes could still complete. So
// "ab\xE2\x82" gives {2, nullopt}, while an x after those bytes gives {2, 2}, since both bytes
// were a good start. \xE0\x80\x80 has length 1 because 0x80 may not follow 0xE0.
TEST(Utf8, ValidateFindsFirstBadSequence) {
    struct Case {
        std::string_view bytes;
        std::optional<Utf8Error> error;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"plain ascii", std::nullopt},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", std::nullopt},
        {"ab\xFF", Utf8Error{2, 1}},
        {"ab\xC3", Utf8Error{2, std::nullopt}},
        {"ab\xE2\x82", Utf8Error{2, std::nullopt}},
        {"ab\xE2\x82x", Utf8Error{2, 2}},
        {"\xC0\x80", Utf8Error{0, 1}},          // overlong
        {"\xED\xA0\x80", Utf8Error{0, 1}},      // surrogate
        {"\xF4\x90\x80\x80", Utf8Error{0, 1}},  // above U+10FFFF
        {"\xE0\x80\x80", Utf8Error{0, 1}},      // overlong three-byte
        {"ok\n\x80", Utf8Error{3, 1}},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the bytes, so a failing case stays readable even when it is not
        // valid text.
        EXPECT_EQ(ostrel::utf8::validate(c.bytes), c.error) << testing::PrintToString(std::string(c.bytes));
    }
    EXPECT_EQ(Utf8Error({3, 2}).message(), "invalid utf-8 sequence of 2 bytes from index 3");
    EXPECT_EQ(Utf8Error({3, std::nullopt}).message(), "incomplete utf-8 byte sequence from index 3");
}

// One replacement character stands for one bad sequence, not for one byte: \xE2\x82 becomes a
// single one, \xFF\xFF becomes two.
TEST(Utf8, LossyReplacesEachBadSequence) {
    // The literals are split because b is a hex digit and would be read as part of the escape
    // before it.
    EXPECT_EQ(ostrel::utf8::to_lossy("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(ostrel::utf8::to_lossy("a\xE2\x82x"), "a\xEF\xBF\xBDx");
    EXPECT_EQ(ostrel::utf8::to_lossy("a\xF0\x9F"), "a\xEF\xBF\xBD");
    EXPECT_EQ(ostrel::utf8::to_lossy("\xFF\xFF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(ostrel::utf8::to_lossy("\xC3\xA9"), "\xC3\xA9");
}

// Trimming works on the ends only, so the space inside "p w" stays.
TEST(Utf8, TrimRemovesUnicodeWhiteSpace) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"  pw  ", "pw"},
        {"\t\r\npw\r", "pw"},
        {"\xC2\xA0pw\xE3\x80\x80", "pw"},  // no-break space, ideographic space
        {"\xE2\x80\x82 p w \xE2\x80\xA9", "p w"},
        {"   ", ""},
        {"", ""},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x"},  // zero width space is not white space
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ostrel::utf8::trim(in), out) << testing::PrintToString(std::string(in));
    }
}

}  // namespace
