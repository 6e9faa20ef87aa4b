// The diagnostic text writer.
#include "ostrel/json/debug.hpp"

#include "ostrel/json/writer.hpp"

#include <cmath>

namespace ostrel::json {

// Writes nested structs, tuples, lists and maps as diagnostic text, compact on one line or
// indented over several. Each begin call pushes a frame on open_, each element call writes the
// separator before its item, and the matching end call pops the frame, so calls must nest and
// pair. The frame's `any` flag chooses between opening text and separator, and the stack depth
// sets the indent. debug_value walks a Value recursively through these calls.
void DebugWriter::next_line() {
    out_ += '\n';
    out_.append(open_.size() * 4, ' ');
}

// Needs an open frame, since it reads and marks the top of the stack.
void DebugWriter::element(const char* compact_first, const char* compact_next, const char* pretty_first) {
    Open& o = open_.back();
    if (pretty_) {
        out_ += o.any ? "," : pretty_first;
        // The new line is indented by four spaces for each open frame, so an item inside two
        // containers starts after eight.
        next_line();
    } else {
        out_ += o.any ? compact_next : compact_first;
    }
    o.any = true;
}

void DebugWriter::close(const char* compact_tail, char closer) {
    const bool any = open_.back().any;
    // The frame is popped before the line break, so the closer is indented one level less than the
    // items.
    open_.pop_back();
    if (pretty_) {
        // The last item also gets a comma in the indented form. An empty list skips both and
        // prints as [].
        if (any) {
            out_ += ',';
            next_line();
        }
        out_ += closer;
    } else {
        out_ += compact_tail;
    }
}

void DebugWriter::begin_struct(std::string_view name) {
    out_ += name;
    open_.push_back({Frame::structure, false});
}

void DebugWriter::field(std::string_view name) {
    // The first field writes the opening brace, which gives the compact form Name { a: 1, b: 2 }.
    element(" { ", ", ", " {");
    out_ += name;
    out_ += ": ";
}

void DebugWriter::end_struct() {
    const bool any = open_.back().any;
    // With no field the opening brace was never written, so a closer would stand unmatched; the
    // bare name is the whole text.
    if (!any) {
        open_.pop_back();
        return;
    }
    close(" }", '}');
}

void DebugWriter::begin_tuple(std::string_view name) {
    out_ += name;
    open_.push_back({Frame::tuple, false});
}

void DebugWriter::tuple_element() { element("(", ", ", "("); }

void DebugWriter::end_tuple() {
    const bool any = open_.back().any;
    // As with structs, the first element writes the parenthesis, so a tuple without elements is
    // just its name.
    if (!any) {
        open_.pop_back();
        return;
    }
    close(")", ')');
}

void DebugWriter::begin_list() {
    // The bracket is written at once, so the first element adds no opening text of its own.
    out_ += '[';
    open_.push_back({Frame::list, false});
}

void DebugWriter::list_element() { element("", ", ", ""); }

void DebugWriter::end_list() { close("]", ']'); }

void DebugWriter::begin_map() {
    out_ += '{';
    open_.push_back({Frame::map, false});
}

void DebugWriter::map_key() { element("", ", ", ""); }

void DebugWriter::map_value() { out_ += ": "; }

void DebugWriter::end_map() { close("}", '}'); }

void debug_f64(DebugWriter& w, double d) {
    if (std::isnan(d)) {
        w.raw("NaN");
    } else if (std::isinf(d)) {
        w.raw(d < 0 ? "-inf" : "inf");
    } else {
        w.raw(format_f64(d));
    }
}

void debug_value(DebugWriter& w, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::null:
            w.raw("Null");
            return;
        case Value::Kind::boolean:
            w.begin_tuple("Bool");
            w.tuple_element();
            w.raw(v.as_bool() ? "true" : "false");
            w.end_tuple();
            return;
        case Value::Kind::u64:
        case Value::Kind::i64:
        case Value::Kind::f64: {
            w.begin_tuple("Number");
            w.tuple_element();
            // The three numeric kinds share one wrapper, so an unsigned 5 prints as Number(5) in
            // the compact form.
            if (v.kind() == Value::Kind::u64) {
                w.raw(std::to_string(v.as_u64()));
            } else if (v.kind() == Value::Kind::i64) {
                w.raw(std::to_string(v.as_i64()));
            } else {
                debug_f64(w, v.as_f64());
            }
            w.end_tuple();
            return;
        }
        case Value::Kind::string:
            w.begin_tuple("String");
            w.tuple_element();
            w.quoted(v.as_string());
            w.end_tuple();
            return;
        case Value::Kind::array:
            w.raw("Array ");
            w.begin_list();
            for (const Value& e : v.as_array()) {
                w.list_element();
                debug_value(w, e);
            }
            w.end_list();
            return;
        case Value::Kind::object:
            w.raw("Object ");
            w.begin_map();
            for (const auto& [k, e] : v.as_object()) {
                w.map_key();
                w.quoted(k);
                w.map_value();
                debug_value(w, e);
            }
            w.end_map();
            return;
    }
}

}  // namespace ostrel::json
