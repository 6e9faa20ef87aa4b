// The reader of buffered content: the same value operations as the text reader, over a Content tree.
#pragma once

#include "ostrel/json/content.hpp"
#include "ostrel/json/detail/reader.hpp"

#include <span>
#include <utility>
#include <string>
#include <string_view>

namespace ostrel::json::detail {

/// Reads one Content node. Failures carry neither a position nor a path.
class ContentReader {
public:
    // Keeps only the addresses of ctx and node, so both must outlive this reader and every child
    // made from it.
    ContentReader(ReadContext& ctx, const Content& node, int depth = max_depth)
        : ctx_(&ctx), node_(&node), depth_(depth) {}

    [[nodiscard]] ReadContext& context() const noexcept { return *ctx_; }
    [[nodiscard]] const Content& node() const noexcept { return *node_; }
    [[nodiscard]] int depth() const noexcept { return depth_; }
    /// A reader of a node inside this one.
    [[nodiscard]] ContentReader child(const Content& c) const { return ContentReader(*ctx_, c, depth_ - 1); }

    [[nodiscard]] bool read_bool(bool& out) {
        if (node_->kind() == Content::Kind::boolean) {
            out = node_->as_bool();
            return true;
        }
        return invalid_type_at_value("a boolean");
    }

    // Sets the kind and the one field that belongs to it; the other two keep whatever they held,
    // so look at out.kind before using a field.
    [[nodiscard]] bool read_number(Number& out, Expect expected) {
        switch (node_->kind()) {
            case Content::Kind::u64:
                out.kind = Number::Kind::u64;
                out.u = node_->as_u64();
                return true;
            case Content::Kind::i64:
                out.kind = Number::Kind::i64;
                out.i = node_->as_i64();
                return true;
            case Content::Kind::f64:
                out.kind = Number::Kind::f64;
                out.f = node_->as_f64();
                return true;
            case Content::Kind::null:
            case Content::Kind::boolean:
            case Content::Kind::string:
            case Content::Kind::list:
            case Content::Kind::object:
                break;
        }
        return invalid_type_at_value(expected);
    }

    [[nodiscard]] bool read_string(std::string_view& out, Expect expected) {
        if (node_->kind() == Content::Kind::string) {
            out = node_->as_string();
            return true;
        }
        return invalid_type_at_value(expected);
    }

    // Looks without consuming anything and never gives Opt::error. After Opt::some the caller
    // reads the value through this same reader.
    [[nodiscard]] Opt read_option() const noexcept { return node_->is_null() ? Opt::none : Opt::some; }

    [[nodiscard]] bool read_unit(Expect expected) {
        return node_->is_null() || invalid_type_at_value(expected);
    }

    template <class F>
    [[nodiscard]] bool read_list(Expect expected, F&& element) {
        // The kind is checked before the depth, so a node of the wrong kind is reported as an
        // invalid type even where no nesting is left.
        if (node_->kind() != Content::Kind::list) {
            return invalid_type_at_value(expected);
        }
        if (!enter()) {
            return false;
        }
        // Each element gets its own reader with one level less, while this reader's depth stays as
        // it is. That is why no leave() follows enter() here, unlike in the text reader.
        for (const Content& c : node_->as_list()) {
            ContentReader r = child(c);
            if (!element(r)) {
                return false;
            }
        }
        return true;
    }

    template <class F>
    [[nodiscard]] bool read_map(Expect expected, F&& entry) {
        return read_map(expected, AnyKey{}, std::forward<F>(entry));
    }

    template <class K, class F, class E = NoEnd>
    [[nodiscard]] bool read_map(Expect expected, K&& on_key, F&& entry, E&& on_end = E{}) {
        if (node_->kind() != Content::Kind::object) {
            return invalid_type_at_value(expected);
        }
        if (!enter()) {
            return false;
        }
        for (const ContentMember& m : node_->as_members()) {
            ContentReader r = child(m.value);
            // The key is judged before its value is read, and a false from either call ends the
            // read without on_end. Members come in stored order and repeated keys are not
            // filtered, so a caller that minds duplicates must catch them in on_key or entry.
            if (!on_key(std::string_view(m.key)) || !entry(std::string_view(m.key), r)) {
                return false;
            }
        }
        // Also reached for an object without members, so a check for missing members still runs
        // there.
        return on_end();
    }

    [[nodiscard]] bool read_value(Value& out) {
        // The check applies to scalars as well as to lists and objects; when it fails, out is left
        // untouched.
        if (!enter()) {
            return false;
        }
        out = node_->to_value();
        return true;
    }

    [[nodiscard]] bool read_content(Content& out) {
        // node_ points to const, so this copies the node instead of moving from it, and the same
        // node can be read again.
        out = *node_;
        return true;
    }

    [[nodiscard]] bool read_by_name(std::span<const NameEntry> names, std::size_t& index);

    /// The nesting limit guards against deep content built by hand; content read from text never reaches it.
    [[nodiscard]] bool enter() {
        // Starting from 128, the root enters with 128 and a node at level 127 with 2; one at level
        // 128 has 1 left and fails. The text reader, which counts down on entering, stops at the
        // same level.
        return depth_ > 1 || fail_custom(std::string(syntax_message(Syntax::recursion_limit_exceeded)), Where::late);
    }

    [[nodiscard]] Unexpected unexpected() const;

    bool fail_invalid_type(const Unexpected& u, Expect expected, Where w);
    bool fail_invalid_value(const Unexpected& u, Expect expected, Where w);
    bool fail_custom(std::string message, Where w);
    bool invalid_type_at_value(Expect expected) { return fail_invalid_type(unexpected(), expected, Where::late); }
    // The text reader replaces the failure's path at this point; here there is no path to take, so
    // the recorded failure stays as it is.
    bool fail_from_held() noexcept { return false; }

private:
    ReadContext* ctx_;
    const Content* node_;
    int depth_;
};

}  // namespace ostrel::json::detail
