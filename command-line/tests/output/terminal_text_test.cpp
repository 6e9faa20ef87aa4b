// Terminal text: column widths of wide, combining and invalid characters, safe text, OSC 8 escapes.
#include "trelm_quorvix/output/char_width.hpp"
#include "trelm_quorvix/output/terminal_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trelm_quorvix::output {
namespace {

const std::string link_open = "\x1b]8;;https://web/host\x1b\\";
const std::string link_close = "\x1b]8;;\x1b\\";

TEST(CharWidth, FollowsTheTableAtItsEdges) {
    const std::vector<std::pair<char32_t, unsigned>> cases{
        {U'a', 1}, {0x300, 0}, {0x36F, 0}, {0x370, 1},       // combining diacritical marks
        {0x115F, 2}, {0x1160, 0}, {0x11FF, 0}, {0x1200, 1},  // Hangul initial, medial, final
        {0x200B, 0}, {0x200D, 0}, {0x200E, 1}, {0x2060, 0}, {0xFEFF, 0},
        {0x3000, 2}, {0x302A, 0}, {0x302E, 2},               // a combining mark inside a wide block
        {0x1F600, 2}, {0x2A6DF, 2}, {0x2A6E0, 1},            // unassigned code points are narrow
        {0xE0100, 0}, {0x10FFFF, 1},
    };
    for (const auto& [cp, width] : cases) {
        EXPECT_EQ(char_width(cp), width) << std::hex << static_cast<std::uint32_t>(cp);
    }
}

TEST(OscEscapes, LengthAndLinkTarget) {
    EXPECT_EQ(osc_length(link_open + "x", 0), link_open.size());
    EXPECT_EQ(osc_length("\x1b]8;;u\x07x", 0), 7U);  // BEL ends it too
    EXPECT_EQ(osc_length("\x1b]8;;unterminated", 0), 0U);
    EXPECT_EQ(osc_length("\x1b[31m", 0), 0U);
    EXPECT_EQ(osc_length("a\x1b", 1), 0U);
    EXPECT_EQ(link_target(link_open), "https://web/host");
    EXPECT_EQ(link_target("\x1b]8;id=1;u\x07"), "u");
    EXPECT_EQ(link_target(link_close), "");
    EXPECT_EQ(link_target("\x1b]0;title\x07"), "");
}

TEST(TerminalColumns, CountsWideCombiningAndInvalid) {
    struct Case {
        std::string text;
        std::size_t width;
    };
    const Case cases[] = {
        {"", 0},
        {"web01", 5},
        {"\xe6\x97\xa5\xe6\x9c\xac", 4},                     // two CJK ideographs
        {"e\xcc\x81", 1},                                      // e + combining acute accent
        {"\xf0\x9f\x94\xa5", 2},                               // emoji
        {link_open + "db" + link_close, 2},                    // a link is as wide as its label
        {"\xff\xfe", 2},                                       // invalid bytes count one each
        {"\xe2\x82x", 3},                                      // so do those of a broken sequence
        {"a\xe2\x80\x8b" "b", 2},                              // zero width space
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminal_columns(c.text), c.width) << c.text;
    }
}

TEST(TerminalSafe, ReplacesControlsAndInvalidBytes) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string cell;   // terminal_safe
        std::string block;  // terminal_safe_block from column 0
    };
    const std::vector<Case> cases{
        {"ok\nnext", "ok\nnext", "ok\nnext"},
        // A Windows agent's line ends, and old ones with a lone CR, end lines like a line feed.
        {"OK - one\r\ntwo\tthree", "OK - one\ntwo three", "OK - one\ntwo     three"},
        {"a\rb\r\n\r\nc\n\rd", "a\nb\n\nc\n\nd", "a\nb\n\nc\n\nd"},
        {"\x1b[2Jx", r + "[2Jx", r + "[2Jx"},
        {"c\x7f\x07\x0b\x0c", "c" + r + r + r + r, "c" + r + r + r + r},
        {"\xc2\x9b" "31m", r + "31m", r + "31m"},  // C1 control sequence introducer
        {"\xe2\x82", r + r, r + r},                 // truncated sequence
        {"\xe2\x82x", r + r + "x", r + r + "x"},     // broken sequence: each byte replaced
        {"\xed\xa0\x80", r + r + r, r + r + r},       // surrogate
        {"gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f"},
        // Bidirectional embedding, override and isolate controls could make one row read like another.
        {"a\xe2\x80\xaa" "b\xe2\x80\xae" "c\xe2\x81\xa6" "d\xe2\x81\xa9" "e",
         "a" + r + "b" + r + "c" + r + "d" + r + "e", "a" + r + "b" + r + "c" + r + "d" + r + "e"},
        // Neighbours of those ranges stay.
        {"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5",
         "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5"},
        // Tab stops every eight columns, counted in terminal columns and again after each line end.
        {"\tx", " x", "        x"},
        {"1234567\tx\t", "1234567 x ", "1234567 x       "},
        {"12345678\tx", "12345678 x", "12345678        x"},
        {"\xe4\xbd\xa0\xe5\xa5\xbd\tx\r\n\ty", "\xe4\xbd\xa0\xe5\xa5\xbd x\n y",
         "\xe4\xbd\xa0\xe5\xa5\xbd    x\n        y"},
        {"\x1b\tx", r + " x", r + "       x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminal_safe(c.text), c.cell) << c.text;
        EXPECT_EQ(terminal_safe_block(c.text), c.block) << c.text;
    }
    // A value that starts after a label: the tab stops where the terminal's would.
    EXPECT_EQ(terminal_safe_block("a\tb", 15), "a        b");
    EXPECT_EQ(terminal_safe_block("a\tb\nc\td", 15), "a        b\nc       d");
}

}  // namespace
}  // namespace trelm_quorvix::output
