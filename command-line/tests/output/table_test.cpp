// Table rendering: borders, widths of wide and combining characters, hyperlinks, wrapping.
#include "trelm_quorvix/output/table.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using trelm_quorvix::output::terminal_columns;
using trelm_quorvix::output::Table;
using trelm_quorvix::output::terminal_safe;
using trelm_quorvix::output::terminal_safe_block;

const std::string link_open = "\x1b]8;;https://web/host\x1b\\";
const std::string link_close = "\x1b]8;;\x1b\\";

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

TEST(Table, RendersBordersWithoutWidthLimit) {
    Table t({"state", "host", "output"});
    t.add_row({"CRITICAL", "web01", "disk full"});
    t.add_row({"OK", "\xe6\x97\xa5\xe6\x9c\xac", ""});
    EXPECT_EQ(t.render(std::nullopt),
              "┌──────────┬───────┬───────────┐\n"
              "│ state    ┆ host  ┆ output    │\n"
              "╞══════════╪═══════╪═══════════╡\n"
              "│ CRITICAL ┆ web01 ┆ disk full │\n"
              "│ OK       ┆ 日本  ┆           │\n"
              "└──────────┴───────┴───────────┘");
}

TEST(Table, HeaderOnlyTableHasNoSeparator) {
    Table t({"instance"});
    EXPECT_EQ(t.render(std::nullopt), "┌──────────┐\n│ instance │\n└──────────┘");
}

TEST(Table, ShrinksWideColumnsAndWrapsAtBlanks) {
    Table t({"state", "output"});
    t.add_row({"OK", "PING OK - Packet loss = 0%, RTA = 0.05 ms"});
    const std::string out = t.render(24);
    EXPECT_EQ(out,
              "┌───────┬──────────────┐\n"
              "│ state ┆ output       │\n"
              "╞═══════╪══════════════╡\n"
              "│ OK    ┆ PING OK -    │\n"
              "│       ┆ Packet loss  │\n"
              "│       ┆ = 0%, RTA =  │\n"
              "│       ┆ 0.05 ms      │\n"
              "└───────┴──────────────┘");
    for (std::size_t start = 0; start < out.size();) {
        const std::size_t nl = std::min(out.find('\n', start), out.size());
        EXPECT_LE(terminal_columns(std::string_view(out).substr(start, nl - start)), 24U);
        start = nl + 1;
    }
}

TEST(Table, BreaksLongWordsAndKeepsLineFeeds) {
    Table t({"o"});
    t.add_row({"abcdefgh\nxy"});
    EXPECT_EQ(t.render(7),
              "┌─────┐\n│ o   │\n╞═════╡\n│ abc │\n│ def │\n│ gh  │\n│ xy  │\n└─────┘");
}

TEST(Table, WrappedHyperlinkIsClosedAtEachLineEnd) {
    Table t({"host"});
    t.add_row({link_open + "web server" + link_close});
    EXPECT_EQ(t.render(std::nullopt), "┌────────────┐\n│ host       │\n╞════════════╡\n│ " + link_open +
                                          "web server" + link_close + " │\n└────────────┘");
    EXPECT_EQ(t.render(10), "┌────────┐\n│ host   │\n╞════════╡\n│ " + link_open + "web" + link_close +
                                "    │\n│ " + link_open + "server" + link_close + " │\n└────────┘");
}


}  // namespace
