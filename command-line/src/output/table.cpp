// Table rendering: column sizing, word wrapping and borders.
#include "trelm_quorvix/output/table.hpp"

#include "trelm_quorvix/output/char_width.hpp"

#include "ostrel/utf8.hpp"

#include <algorithm>
#include <numeric>

namespace trelm_quorvix::output {
namespace {

/// A piece of a line for wrapping: a blank, an escape sequence (no width) or one character.
struct Unit {
    enum class Kind { blank, escape, glyph } kind;
    // A view into the cell's text, or the literal blank that wrap inserts, so the cell has to
    // outlive its units.
    std::string_view text;
    std::size_t width;
};

// Splits a line into units in which escape sequences are looked for first; otherwise the
// characters of a link's address would count as visible width.
std::vector<Unit> units_of(std::string_view line) {
    std::vector<Unit> out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t n = osc_length(line, i); n != 0) {
            out.push_back({Unit::Kind::escape, line.substr(i, n), 0});
            i += n;
            continue;
        }
        if (line[i] == ' ') {
            out.push_back({Unit::Kind::blank, line.substr(i, 1), 1});
            ++i;
            continue;
        }
        const ostrel::utf8::Decoded d = ostrel::utf8::decode_one(line, i);
        // An invalid byte sequence counts as one column; a valid character takes the width that
        // char_width gives, which need not be 1.
        out.push_back({Unit::Kind::glyph, line.substr(i, d.per_byte_length()), d.valid() ? char_width(d.code_point) : 1U});
        i += d.per_byte_length();
    }
    return out;
}

using Line = std::vector<Unit>;

/// Greedy word wrap of one line into lines of at most `width` columns.
std::vector<Line> wrap(const std::vector<Unit>& units, std::size_t width) {
    std::vector<Line> lines;
    Line current;
    std::size_t current_width = 0;
    auto flush = [&] {
        // Trailing blanks are dropped so that they take no room at the line end. An escape unit
        // stops the trimming, so blanks before it stay.
        while (!current.empty() && current.back().kind == Unit::Kind::blank) {
            current_width -= current.back().width;
            current.pop_back();
        }
        lines.push_back(std::move(current));
        current.clear();
        current_width = 0;
    };
    std::size_t i = 0;
    while (i < units.size()) {
        // One word: the units up to the next blank.
        std::size_t end = i;
        std::size_t word_width = 0;
        // Only a blank ends a word. An escape unit stays attached to the word it touches and adds
        // no width.
        while (end < units.size() && units[end].kind != Unit::Kind::blank) {
            word_width += units[end].width;
            ++end;
        }
        const std::size_t gap = current.empty() ? 0 : 1;
        // At width 10, "disk full now" first takes "disk", then "full" at 4 + 1 + 4 = 9 columns.
        // Adding "now" would need 13, so it starts the next line.
        if (current_width + gap + word_width <= width) {
            if (gap != 0) {
                current.push_back({Unit::Kind::blank, " ", 1});
                current_width += 1;
            }
            current.insert(current.end(), units.begin() + static_cast<std::ptrdiff_t>(i),
                           units.begin() + static_cast<std::ptrdiff_t>(end));
            current_width += word_width;
        } else {
            if (!current.empty()) {
                flush();
            }
            // A word longer than a whole line is broken where the line is full.
            for (std::size_t k = i; k < end; ++k) {
                // The second test prevents an endless supply of empty lines: a two-column
                // character in a one-column cell is placed anyway and overhangs. A seven-column
                // word at width 3 splits into 3, 3 and 1, and the last piece stays open for the
                // next word.
                if (current_width + units[k].width > width && current_width > 0) {
                    flush();
                }
                current.push_back(units[k]);
                current_width += units[k].width;
            }
        }
        i = end;
        // Blanks between words: one is re-inserted as the gap, the others are kept.
        if (i < units.size()) {
            ++i;
            while (i < units.size() && units[i].kind == Unit::Kind::blank) {
                // Extra blanks that no longer fit are skipped instead of being carried to the next
                // line.
                if (current_width + 1 <= width) {
                    current.push_back(units[i]);
                    current_width += 1;
                }
                ++i;
            }
        }
    }
    // An empty input still gives one empty line, so blank lines inside a cell keep their height.
    if (!current.empty() || lines.empty()) {
        flush();
    }
    return lines;
}

