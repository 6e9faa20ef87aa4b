// Reading a tagged value: the tag, and the other members or elements held as content.
#include "ostrel/json/tagged.hpp"

#include "ostrel/json/detail/reader.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <utility>

namespace ostrel::json {

namespace {

using detail::Next;
using detail::Syntax;

// Reads a JSON object or array in one pass, picking out the tag that names the variant and keeping
// the rest for a later, typed read. The entry point looks at the first character after white space
// and passes the text reader to the object or the array form. Both forms run the same loop, each
// with its own way to fetch and read an item. The tag may stand anywhere in an object but must
// come first in an array. Tag state lasts for one value, so each call starts with a fresh reader.
struct TagReader {
    std::string_view key;
    std::span<const NameEntry> tags;
    bool tagged = false;
    std::size_t variant = 0;

    bool read_tag(TextReader& r) {
        std::string_view text;
        if (!r.read_string(text, "variant identifier")) {
            return false;
        }
        // Names are compared exactly and the first match wins; with no match `tagged` stays false
        // and the error lists the known tags.
        for (const NameEntry& t : tags) {
            if (t.name == text) {
                variant = t.variant;
                tagged = true;
                return true;
            }
        }
        return r.fail_custom(detail::unknown_variant_message(text, tags), Where::here);
    }

    /// Reads the items of an object or array into `held`: `next` asks for the next item, `item` reads it into
    /// the items kept; then a missing tag fails and the object or array is closed.
    template <class Items, class N, class I>
    bool read_items(TextReader& r, Content& held, bool object, N&& next, I&& item) {
        if (!r.enter()) {
            return false;
        }
        Items items;
        bool first = true;
        bool ok = true;
        for (;;) {
            const Next n = next(first);
            if (n != Next::item) {
                ok = n == Next::end;
                break;
            }
            if (!item(items)) {
                ok = false;
                break;
            }
        }
        // Checked only after a normal end, so an earlier error is not replaced. With the key
        // "type", both `{"a":1}` and `[]` fail here.
        if (ok && !tagged) {
            ok = r.fail_custom(fmt::format("missing field `{}`", key), Where::late);
        }
        // Pairs with enter() on success and failure alike; `held` is assigned only once the
        // closing step has succeeded.
        r.leave();
        if (!(object ? r.finish_object(ok) : r.finish_array(ok))) {
            return false;
        }
        held = Content(std::move(items));
        return true;
    }

    bool read_object(TextReader& r, Content& held) {
        std::string_view member;
        return read_items<Content::Members>(
            r, held, true, [&](bool& first) { return r.next_key(first, member); },
            [&](Content::Members& members) {
                const bool is_tag = member == key;
                // A second tag fails before its value is looked at.
                if (is_tag && tagged) {
                    return r.fail_custom(fmt::format("duplicate field `{}`", key), Where::late);
                }
                if (!r.colon()) {
                    return false;
                }
                r.push_key(member);
                bool ok = false;
                if (is_tag) {
                    ok = read_tag(r);
                } else {
                    ContentMember& m = members.emplace_back();
                    // `member` is a view that is set again for the next key, so the kept member
                    // takes its own characters.
                    m.key.assign(member.data(), member.size());
                    ok = r.read_content(m.value);
                }
                r.pop();
                return ok;
            });
    }

    bool read_array(TextReader& r, Content& held) {
        std::uint64_t index = 0;
        return read_items<Content::List>(
            r, held, false, [&](bool& first) { return r.next_element(first); },
            [&](Content::List& elements) {
                r.push_index(index);
                // The tag is not stored, so held elements sit one place lower than in the text:
                // `["x",7,8]` holds 7 and 8, while an error in 7 is still reported under index 1.
                const bool ok = index == 0 ? read_tag(r) : r.read_content(elements.emplace_back());
                r.pop();
                ++index;
                return ok;
            });
    }
};

}  // namespace

Result<TaggedValue> read_tagged(std::string_view text, std::string_view tag_key, std::span<const NameEntry> tags,
                                std::string_view expected) {
    detail::ReadContext ctx(true);
    TextReader r(ctx, text);
    TagReader tag{tag_key, tags};
    TaggedValue out;
    bool ok = false;
    if (!r.skip_ws()) {
        ok = r.fail(Syntax::eof_value, Where::peek);
    } else if (r.peek_char() == '{') {
        ok = tag.read_object(r, out.held);
    } else if (r.peek_char() == '[') {
        ok = tag.read_array(r, out.held);
    } else {
        ok = r.invalid_type_at_value(expected);
    }
    if (!ok) {
        return tl::unexpected(ctx.take_error(text));
    }
    // Success implies that a tag was matched, so this is never just the initial 0.
    out.variant = tag.variant;
    return out;
}

}  // namespace ostrel::json
