// The emitters: tables, key/value blocks, lines and JSON on standard output. Text that came from a server is
// made terminal-safe before it is measured and printed; JSON output escapes it instead.
#include "trelm_quorvix/output/emit.hpp"

#include "trelm_quorvix/output/time_text.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <set>

namespace trelm_quorvix::output {
namespace json = ostrel::json;

// Renders command results for standard output in the shape the OutputFormat asks for. Each emitter
// that takes a format tests for JSON first, so phrases such as "nothing found" never reach a JSON
// reader. On the human path rows_table, detail_block or a Table builds the text, and out writes it
// and hands back its Result; emit_actions writes line by line instead. pretty_json works on text
// alone: it re-indents compact JSON by scanning bytes, without parsing it or checking its grammar.
// No state is kept between calls.
std::string pretty_json(std::string_view compact) {
    std::string out;
    out.reserve(compact.size() + compact.size() / 2);
    std::size_t depth = 0;
    // Starts a line at the current depth, two blanks per level, so depth has to be changed before
    // this is called.
    const auto newline = [&] {
        out += '\n';
        out.append(2 * depth, ' ');
    };
    // Bytes that change the layout; everything between them is copied as one run.
    static constexpr auto special = [] {
        // Built at compile time and indexed by unsigned char, because a plain char may be negative
        // for bytes above 127. Bytes of multi-byte UTF-8 characters are not in the table and are
        // copied as part of a run.
        std::array<bool, 256> table{};
        for (const char c : std::string_view("\"{}[],:")) {
            table[static_cast<unsigned char>(c)] = true;
        }
        return table;
    }();
    const std::size_t n = compact.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = i;
        while (run < n && !special[static_cast<unsigned char>(compact[run])]) {
            ++run;
        }
        out.append(compact.substr(i, run - i));
        if (run == n) {
            break;
        }
        i = run;
        const char c = compact[i];
        switch (c) {
            case '"': {
                // Copy the whole string literal, escapes included: it ends at the first quote after an even
                // number of backslashes.
                const std::size_t start = i;
                std::size_t from = i + 1;
                // Each pass finds one candidate quote. In "a\"b" the first candidate follows one
                // backslash, so it belongs to the text and the search goes on; in "a\\" it follows
                // two, which are an escaped backslash, so the string ends there.
                for (;;) {
                    const void* quote = std::memchr(compact.data() + from, '"', n - from);
                    if (quote == nullptr) {
                        // Without a closing quote the rest of the input is taken as the string.
                        // The min below then keeps the copy in range: for 3 bytes starting at 0, i
                        // is 3 and min(3, 2) - 0 + 1 copies all 3.
                        i = n;
                        break;
                    }
                    i = static_cast<std::size_t>(static_cast<const char*>(quote) - compact.data());
                    std::size_t backslashes = 0;
                    // The count stops at from, so it never runs back over the opening quote or a
                    // quote already passed.
                    while (i - backslashes > from && compact[i - backslashes - 1] == '\\') {
                        ++backslashes;
                    }
                    if (backslashes % 2 == 0) {
                        break;
                    }
                    from = i + 1;
                }
                out.append(compact.substr(start, std::min(i, n - 1) - start + 1));
                break;
            }
            case '{':
            case '[': {
                const char close = c == '{' ? '}' : ']';
                // An empty object or array stays on one line as {} or []. Only directly adjacent
                // brackets are recognised, which is why the input has to be compact.
                if (i + 1 < n && compact[i + 1] == close) {
                    out += c;
                    out += close;
                    // Together with the increment after the switch this steps over both brackets,
                    // so the closing one never reaches the case that lowers depth.
                    ++i;
                    break;
                }
                out += c;
                ++depth;
                newline();
                break;
            }
            case '}':
            case ']':
                // Depth drops before the line break so that the bracket lines up with the line
                // that opened it. This relies on balanced input, where an earlier opening bracket
                // has raised depth.
                --depth;
                newline();
                out += c;
                break;
            case ',':
                out += ',';
                newline();
                break;
            default:  // ':'
                out += ": ";
                break;
        }
        // Steps past the byte just handled; after a string, i rests on its closing quote.
        ++i;
    }
    return out;
}

error::Result<void> emit_json_text(std::string_view compact) { return out(pretty_json(compact)); }

Table table(std::vector<std::string> headers) { return Table(std::move(headers)); }

