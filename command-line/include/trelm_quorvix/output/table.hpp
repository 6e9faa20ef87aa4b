// Text tables with box-drawing borders, sized to the terminal: cell text wraps inside its column.
#pragma once

#include "trelm_quorvix/output/terminal_text.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::output {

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
