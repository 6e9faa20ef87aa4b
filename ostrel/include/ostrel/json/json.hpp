// The JSON layer's entry points: read records and values from text or buffered content, write them as
// compact text or generic values, and show them as diagnostic text.
#pragma once

#include "ostrel/json/content.hpp"
#include "ostrel/json/debug.hpp"
#include "ostrel/json/detail/content_reader.hpp"
#include "ostrel/json/detail/reader.hpp"
#include "ostrel/json/detail/record_reader.hpp"
#include "ostrel/json/enum.hpp"
#include "ostrel/json/error.hpp"
#include "ostrel/json/forms.hpp"
#include "ostrel/json/given_back.hpp"
#include "ostrel/json/record.hpp"
#include "ostrel/json/untagged.hpp"
#include "ostrel/json/value.hpp"
#include "ostrel/json/writer.hpp"

#include <string>
#include <string_view>

namespace ostrel::json {

namespace detail {

/// One T read from `text` with the given context (with Whole, nothing but white space after it); a failure as
/// its error value.
template <class T, class Form, bool Whole = false>
[[nodiscard]] Result<T> read_in(ReadContext& ctx, std::string_view text) {
    TextReader r(ctx, text);
    T out{};
    bool ok = Form::read(r, out);
    if constexpr (Whole) {
        ok = ok && r.finish_document();
    }
    if (ok) {
        return out;
    }
    return tl::unexpected(ctx.take_error(text));
}

}  // namespace detail

/// Whether a read from text names the path of a failing element.
enum class Paths : std::uint8_t { tracked, untracked };

/// Reads one T from the start of `text` (after leading whitespace); what follows the value is not looked at.
/// A failure carries its position and, with Paths::tracked, the path of the failing element.
template <class T, class Form = default_form_t<T>>
[[nodiscard]] Result<T> read_from_text(std::string_view text, Paths paths = Paths::tracked) {
    detail::ReadContext ctx(paths == Paths::tracked);
    return detail::read_in<T, Form>(ctx, text);
}

/// Reads the whole of `text` as one T: the value, then nothing but white space ("trailing characters" at the
/// first other byte). Failures are placed and named as read_from_text places and names them.
template <class T, class Form = default_form_t<T>>
[[nodiscard]] Result<T> read_document(std::string_view text, Paths paths = Paths::tracked) {
    detail::ReadContext ctx(paths == Paths::tracked);
    return detail::read_in<T, Form, true>(ctx, text);
}

/// Reads one T from the start of `text` as read_from_text does, with tracked paths, giving the text back as
/// it goes: the elements of the first array inside the root value return their pages to the system once
/// read, so that a long document and what is read from it are not held at once. `given` tells which bytes
/// went; they may no longer be read. Positions of failures count the line ends of the text given back.
template <class T, class Form = default_form_t<T>>
[[nodiscard]] Result<T> read_from_spent_text(std::string& text, GivenBack& given) {
    detail::ReadContext ctx(true);
    detail::SpentText spent(text.data());
    ctx.spent = &spent;
    Result<T> read = detail::read_in<T, Form>(ctx, text);
    given = spent.given();
    return read;
}

/// Reads a T from buffered content, as a part read from a parsed value: failures carry only the message.
template <class T, class Form>
[[nodiscard]] Result<T> read_from_content(const Content& content) {
    detail::ReadContext ctx(false);
    detail::ContentReader r(ctx, content);
    T out{};
    if (Form::read(r, out)) {
        return out;
    }
    return tl::unexpected(ctx.take_error({}));
}

/// Parses one JSON value from the start of `text` into a generic value.
[[nodiscard]] Result<Value> parse_value(std::string_view text, Paths paths = Paths::tracked);
/// Parses one JSON value from the start of `text` into content (document order and repeated keys kept).
[[nodiscard]] Result<Content> parse_content(std::string_view text, Paths paths = Paths::tracked);

/// Writes v as compact JSON text (a record's keys in declaration order).
template <class T, class Form = default_form_t<T>>
void write(TextWriter& w, const T& v) {
    Form::write(w, v);
}

/// v as compact JSON text.
template <class T, class Form = default_form_t<T>>
[[nodiscard]] std::string to_text(const T& v) {
    std::string out;
    TextWriter w(out);
    Form::write(w, v);
    return out;
}

/// v as a generic value (a record's keys in ascending byte order).
template <class T, class Form = default_form_t<T>>
[[nodiscard]] Value to_value(const T& v) {
    return Form::to_value(v);
}

}  // namespace ostrel::json