// No value means that standard output is not a terminal, and Table::render then leaves columns at
// full width, so piped output is not wrapped. A terminal that reports no size, or zero columns, is
// treated as 80 wide.
std::optional<std::size_t> stdout_terminal_width() {
    if (::isatty(STDOUT_FILENO) != 1) {
        return std::nullopt;
    }
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return std::size_t{80};
}

std::string render_for_stdout(const Table& t) { return t.render(stdout_terminal_width()); }

namespace {

// Joins the flags that apply in a fixed order, for example "soft,ack" for an acknowledged soft
// state. A hard, active row with nothing else set gives an empty cell.
std::string flags_of(const CheckableRow& row) {
    std::string flags;
    const auto add = [&](std::string_view flag) {
        if (!flags.empty()) {
            flags += ',';
        }
        flags += flag;
    };
    if (!row.hard) {
        add("soft");
    }
    if (row.acknowledged) {
        add("ack");
    }
    if (row.in_downtime) {
        add("downtime");
    }
    if (row.passive) {
        add("passive");
    }
    return flags;
}

template <class Row>
error::Result<void> emit_json_rows(const std::vector<Row>& rows) {
    return emit_json(rows);
}

}  // namespace

std::string rows_table(const std::vector<CheckableRow>& rows, std::optional<std::size_t> max_width) {
    Table t = table({"state", "host", "service", "since", "flags", "output"});
    for (const CheckableRow& row : rows) {
        // The host is cleaned before linked_cell wraps it, because cleaning afterwards would also
        // hit the escape sequences that form the link.
        t.add_row({row.state, linked_cell(terminal_safe(row.host), row.url),
                   row.service ? terminal_safe(*row.service) : std::string(), age(row.last_state_change),
                   flags_of(row), terminal_safe(row.output)});
    }
    return t.render(max_width);
}

// The set removes duplicates and sorts the names: three rows from instances b, a and b give "3
// objects on a, b".
std::string rows_summary(const std::vector<CheckableRow>& rows) {
    std::set<std::string> instances;
    for (const CheckableRow& row : rows) {
        instances.insert(row.instance);
    }
    return fmt::format("{} objects on {}", rows.size(), terminal_safe(fmt::format("{}", fmt::join(instances, ", "))));
}

error::Result<void> emit_rows(OutputFormat format, const std::vector<CheckableRow>& rows) {
    if (format == OutputFormat::Json) {
        return emit_json_rows(rows);
    }
    if (rows.empty()) {
        return out("nothing found");
    }
    // The table and the summary are two separate writes, and a failed table write is returned
    // before the summary is tried.
    if (auto written = out(rows_table(rows, stdout_terminal_width())); !written) {
        return written;
    }
    return out(rows_summary(rows));
}

std::string detail_block(const CheckableDetail& detail) {
    const CheckableRow& row = detail.row;
    std::vector<std::string> lines;
    const auto line = [&](std::string_view label, std::string_view value) {
        // Pads labels to 15 columns so that the values line up. The longest label,
        // "notifications:", has 14 characters; a label of 15 or more would run into its value.
        lines.push_back(fmt::format("{:<15}{}", label, value));
    };
    line("object:", row.full_name());
    line("display name:", row.display_name);
    line("instance:", row.instance);
    line("state:", fmt::format("{} ({}, attempt {}/{})", row.state, row.hard ? "hard" : "soft", detail.check_attempt,
                               detail.max_check_attempts));
    line("check:", fmt::format("{} ({})", row.check_command, row.passive ? "passive" : "active"));
    if (detail.command_endpoint) {
        line("endpoint:", *detail.command_endpoint);
    }
    if (detail.check_interval_seconds) {
        line("interval:", fmt::format("{}s", *detail.check_interval_seconds));
    }
    line("last check:", human_time(row.last_check));
    line("next check:", human_time(detail.next_check));
    line("state since:", human_time(row.last_state_change));
    line("hard since:", human_time(detail.last_hard_state_change));
    line("acknowledged:",
         fmt::format("{}{}", row.acknowledged ? "yes" : "no",
                     detail.acknowledgement_expiry ? ", expires " + human_time(detail.acknowledgement_expiry) : ""));
    line("in downtime:", detail.downtime_depth > 0 ? fmt::format("yes ({})", detail.downtime_depth) : "no");
    line("notifications:", detail.enable_notifications ? "yes" : "no");
    if (detail.flapping) {
        line("flapping:", "yes");
    }
    if (detail.notes && !detail.notes->empty()) {
        line("notes:", *detail.notes);
    }
    if (row.url) {
        line("url:", *row.url);
    }
    // An empty entry becomes a blank line once the entries are joined with line feeds. The output
    // is pushed as one entry even if it holds several lines.
    lines.emplace_back();
    lines.emplace_back("output:");
    lines.push_back(detail.full_output);
    if (!detail.performance_data.empty()) {
        lines.emplace_back();
        lines.emplace_back("performance data:");
        for (const json::Value& item : detail.performance_data) {
            lines.push_back("  " + json::to_text(item));
        }
    }
    if (!detail.vars.empty()) {
        lines.emplace_back();
        lines.emplace_back("vars:");
        for (const auto& [name, value] : detail.vars) {
            lines.push_back(fmt::format("  {} = {}", name, json::to_text(value)));
        }
    }
    // The labels are plain text, so the whole block is made safe at once, and a tab in a value stops where
    // the terminal's tab stop would be.
    return terminal_safe_block(fmt::format("{}", fmt::join(lines, "\n")));
}

