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

TEST(Utf8, DecodeOneTakesOneSequence) {
    using Status = ostrel::utf8::Decoded::Status;
    struct Case {
        std::string_view bytes;
        std::size_t at;
        char32_t code_point;
        std::size_t length;
        Status status;
    };
    const std::vector<Case> cases = {
        {"a", 0, U'a', 1, Status::valid},
        {std::string_view("\0", 1), 0, 0, 1, Status::valid},
        {"x\xC3\xA9", 1, 0xE9, 2, Status::valid},
        {"\xE2\x82\xAC", 0, 0x20AC, 3, Status::valid},
        {"\xF0\x9F\x98\x80", 0, 0x1F600, 4, Status::valid},
        {"\xC2\x80", 0, 0x80, 2, Status::valid},              // smallest of each length
        {"\xE0\xA0\x80", 0, 0x800, 3, Status::valid},
        {"\xF0\x90\x80\x80", 0, 0x10000, 4, Status::valid},
        {"\xED\x9F\xBF", 0, 0xD7FF, 3, Status::valid},        // around the surrogates
        {"\xEE\x80\x80", 0, 0xE000, 3, Status::valid},
        {"\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4, Status::valid},
        {"\x80", 0, 0, 1, Status::invalid},                      // continuation byte first
        {"\xC0\x80", 0, 0, 1, Status::invalid},                  // overlong two-byte
        {"\xC1\xBF", 0, 0, 1, Status::invalid},
        {"\xE0\x9F\xBF", 0, 0, 1, Status::invalid},              // overlong three-byte
        {"\xF0\x8F\xBF\xBF", 0, 0, 1, Status::invalid},          // overlong four-byte
        {"\xED\xA0\x80", 0, 0, 1, Status::invalid},              // surrogate
        {"\xF4\x90\x80\x80", 0, 0, 1, Status::invalid},          // above U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0, 1, Status::invalid},
        {"\xFF", 0, 0, 1, Status::invalid},
        {"\xE2\x82x", 0, 0, 2, Status::invalid},                // the fault after one valid continuation byte
        {"\xF0\x9F\x98x", 0, 0, 3, Status::invalid},
        {"\xC3", 0, 0, 1, Status::truncated},
        {"ab\xE2\x82", 2, 0, 2, Status::truncated},
        {"\xF0\x9F\x98", 0, 0, 3, Status::truncated},
        {"\xE0\x80", 0, 0, 1, Status::invalid},                  // out of range before the end
    };
    for (const auto& c : cases) {
        const ostrel::utf8::Decoded d = ostrel::utf8::decode_one(c.bytes, c.at);
        const std::string shown = testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(d.status, c.status) << shown;
        EXPECT_EQ(d.code_point, c.code_point) << shown;
        EXPECT_EQ(d.length, c.length) << shown;
        EXPECT_EQ(d.per_byte_length(), d.valid() ? c.length : 1U) << shown;
    }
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
