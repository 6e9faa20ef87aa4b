// Text tables with box-drawing borders, sized to the terminal: cell text wraps inside its column.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::output {

/// The number of terminal columns `text` takes: wide characters count 2, combining marks and
/// zero-width characters 0, OSC 8 hyperlink escapes 0 (a link is as wide as its label), every other
/// character or invalid byte 1. Line feeds are not expected here; callers split lines first.
[[nodiscard]] std::size_t terminal_columns(std::string_view text) noexcept;

/// Text from a server made safe for a terminal: a CR LF or a lone CR becomes a line feed, a tab one blank;
/// other control characters (C0, DEL, C1), bidirectional embedding, override and isolate controls
/// (U+202A-U+202E, U+2066-U+2069) and bytes that are not UTF-8 are replaced by U+FFFD, so the text can
/// neither move the cursor, start an escape sequence nor reorder what is shown, and its width can be measured.
/// For table cells and single lines.
[[nodiscard]] std::string terminal_safe(std::string_view text);

/// `terminal_safe` for the lines of a key/value block, where a tab becomes the blanks up to the next
/// multiple of eight columns, as a terminal would show it: counted from `column` at the start of `text` and
/// from 0 after each line end.
[[nodiscard]] std::string terminal_safe_block(std::string_view text, std::size_t column = 0);

/// A table with one header row and body rows of text cells. Cells may hold line feeds and OSC 8
/// hyperlinks made by `linked_cell`; any other escape sequence must have been removed before.
class Table {
public:
    explicit Table(std::vector<std::string> header);

    /// Appends one body row; missing cells are empty, surplus cells are ignored.
    void add_row(std::vector<std::string> cells);

    [[nodiscard]] std::size_t columns() const noexcept { return header_.size(); }
    [[nodiscard]] std::size_t rows() const noexcept { return rows_.size(); }

    /// The rendered table without a trailing line feed. With `max_width` the column widths shrink so
    /// that every line fits in that many terminal columns (as far as one column per cell allows) and
    /// cell text wraps at blanks, or inside a word that is longer than its column.
    [[nodiscard]] std::string render(std::optional<std::size_t> max_width) const;

private:
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace trelm_quorvix::output
