// The emitters: every result a command prints, as human-readable text or JSON on standard output.
#pragma once

#include "ostrel/json/json.hpp"
#include "trelm_quorvix/error.hpp"
#include "trelm_quorvix/output/hyperlink.hpp"
#include "trelm_quorvix/output/out.hpp"
#include "trelm_quorvix/output/output_format.hpp"
#include "trelm_quorvix/output/rows.hpp"
#include "trelm_quorvix/output/table.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelm_quorvix::output {

/// Compact JSON text (as the JSON writer produces it) laid out with two-space indentation, one member or
/// element per line, ": " after keys, and empty arrays and objects as [] and {}.
[[nodiscard]] std::string pretty_json(std::string_view compact);

/// Writes compact JSON text pretty-printed, followed by a line feed.
[[nodiscard]] error::Result<void> emit_json_text(std::string_view compact);

/// Writes a value or record pretty-printed as JSON (records keep their declaration order).
template <class T>
[[nodiscard]] error::Result<void> emit_json(const T& value) {
    return emit_json_text(ostrel::json::to_text(value));
}

/// A table with these headers, sized to the terminal when standard output is one.
[[nodiscard]] Table table(std::vector<std::string> headers);

/// Renders a table for standard output: wrapped to the terminal's width, or unlimited when it is no terminal.
[[nodiscard]] std::string render_for_stdout(const Table& table);

/// The width of the terminal on standard output, or nothing when it is not a terminal.
[[nodiscard]] std::optional<std::size_t> stdout_terminal_width();

/// Host and service rows: a table and "{} objects on {}", or "nothing found"; JSON: the array of rows.
[[nodiscard]] error::Result<void> emit_rows(OutputFormat format, const std::vector<CheckableRow>& rows);

/// The table part of `emit_rows` (no count line), rendered to `max_width` columns; for tests and reuse.
[[nodiscard]] std::string rows_table(const std::vector<CheckableRow>& rows, std::optional<std::size_t> max_width);

/// The "{} objects on {}" line of a listing.
[[nodiscard]] std::string rows_summary(const std::vector<CheckableRow>& rows);

/// One host or service in detail: a key/value block, or one JSON object.
[[nodiscard]] error::Result<void> emit_detail(OutputFormat format, const CheckableDetail& detail);

/// The human key/value block of a detail.
[[nodiscard]] std::string detail_block(const CheckableDetail& detail);

/// Downtimes: a table or "no downtimes"; JSON: the array of rows.
[[nodiscard]] error::Result<void> emit_downtimes(OutputFormat format, const std::vector<DowntimeRow>& rows);

/// The configured instances (objects with "name", "url", "web_base_url", "auth"): a table, or the array.
[[nodiscard]] error::Result<void> emit_instances(OutputFormat format,
                                                 const std::vector<ostrel::json::Value::Object>& rows);

/// Action statuses: "instance: status" per row, or "nothing to do"; JSON: the array of rows.
[[nodiscard]] error::Result<void> emit_actions(OutputFormat format, const std::vector<ActionRow>& rows);

/// A message: the text, or the JSON value pretty-printed.
[[nodiscard]] error::Result<void> emit_message(OutputFormat format, std::string_view message,
                                               const ostrel::json::Value& json);

/// One line per call: the human text, or the JSON value compact on one line.
[[nodiscard]] error::Result<void> emit_line(OutputFormat format, std::string_view human,
                                            const ostrel::json::Value& json);

}  // namespace trelm_quorvix::output