/// Writes wrapped lines as text. A hyperlink that spans a line break is closed at the end of the
/// line and opened again on the next, so the borders between never become part of the link.
std::vector<std::string> serialize(const std::vector<Line>& lines, std::string& open_link) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const Line& line : lines) {
        std::string text;
        // open_link carries over from earlier lines and earlier calls, so a link can also span a
        // line feed within the cell.
        if (!open_link.empty()) {
            text += "\x1b]8;;" + open_link + "\x1b\\";
        }
        for (const Unit& u : line) {
            text += u.text;
            if (u.kind == Unit::Kind::escape) {
                // The last sequence on the line decides; an empty target means that no link is
                // open.
                open_link = std::string(link_target(u.text));
            }
        }
        // Closes the link in the text only. open_link keeps its value, which is how the next line
        // knows to open it again.
        if (!open_link.empty()) {
            text += "\x1b]8;;\x1b\\";
        }
        out.push_back(std::move(text));
    }
    return out;
}

// Returns views into text, with at least one entry: an empty text gives one empty line, and "a\n"
// gives "a" and an empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

// The width of the widest line, measured in terminal columns and not bytes: "ab\nabcd" gives 4.
std::size_t natural_width(std::string_view cell) {
    std::size_t w = 0;
    for (std::string_view line : split_lines(cell)) {
        w = std::max(w, terminal_columns(line));
    }
    return w;
}

/// Column widths within `available` columns of text: columns narrower than an even share keep their
/// width, the others share what is left evenly.
std::vector<std::size_t> fit(std::vector<std::size_t> natural, std::size_t available) {
    const std::size_t total = std::accumulate(natural.begin(), natural.end(), std::size_t{0});
    if (total <= available) {
        return natural;
    }
    std::vector<bool> fixed(natural.size(), false);
    std::size_t remaining = available;
    std::size_t open = natural.size();
    bool changed = true;
    // Repeats because each narrow column that is settled can raise the share of the others. With
    // widths 5, 30 and 50 in 60 columns, the share is 20 and 5 is settled; then 55 / 2 gives 27,
    // which neither of the others fits.
    while (changed && open > 0) {
        changed = false;
        const std::size_t share = remaining / open;
        for (std::size_t c = 0; c < natural.size(); ++c) {
            if (!fixed[c] && natural[c] <= share) {
                fixed[c] = true;
                // Cannot go below zero: share is fixed for the whole pass, and at most open
                // columns of at most share each are taken out.
                remaining -= natural[c];
                --open;
                changed = true;
            }
        }
    }
    std::vector<std::size_t> widths = natural;
    if (open > 0) {
        const std::size_t share = remaining / open;
        std::size_t extra = remaining % open;
        for (std::size_t c = 0; c < natural.size(); ++c) {
            if (!fixed[c]) {
                // The remainder goes out one column at a time from the left. In the example above
                // 55 is split into 28 and 27, so the widths are 5, 28 and 27, which add up to 60.
                widths[c] = std::max<std::size_t>(1, share + (extra > 0 ? 1 : 0));
                if (extra > 0) {
                    --extra;
                }
            }
        }
    }
    return widths;
}

// Takes a string because the border characters are several bytes long in UTF-8; n counts
// repetitions, not bytes.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// Each part has to be one column wide, since render's width sum counts it as one.
struct Border {
    std::string_view left, fill, junction, right;
};

