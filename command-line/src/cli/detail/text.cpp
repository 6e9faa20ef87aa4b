// Text helpers of the command-line parser.
#include "trelm_quorvix/cli/detail/text.hpp"

#include "trelm_quorvix/debug_quote.hpp"

#include "ostrel/utf8.hpp"

#include <algorithm>
#include <cctype>

namespace trelm_quorvix::cli::detail {

namespace {

// Repairs, measures, wraps and compares text for the parser's messages. Text from outside goes
// through `printable`, which first replaces broken UTF-8 and then escapes control characters.
// Widths are counted in code points, and `wrap` relies on that count to break lines. `closest`
// lowers both sides and ranks candidates by edit distance, which works on bytes.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // One row is enough: row[j] is the distance from the part of `a` read so far to the first j
    // bytes of `b`, and `diag` keeps the value that the last write replaced.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + cost});
            diag = up;
        }
    }
    return row[b.size()];
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}

}  // namespace

bool is_valid_utf8(std::string_view text) noexcept { return !ostrel::utf8::validate(text); }

std::string lossy_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const ostrel::utf8::Decoded d = ostrel::utf8::decode_one(text, i);
        if (d.valid()) {
            out.append(text.substr(i, d.length));
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += d.per_byte_length();
    }
    return out;
}

std::string printable(std::string_view text) { return escape_controls(lossy_utf8(text)); }

// Skips continuation bytes (10xxxxxx), so a two-byte "é" counts as 1. Wide characters also count
// as 1, whatever columns they fill.
std::size_t code_point_count(std::string_view text) noexcept {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

// Breaks at spaces and newlines, and runs of spaces collapse. A word longer than the limit is kept
// whole on its own line, so a line may exceed `width`. Empty text gives one empty line, so the
// result is never empty. A `first_width` of 0 means the same as `width`.
std::vector<std::string> wrap(std::string_view text, std::size_t width, std::size_t first_width) {
    width = std::max<std::size_t>(width, 1);
    first_width = first_width == 0 ? width : first_width;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        std::size_t line_width = 0;
        std::size_t pos = 0;
        while (pos < para.size()) {
            if (para[pos] == ' ') {
                ++pos;
                continue;
            }
            std::size_t end = para.find(' ', pos);
            if (end == std::string_view::npos) {
                end = para.size();
            }
            const std::string_view word = para.substr(pos, end - pos);
            const std::size_t w = code_point_count(word);
            const std::size_t limit = lines.empty() ? first_width : width;
            if (line_width > 0 && line_width + 1 + w > limit) {
                lines.push_back(std::move(line));
                line.clear();
                line_width = 0;
            }
            if (line_width > 0) {
                line += ' ';
                ++line_width;
            }
            line += word;
            line_width += w;
            pos = end;
        }
        lines.push_back(std::move(line));
        if (nl == std::string_view::npos) {
            break;
        }
        start = nl + 1;
    }
    return lines;
}

std::optional<std::string> closest(std::string_view input, std::span<const std::string> candidates) {
    const std::string needle = lower(input);
    std::optional<std::string> best;
    std::size_t best_distance = 0;
    for (const auto& c : candidates) {
        const std::string hay = lower(c);
        std::size_t d = edit_distance(needle, hay);
        // A name two or more bytes longer that starts with the input counts as distance 1: "serv"
        // would be 3 away from "service", over its limit of 4 / 3 = 1, but is still suggested.
        if (!needle.empty() && hay.size() > needle.size() + 1 && hay.starts_with(needle)) {
            d = std::min<std::size_t>(d, 1);  // an unfinished name
        }
        const std::size_t limit = std::max<std::size_t>(1, std::min(needle.size(), hay.size()) / 3);
        // The strict comparison keeps the earlier candidate on a tie.
        if (d <= limit && (!best || d < best_distance)) {
            best = c;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace trelm_quorvix::cli::detail
