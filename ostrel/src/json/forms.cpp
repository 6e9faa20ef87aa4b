// The compact text of held content.
#include "ostrel/json/forms.hpp"

namespace ostrel::json {

namespace form {

// Writes a held Content tree through a TextWriter by recursion, with one writer call for a scalar
// and a begin and end pair around a list or object. The recursion goes as deep as the content is
// nested.
void AnyContent::write(TextWriter& w, const Content& c) {
    switch (c.kind()) {
        case Content::Kind::null:
            w.null();
            return;
        case Content::Kind::boolean:
            w.boolean(c.as_bool());
            return;
        case Content::Kind::u64:
            w.u64(c.as_u64());
            return;
        case Content::Kind::i64:
            w.i64(c.as_i64());
            return;
        case Content::Kind::f64:
            w.f64(c.as_f64());
            return;
        case Content::Kind::string:
            w.string(c.as_string());
            return;
        case Content::Kind::list:
            w.begin_array();
            // No separator or index is passed along with the elements, so placing the commas is
            // left to the writer. Elements and members go out in their stored order.
            for (const Content& e : c.as_list()) {
                write(w, e);
            }
            w.end_array();
            return;
        case Content::Kind::object:
            w.begin_object();
            for (const ContentMember& m : c.as_members()) {
                w.key(m.key);
                write(w, m.value);
            }
            w.end_object();
            return;
    }
}

}  // namespace form

}  // namespace ostrel::json
