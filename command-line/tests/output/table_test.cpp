// Table rendering: borders, column widths, hyperlinks, wrapping.
#include "trelm_quorvix/output/table.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using trelm_quorvix::output::terminal_columns;
using trelm_quorvix::output::Table;

// Compares the complete rendered text, so borders, padding and escape sequences all count. Without
// a limit the columns fit their widest cell; with one, cells wrap to keep the lines inside it.
// Widths are terminal columns, not bytes, and the two OSC 8 constants around a label take up none.
const std::string link_open = "\x1b]8;;https://web/host\x1b\\";
const std::string link_close = "\x1b]8;;\x1b\\";

TEST(Table, RendersBordersWithoutWidthLimit) {
    Table t({"state", "host", "output"});
    t.add_row({"CRITICAL", "web01", "disk full"});
    // Six bytes but four columns, so one blank brings the cell to the width of web01.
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
    // Borders and padding take 7 of the 24 columns and state keeps 5, which leaves 12 for output.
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
        // The last line has no line feed: npos is cut to the size, and start then passes the end.
        const std::size_t nl = std::min(out.find('\n', start), out.size());
        EXPECT_LE(terminal_columns(std::string_view(out).substr(start, nl - start)), 24U);
        start = nl + 1;
    }
}

TEST(Table, BreaksLongWordsAndKeepsLineFeeds) {
    Table t({"o"});
    // Three columns remain of 7, so the word without blanks splits into 3, 3 and 2 letters.
    t.add_row({"abcdefgh\nxy"});
    EXPECT_EQ(t.render(7),
              "┌─────┐\n│ o   │\n╞═════╡\n│ abc │\n│ def │\n│ gh  │\n│ xy  │\n└─────┘");
}

TEST(Table, WrappedHyperlinkIsClosedAtEachLineEnd) {
    Table t({"host"});
    t.add_row({link_open + "web server" + link_close});
    EXPECT_EQ(t.render(std::nullopt), "┌────────────┐\n│ host       │\n╞════════════╡\n│ " + link_open +
                                          "web server" + link_close + " │\n└────────────┘");
    // With six columns left the label wraps at its blank, and each piece gets both escapes, so the
    // link never covers padding or borders.
    EXPECT_EQ(t.render(10), "┌────────┐\n│ host   │\n╞════════╡\n│ " + link_open + "web" + link_close +
                                "    │\n│ " + link_open + "server" + link_close + " │\n└────────┘");
}


}  // namespace