constexpr Border top{"┌", "─", "┬", "┐"};
constexpr Border under_header{"╞", "═", "╪", "╡"};
constexpr Border bottom{"└", "─", "┴", "┘"};
constexpr std::string_view row_left = "│";
constexpr std::string_view row_junction = "┆";
constexpr std::string_view row_right = "│";

void rule(std::string& out, const Border& b, const std::vector<std::size_t>& widths) {
    out += b.left;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        if (c != 0) {
            out += b.junction;
        }
        // The 2 covers the blank that row puts on each side of the text, which keeps the junctions
        // in line.
        out += repeat(b.fill, widths[c] + 2);
    }
    out += b.right;
}

// Wraps every cell to its column, takes the tallest as the row's height, and fills the shorter
// ones with blanks. Each line begins with a line feed instead of ending with one, so a rule must
// already be in out.
void row(std::string& out, const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
    std::vector<std::vector<std::string>> wrapped(widths.size());
    std::size_t height = 1;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const std::string_view cell = c < cells.size() ? std::string_view(cells[c]) : std::string_view();
        // Fresh for each cell, so a link left open in one cell cannot continue into the next, but
        // shared by all lines of the same cell.
        std::string open_link;
        for (std::string_view line : split_lines(cell)) {
            for (std::string& piece : serialize(wrap(units_of(line), widths[c]), open_link)) {
                wrapped[c].push_back(std::move(piece));
            }
        }
        height = std::max(height, wrapped[c].size());
    }
    for (std::size_t l = 0; l < height; ++l) {
        out += '\n';
        out += row_left;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            if (c != 0) {
                out += row_junction;
            }
            const std::string empty;
            const std::string& text = l < wrapped[c].size() ? wrapped[c][l] : empty;
            out += ' ';
            out += text;
            // Pads by visible columns and adds the right-hand blank: "OK" in a column of 8 gets 7
            // blanks. The min stops the unsigned subtraction from wrapping when an overwide
            // character overhangs.
            out.append(widths[c] - std::min(widths[c], terminal_columns(text)) + 1, ' ');
        }
        out += row_right;
    }
}

}  // namespace

Table::Table(std::vector<std::string> header) : header_(std::move(header)) {}

void Table::add_row(std::vector<std::string> cells) {
    // Fills missing cells with empty text and drops surplus ones. render indexes each row by
    // header column without a check and depends on this.
    cells.resize(header_.size());
    rows_.push_back(std::move(cells));
}

// Measures the header and all rows first, because every line has to use the same widths. Without
// max_width the natural widths are kept; with it, fit narrows the columns and row wraps the text.
// The result has no final line feed, which out_to adds when it writes.
std::string Table::render(std::optional<std::size_t> max_width) const {
    std::vector<std::size_t> natural(header_.size(), 0);
    for (std::size_t c = 0; c < header_.size(); ++c) {
        natural[c] = natural_width(header_[c]);
        for (const auto& r : rows_) {
            natural[c] = std::max(natural[c], natural_width(r[c]));
        }
    }
    std::vector<std::size_t> widths = natural;
    if (max_width) {
        // Each column costs its text plus one blank on each side and one border or junction.
        const std::size_t chrome = 3 * header_.size() + 1;
        // Six columns cost 19, leaving 61 of 80 for text. The comparison avoids an unsigned wrap,
        // and the floor of one text column each means a very small max_width is exceeded: at 20,
        // six wide columns still take 6 + 19 = 25.
        const std::size_t available = *max_width > chrome ? *max_width - chrome : header_.size();
        widths = fit(natural, std::max(available, header_.size()));
    }
    std::string out;
    rule(out, top, widths);
    row(out, header_, widths);
    // With no rows the header is closed directly by the bottom border.
    if (!rows_.empty()) {
        out += '\n';
        rule(out, under_header, widths);
        for (const auto& r : rows_) {
            row(out, r, widths);
        }
    }
    out += '\n';
    rule(out, bottom, widths);
    return out;
}

}  // namespace trelm_quorvix::output