error::Result<void> emit_detail(OutputFormat format, const CheckableDetail& detail) {
    if (format == OutputFormat::Json) {
        return emit_json(detail);
    }
    return out(detail_block(detail));
}

error::Result<void> emit_downtimes(OutputFormat format, const std::vector<DowntimeRow>& rows) {
    if (format == OutputFormat::Json) {
        return emit_json_rows(rows);
    }
    if (rows.empty()) {
        return out("no downtimes");
    }
    Table t = table({"host", "service", "start", "end", "author", "comment"});
    for (const DowntimeRow& row : rows) {
        t.add_row({terminal_safe(row.host), row.service ? terminal_safe(*row.service) : std::string(), age(row.start),
                   age(row.end), terminal_safe(row.author), terminal_safe(row.comment)});
    }
    return out(render_for_stdout(t));
}

error::Result<void> emit_instances(OutputFormat format, const std::vector<json::Value::Object>& rows) {
    if (format == OutputFormat::Json) {
        json::Value::Array array;
        // The rows are const, so each object is copied into the array.
        for (const auto& row : rows) {
            array.emplace_back(row);
        }
        return out(json::to_pretty_text(json::Value(std::move(array))));
    }
    const auto text_of = [](const json::Value::Object& row, std::string_view key) {
        const auto it = row.find(key);
        // A missing key and a value that is not a string both give an empty cell, since the kind
        // is checked before as_string is called.
        if (it == row.end() || it->second.kind() != json::Value::Kind::string) {
            return std::string();
        }
        return terminal_safe(it->second.as_string());
    };
    Table t = table({"instance", "url", "web", "auth"});
    for (const auto& row : rows) {
        t.add_row({text_of(row, "name"), text_of(row, "url"), text_of(row, "web_base_url"), text_of(row, "auth")});
    }
    return out(render_for_stdout(t));
}

error::Result<void> emit_actions(OutputFormat format, const std::vector<ActionRow>& rows) {
    if (format == OutputFormat::Json) {
        return emit_json_rows(rows);
    }
    if (rows.empty()) {
        return out("nothing to do");
    }
    for (const ActionRow& row : rows) {
        // Each action is written by its own call, so when a write fails the lines before it are
        // already out and the rest are skipped.
        if (auto written = out(terminal_safe(fmt::format("{}: {}", row.instance, row.status))); !written) {
            return written;
        }
    }
    return {};
}

// Only one of the two arguments is used: the value for JSON, the message otherwise. The caller has
// to keep them saying the same thing.
error::Result<void> emit_message(OutputFormat format, std::string_view message, const json::Value& value) {
    if (format == OutputFormat::Json) {
        return out(json::to_pretty_text(value));
    }
    return out(terminal_safe(message));
}

// Differs from emit_message only in its JSON form, which uses to_text in place of to_pretty_text.
error::Result<void> emit_line(OutputFormat format, std::string_view human, const json::Value& value) {
    if (format == OutputFormat::Json) {
        return out(json::to_text(value));
    }
    return out(terminal_safe(human));
}

}  // namespace trelm_quorvix::output
