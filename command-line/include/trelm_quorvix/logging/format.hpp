// The line format of the console and the log file: time, level, span context, target, message, fields.
#pragma once

#include "ostrel/log.hpp"

#include <chrono>
#include <span>
#include <string>

namespace trelm_quorvix::logging {

/// Appends one record as one line ending in "\n":
/// `2026-01-02T03:04:05.123456Z  WARN outer{a=1}:inner: ostrel::api: message key=value`.
/// The time is UTC with microseconds; the level is right-aligned to five characters; the spans are those
/// given, outermost first. The message and the field values are written with their control characters
/// escaped (`append_controls_escaped`; the line feeds of a `multiline` message are kept). With `colour` the
/// parts carry terminal colour codes (time, separators and target dimmed, level coloured by severity, span
/// names bold, field names italic).
void format_line(std::string& out, const ostrel::log::Record& record,
                 std::span<const ostrel::log::SpanData* const> spans, bool colour,
                 std::chrono::system_clock::time_point time);

}  // namespace trelm_quorvix::logging
