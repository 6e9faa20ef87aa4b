// The pull reader of JSON text: syntax, numbers, strings, positions and paths of failures.
#pragma once

#include "ostrel/json/content.hpp"
#include "ostrel/json/describe.hpp"
#include "ostrel/json/detail/read_parts.hpp"
#include "ostrel/json/error.hpp"
#include "ostrel/json/given_back.hpp"
#include "ostrel/json/value.hpp"

#include <array>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::json::detail {

struct PathStep {
    PathSegment::Kind kind = PathSegment::Kind::unknown;
    std::uint64_t index = 0;
    std::string_view text;
};

/// The path of the element being read: a bounded stack (nesting is limited, so the path is too).
class PathStack {
public:
    static constexpr std::size_t capacity = 2 * 128 + 8;
    void push(const PathStep& s) noexcept {
        if (size_ < capacity) {
            items_[size_] = s;
        }
        ++size_;
    }
    void pop() noexcept { --size_; }
    [[nodiscard]] std::span<const PathStep> steps() const noexcept {
        return {items_.data(), size_ < capacity ? size_ : capacity};
    }

private:
    std::array<PathStep, capacity> items_{};
    std::size_t size_ = 0;
};

/// A member set aside while its object is read from content.
struct ContentLeftover {
    std::string_view key;
    const Content* value = nullptr;
};

/// The text of a document that its read gives back as it goes: once an element of the first array inside the
/// root value starts, the elements before it are never read again, so the whole pages they fill are returned
/// to the system, a step of at least `step` bytes at a time. A long query reply and the records read from it
/// are then not held at once.
class SpentText {
public:
    static constexpr std::size_t step = std::size_t{1} << 20;

    explicit SpentText(char* data) noexcept : data_(data) {}

    /// Element `index` of the array whose '[' is at `array_offset`, reached from the root by `array_step`,
    /// starts at `offset`.
    void element_starts(std::size_t array_offset, std::uint64_t index, std::size_t offset,
                        const PathStep& array_step);
    [[nodiscard]] const GivenBack& given() const noexcept { return given_; }

private:
    char* data_;
    std::optional<std::size_t> array_;
    GivenBack given_;
};

/// State shared by the readers of one read: the first failure, the path of the element being read and
/// buffers reused across values.
class ReadContext {
public:
    explicit ReadContext(bool track_paths) : tracking(track_paths) {}

    /// Records a failure (the first one of the read, or of one untagged attempt).
    bool fail(std::string&& message, std::optional<std::size_t> offset, bool capture_path);
    /// Forgets the failure of a dropped untagged attempt.
    void clear_failure() noexcept;
    /// Replaces the failure's path by the path of the element being read now.
    void capture_path();
    /// The failure as an error value, its offset turned into line and column within `document`.
    [[nodiscard]] Error take_error(std::string_view document);

    bool tracking;
    SpentText* spent = nullptr;  // set by a read that gives its text back as it goes
    int quiet = 0;  // > 0 while untagged alternatives are tried: their messages are never shown
    bool failed = false;
    std::string message;
    std::optional<std::size_t> offset;
    std::vector<PathSegment> error_path;
    PathStack steps;
    std::vector<ContentLeftover> content_leftovers;
    std::deque<std::string> owned_keys;
    std::string scratch;
    std::vector<char> skip_stack;
    // Members and elements of the generic values being built, innermost last: each object or array is
    // collected here and then moved into storage of its exact size.
    std::vector<Value::Object::value_type> value_members;
    std::vector<Value> value_elements;
};

enum class Build : std::uint8_t { none, value, content };

struct NoNode {};
template <Build B>
struct BuildNode {
    using type = NoNode;
};
template <>
struct BuildNode<Build::value> {
    using type = Value;
};
template <>
struct BuildNode<Build::content> {
    using type = Content;
};

namespace chars {
constexpr std::array<bool, 256> make_plain() {
    std::array<bool, 256> t{};
    for (int i = 0x20; i < 0x80; ++i) {
        t[static_cast<std::size_t>(i)] = i != '"' && i != '\\';
    }
    return t;
}
inline constexpr std::array<bool, 256> plain = make_plain();
inline constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

/// The length of the valid UTF-8 character at p, or 0.
inline std::size_t utf8_length(const char* p, const char* e) noexcept {
    const auto b0 = static_cast<unsigned char>(p[0]);
    auto cont = [&](std::ptrdiff_t k, unsigned char lo, unsigned char hi) {
        if (e - p <= k) {
            return false;
        }
        const auto b = static_cast<unsigned char>(p[k]);
        return b >= lo && b <= hi;
    };
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        return cont(1, 0x80, 0xBF) ? 2 : 0;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

/// Advances over bytes that need no attention inside a string: stops at a quote, a backslash, a control
/// character or a byte of a multi-byte UTF-8 character.
inline const char* scan_plain(const char* p, const char* e) noexcept {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // As signed bytes, control characters and the bytes from 0x80 up are both below 0x20.
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                          _mm_cmplt_epi8(v, space));
        const int mask = _mm_movemask_epi8(stop);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
        p += 16;
    }
#endif
    while (p < e && plain[static_cast<unsigned char>(*p)]) {
        ++p;
    }
    return p;
}

// Digit runs are read eight bytes at a time: numbers in replies are mostly timestamps of sixteen digits.
static_assert(std::endian::native == std::endian::little, "the eight-digit word reads assume little endian");

[[gnu::always_inline]] inline std::uint64_t load8(const char* p) noexcept {
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}
/// How many of the word's bytes, from the first, are ASCII digits (0 to 8).
[[gnu::always_inline]] inline int digit_prefix(std::uint64_t w) noexcept {
    // A byte is a digit when it xors with '0' to below 10; adding 0x76 sets the top bit of every other byte.
    // A carry out of a byte only happens past the first non-digit, which is all that counts.
    const std::uint64_t t = w ^ 0x3030303030303030U;
    const std::uint64_t m = ((t + 0x7676767676767676U) | t) & 0x8080808080808080U;
    return m == 0 ? 8 : __builtin_ctzll(m) / 8;
}
/// The value of eight ASCII digits, the first byte the most significant; zero bytes count as '0'.
[[gnu::always_inline]] inline std::uint64_t eight_digits_value(std::uint64_t w) noexcept {
    w = ((w & 0x0F0F0F0F0F0F0F0FU) * 2561U) >> 8U;
    w = ((w & 0x00FF00FF00FF00FFU) * 6553601U) >> 16U;
    return ((w & 0x0000FFFF0000FFFFU) * 42949672960001U) >> 32U;
}
/// The end of the run of digits starting at p.
[[gnu::always_inline]] inline const char* scan_digits(const char* p, const char* e) noexcept {
    while (e - p >= 8) {
        const int n = digit_prefix(load8(p));
        p += n;
        if (n < 8) {
            return p;
        }
    }
    while (p < e && is_digit(*p)) {
        ++p;
    }
    return p;
}
/// `v` followed by the digits [p, q), q at most e: the caller makes sure the result has at most nineteen
/// digits.
[[gnu::always_inline]] inline std::uint64_t append_digits(std::uint64_t v, const char* p, const char* q,
                                                          const char* e) noexcept {
    static constexpr std::uint64_t scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    while (q - p >= 8) {
        v = v * 100000000U + eight_digits_value(load8(p));
        p += 8;
    }
    const auto n = static_cast<unsigned>(q - p);
    if (n != 0 && e - p >= 8) {
        // The word's first n bytes moved to its top: the bytes after the run drop out.
        return v * scale[n] + eight_digits_value(load8(p) << (64U - 8U * n));
    }
    for (; p != q; ++p) {
        v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    return v;
}
}  // namespace chars

/// A key a record expects next, set up to be compared with the text a word at a time: its bytes and then its
/// closing quote (a key of up to 31 bytes), or its first 32 bytes. A key of up to 15 bytes needs two words.
struct ExpectedKey {
    static constexpr std::size_t window = 32;
    std::string_view text;
    std::array<std::uint64_t, 4> word{};
    std::array<std::uint64_t, 4> mask{};

    constexpr ExpectedKey() = default;
    constexpr explicit ExpectedKey(std::string_view k) : text(k) {
        const std::size_t n = k.size() < window ? k.size() + 1 : window;
        for (std::size_t i = 0; i < n; ++i) {
            const auto byte = static_cast<std::uint64_t>(static_cast<unsigned char>(i < k.size() ? k[i] : '"'));
            word[i / 8] |= byte << (8 * (i % 8));
            mask[i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
        }
    }
};

/// The expected keys of a table of keys, in the same order.
template <std::size_t N>
constexpr std::array<ExpectedKey, N> expected_keys(const std::array<std::string_view, N>& keys) {
    std::array<ExpectedKey, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = ExpectedKey(keys[i]);
    }
    return out;
}

inline constexpr int max_depth = 128;

/// Reads JSON text. A reader of held text reads bytes that an earlier pass has already checked, as a part
/// read from a parsed value: no positions, no path, and the wording of a parsed value where it differs.
class TextReader {
public:
    TextReader(ReadContext& ctx, std::string_view document)
        : ctx_(&ctx),
          begin_(document.data()),
          cur_(document.data()),
          end_(document.data() + document.size()),
          tracks_(ctx.tracking) {}

    /// A reader of one checked value [b, e).
    [[nodiscard]] static TextReader held(ReadContext& ctx, const char* b, const char* e, int depth = max_depth) {
        TextReader r(ctx, std::string_view(b, static_cast<std::size_t>(e - b)));
        r.tracks_ = false;
        r.held_ = true;
        r.depth_ = depth;
        return r;
    }
    /// A reader of the value at this reader's place, as a part read from a parsed value: no positions, no
    /// path, the wording of a parsed value, and the nesting left to this reader.
    [[nodiscard]] TextReader held_here() const { return held(*ctx_, cur_, end_, depth_); }
    /// Moves the place to p, within the text (after a held reader read the value here, or back to retry).
    void move_to(const char* p) noexcept { cur_ = p; }

    [[nodiscard]] ReadContext& context() const noexcept { return *ctx_; }
    [[nodiscard]] bool is_held() const noexcept { return held_; }
    [[nodiscard]] const char* cursor() const noexcept { return cur_; }
    /// The end of the document.
    [[nodiscard]] const char* document_end() const noexcept { return end_; }
    /// Whether nothing but white space follows the value read; fails with "trailing characters" at the first
    /// other byte.
    [[nodiscard]] bool finish_document() { return !skip_ws() || fail(Syntax::trailing_characters, Where::peek); }

    // ---- values, as the value forms read them ----

    [[nodiscard]] [[gnu::always_inline]] bool read_bool(bool& out) {
        if (!skip_ws()) {
            return fail(Syntax::eof_value, Where::peek);
        }
        if (*cur_ == 't') {
            ++cur_;
            out = true;
            return parse_ident("rue");
        }
        if (*cur_ == 'f') {
            ++cur_;
            out = false;
            return parse_ident("alse");
        }
        return invalid_type_at_value("a boolean");
    }

    [[nodiscard]] [[gnu::always_inline]] bool read_number(Number& out, Expect expected) {
        if (!skip_ws()) {
            return fail(Syntax::eof_value, Where::peek);
        }
        const char c = *cur_;
        if (c == '-' || (c >= '0' && c <= '9')) {
            return read_number_here<true>(out);
        }
        return invalid_type_at_value(expected);
    }

    /// The number at the reader's place (its first byte is '-' or a digit). The integer part of a positive
    /// number of up to nineteen digits is read inline, and so is the whole of a plain one (the most common
    /// numbers in a reply); a fraction or exponent goes on in parse_number_tail, everything else to
    /// parse_number.
    template <bool Convert>
    [[nodiscard]] [[gnu::always_inline]] bool read_number_here(Number& out) {
        const auto integer_ends = [this](const char* q) {
            return q == end_ || (!chars::is_digit(*q) && *q != '.' && *q != 'e' && *q != 'E');
        };
        const char* p = cur_;
        const char first = *p;
        if (first >= '1' && first <= '9') {
            const char* q = chars::scan_digits(p + 1, end_);
            if (q - p <= 19) {  // nineteen digits always fit
                const std::uint64_t v = chars::append_digits(0, p, q, end_);
                cur_ = q;
                if (integer_ends(q)) {
                    out.kind = Number::Kind::u64;
                    out.u = v;
                    return true;
                }
                // A fraction or an exponent follows an integer part already read.
                return parse_number_tail<Convert>(p, false, v, false, static_cast<int>(q - p), out);
            }
        } else if (first == '0' && integer_ends(p + 1)) {
            cur_ = p + 1;
            out.kind = Number::Kind::u64;
            out.u = 0;
            return true;
        }
        return parse_number<Convert>(out);
    }

    /// A string; the view stays valid until the next string is read.
    [[nodiscard]] [[gnu::always_inline]] bool read_string(std::string_view& out, Expect expected) {
        if (!skip_ws()) {
            return fail(Syntax::eof_value, Where::peek);
        }
        if (*cur_ == '"') {
            ++cur_;
            return parse_string(out);
        }
        return invalid_type_at_value(expected);
    }

    [[nodiscard]] [[gnu::always_inline]] Opt read_option() {
        if (skip_ws() && *cur_ == 'n') {
            ++cur_;
            return parse_ident("ull") ? Opt::none : Opt::error;
        }
        return Opt::some;
    }

    [[nodiscard]] bool read_unit(Expect expected) {
        if (!skip_ws()) {
            return fail(Syntax::eof_value, Where::peek);
        }
        if (*cur_ == 'n') {
            ++cur_;
            return parse_ident("ull");
        }
        return invalid_type_at_value(expected);
    }

    /// A JSON array; element(TextReader&) reads one element.
    template <class F>
    [[nodiscard]] bool read_list(Expect expected, F&& element) {
        if (!skip_ws()) {
            return fail(Syntax::eof_value, Where::peek);
        }
        if (*cur_ != '[') {
            return invalid_type_at_value(expected);
        }
        return array_items([&] { return element(*this); });
    }

    /// The elements of the array at the reader's place (its '['); element() reads one, with its index on
    /// the path.
    template <class F>
    [[nodiscard]] bool array_items(F&& element) {
        const char* open = cur_;
        if (!enter()) {
            return false;
        }
        const bool spends = ctx_->spent != nullptr && spends_elements();
        bool first = true;
        bool ok = true;
        std::uint64_t index = 0;
        for (;;) {
            const Next n = next_element(first);
            if (n == Next::end) {
                break;
            }
            if (n == Next::error) {
                ok = false;
                break;
            }
            if (spends) [[unlikely]] {
                ctx_->spent->element_starts(static_cast<std::size_t>(open - begin_), index,
                                            static_cast<std::size_t>(cur_ - begin_), ctx_->steps.steps().back());
            }
            push_index(index++);
            ok = element();
            pop();
            if (!ok) {
                break;
            }
        }
        leave();
        return finish_array(ok);
    }

    /// A JSON object; entry(std::string_view key, TextReader&) reads one member's value.
    template <class F>
    [[nodiscard]] bool read_map(Expect expected, F&& entry) {
        return read_map(expected, AnyKey{}, std::forward<F>(entry));
    }

    /// A JSON object; on_key(key) judges each key before its value (a failure there takes the object's
    /// path), then entry(key, TextReader&) reads the value; on_end() runs after the last member, before the
    /// object closes, so that a failure it raises (a missing member) is placed where the object ends.
    template <class K, class F, class E = NoEnd>
    [[nodiscard]] bool read_map(Expect expected, K&& on_key, F&& entry, E&& on_end = E{}) {
        if (!skip_ws()) {
            return fail(Syntax::eof_value, Where::peek);
        }
        if (*cur_ != '{') {
            return invalid_type_at_value(expected);
        }
        return object_members(std::forward<K>(on_key), [&](std::string_view key) { return entry(key, *this); },
                              std::forward<E>(on_end));
    }

    /// The members of the object at the reader's place (its '{'): on_key(key) judges each key, entry(key)
    /// reads its value with the key on the path, on_end() runs after the last member.
    template <class K, class F, class E>
    [[nodiscard]] bool object_members(K&& on_key, F&& entry, E&& on_end) {
        if (!enter()) {
            return false;
        }
        bool first = true;
        bool ok = true;
        for (;;) {
            std::string_view key;
            const Next n = next_key(first, key);
            if (n == Next::end) {
                break;
            }
            if (n == Next::error || !on_key(key) || !colon()) {
                ok = false;
                break;
            }
            push_key(key);
            ok = entry(key);
            pop();
            if (!ok) {
                break;
            }
        }
        ok = ok && on_end();
        leave();
        return finish_object(ok);
    }

    /// Any JSON value as a generic value.
    [[nodiscard]] bool read_value(Value& out) { return parse_any<Build::value>(out); }
    /// A JSON object as a generic object.
    [[nodiscard]] bool read_object_value(Expect expected, Value::Object& out);
    /// Any JSON value as content.
    [[nodiscard]] bool read_content(Content& out) { return parse_any<Build::content>(out); }
    /// Checks one JSON value fully (as read_content would) without keeping it.
    [[nodiscard]] bool check_value() {
        NoNode n;
        return parse_any<Build::none>(n);
    }
    /// Skips one JSON value: well-formed, at any depth, but strings are not checked further.
    [[nodiscard]] bool skip_value();


    /// A by-name enumeration: a string, or an object with one key and null; `index` is the position of the
    /// accepted name in `names`.
    [[nodiscard]] bool read_by_name(std::span<const NameEntry> names, std::size_t& index);

    // ---- structure, as the record machinery walks it ----

    [[nodiscard]] [[gnu::always_inline]] bool skip_ws() noexcept {
        // Replies are mostly written without white space: one comparison settles the common case.
        if (cur_ < end_ && static_cast<unsigned char>(*cur_) > ' ') [[likely]] {
            return true;
        }
        while (cur_ < end_) {
            const char c = *cur_;
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
                return true;
            }
            ++cur_;
        }
        return false;
    }
    [[nodiscard]] char peek_char() const noexcept { return *cur_; }

    /// Consumes an opening bracket, within the nesting limit.
    [[nodiscard]] bool enter() {
        if (--depth_ == 0) {
            return fail(Syntax::recursion_limit_exceeded, Where::peek);
        }
        ++cur_;
        return true;
    }
    void leave() noexcept { ++depth_; }

    /// The next member's key of an object whose '{' was consumed; the key view stays valid for the read.
    [[nodiscard]] Next next_key(bool& first, std::string_view& key) {
        bool hit = false;
        return next_key(first, key, nullptr, hit);
    }
    /// As above; `hit` tells whether the key is `expected` (a plain key the caller guesses comes next, or
    /// none).
    [[nodiscard]] [[gnu::noinline]] Next next_key(bool& first, std::string_view& key, const ExpectedKey* expected,
                                                  bool& hit) {
        hit = false;
        if (!skip_ws()) {
            return key_failure(Syntax::eof_object);
        }
        char c = *cur_;
        if (c == '}') {
            return Next::end;
        }
        if (c == ',' && !first) {
            ++cur_;
            if (!skip_ws()) {
                return key_failure(Syntax::eof_value);
            }
            c = *cur_;
        } else if (!first) {
            return key_failure(Syntax::expected_object_comma_or_end);
        }
        first = false;
        if (c == '"') {
            ++cur_;
            // The key the caller expects next, when the text holds exactly it: no scan is needed (a key
            // written with escapes takes the general way).
            if (expected != nullptr && expected_here(*expected)) {
                const std::size_t n = expected->text.size();
                key = std::string_view(cur_, n);
                cur_ += n + 1;
                hit = true;
                return Next::item;
            }
            push_unknown();
            const bool ok = parse_string(key);
            pop();
            if (!ok) {
                return Next::error;
            }
            if (!key.empty() && key.data() == ctx_->scratch.data()) {
                key = ctx_->owned_keys.emplace_back(key);
            }
            return Next::item;
        }
        return key_failure(c == '}' ? Syntax::trailing_comma : Syntax::key_must_be_a_string);
    }

    /// The next key when the text at the reader's place is a comma, then the expected key in quotes, with no
    /// white space between (as replies are written): the quick way of next_key, taken inline.
    [[nodiscard]] [[gnu::always_inline]] bool comma_then_expected(const ExpectedKey& e, std::string_view& key) {
        if (end_ - cur_ < 2 || cur_[0] != ',' || cur_[1] != '"') {
            return false;
        }
        cur_ += 2;
        if (!expected_here(e)) {
            cur_ -= 2;
            return false;
        }
        const std::size_t n = e.text.size();
        key = std::string_view(cur_, n);
        cur_ += n + 1;
        return true;
    }

    /// Whether the text at the reader's place is the expected key and its closing quote.
    [[nodiscard]] [[gnu::always_inline]] bool expected_here(const ExpectedKey& e) const noexcept {
        const std::size_t n = e.text.size();
        const auto left = static_cast<std::size_t>(end_ - cur_);
        if (left < ExpectedKey::window) {
            return n != 0 && left > n && cur_[n] == '"' && same_text(std::string_view(cur_, n), e.text);
        }
        std::uint64_t differ = ((chars::load8(cur_) ^ e.word[0]) & e.mask[0]) |
                               ((chars::load8(cur_ + 8) ^ e.word[1]) & e.mask[1]);
        if (n >= 16) {  // the key and its quote go beyond the first two words
            differ |= ((chars::load8(cur_ + 16) ^ e.word[2]) & e.mask[2]) |
                      ((chars::load8(cur_ + 24) ^ e.word[3]) & e.mask[3]);
        }
        if (differ != 0) {
            return false;
        }
        constexpr std::size_t w = ExpectedKey::window;
        return n < w ||
               (left > n && cur_[n] == '"' && same_text(std::string_view(cur_ + w, n - w), e.text.substr(w)));
    }

    [[nodiscard]] [[gnu::always_inline]] bool colon() {
        if (!skip_ws()) {
            return fail(Syntax::eof_object, Where::peek);
        }
        if (*cur_ != ':') {
            return fail(Syntax::expected_colon, Where::peek);
        }
        ++cur_;
        return true;
    }

    /// Whether an array whose '[' was consumed has a next element.
    [[nodiscard]] [[gnu::always_inline]] Next next_element(bool& first) {
        if (!skip_ws()) {
            fail(Syntax::eof_list, Where::peek);
            return Next::error;
        }
        char c = *cur_;
        if (c == ']') {
            return Next::end;
        }
        if (c == ',' && !first) {
            ++cur_;
            if (!skip_ws()) {
                fail(Syntax::eof_value, Where::peek);
                return Next::error;
            }
            c = *cur_;
            if (c == ']') {
                fail(Syntax::trailing_comma, Where::peek);
                return Next::error;
            }
        } else if (!first) {
            fail(Syntax::expected_list_comma_or_end, Where::peek);
            return Next::error;
        }
        first = false;
        return Next::item;
    }

    /// Closes an object after its members (ok) or after a failure inside it (placing a failure that has no
    /// place yet where the closing attempt ends).
    [[nodiscard]] bool finish_object(bool ok) {
        if (!ok) {
            place_failure('}');
            return false;
        }
        if (!skip_ws()) {
            return fail(Syntax::eof_object, Where::peek);
        }
        if (*cur_ == '}') {
            ++cur_;
            return true;
        }
        return fail(*cur_ == ',' ? Syntax::trailing_comma : Syntax::trailing_characters, Where::peek);
    }

    [[nodiscard]] bool finish_array(bool ok) {
        if (!ok) {
            place_failure(']');
            return false;
        }
        if (!skip_ws()) {
            return fail(Syntax::eof_list, Where::peek);
        }
        if (*cur_ == ']') {
            ++cur_;
            return true;
        }
        if (*cur_ == ',') {
            ++cur_;
            const bool closes = skip_ws() && *cur_ == ']';
            return fail(closes ? Syntax::trailing_comma : Syntax::trailing_characters, Where::peek);
        }
        return fail(Syntax::trailing_characters, Where::peek);
    }

    void push_key(std::string_view k) {
        if (tracks_) {
            ctx_->steps.push({PathSegment::Kind::key, 0, k});
        }
    }
    /// Whether the array just entered gives its elements' text back: an array directly inside the root value,
    /// read by the document's own reader, and not while untagged alternatives are tried.
    [[nodiscard]] bool spends_elements() const noexcept {
        return !held_ && tracks_ && ctx_->quiet == 0 && depth_ == max_depth - 2 && !ctx_->steps.steps().empty();
    }
    void push_index(std::uint64_t i) {
        if (tracks_) {
            ctx_->steps.push({PathSegment::Kind::index, i, {}});
        }
    }
    void push_variant(std::string_view v) {
        if (tracks_) {
            ctx_->steps.push({PathSegment::Kind::variant, 0, v});
        }
    }
    void push_unknown() {
        if (tracks_) {
            ctx_->steps.push({PathSegment::Kind::unknown, 0, {}});
        }
    }
    void pop() noexcept {
        if (tracks_) {
            ctx_->steps.pop();
        }
    }

    // ---- failures ----

    bool fail(Syntax s, Where w);
    bool fail_invalid_type(const Unexpected& u, Expect expected, Where w);
    bool fail_invalid_value(const Unexpected& u, Expect expected, Where w);
    bool fail_custom(std::string message, Where w);
    /// "invalid type" for the value at the reader's place: a scalar is read first (and its own syntax failure
    /// wins), an array or object is only looked at.
    bool invalid_type_at_value(Expect expected);
    /// A failure inside a part read from held values takes the path of the element being read now.
    bool fail_from_held() {
        if (tracks_) {
            ctx_->capture_path();
        }
        return false;
    }

    template <Build B>
    [[nodiscard]] bool parse_any(typename BuildNode<B>::type& out);

private:
    /// The object at the reader's place (its '{') as a generic object; on failure `out` is left
    /// as it was.
    [[nodiscard]] bool generic_object(Value::Object& out);

    Next key_failure(Syntax s) {
        push_unknown();
        fail(s, Where::peek);
        pop();
        return Next::error;
    }
    void place_failure(char closer);
    [[nodiscard]] std::optional<std::size_t> offset_for(Where w) const noexcept;

    [[nodiscard]] bool parse_ident(const char* rest) {
        for (; *rest != '\0'; ++rest) {
            if (cur_ == end_) {
                return fail(Syntax::eof_value, Where::here);
            }
            if (*cur_++ != *rest) {
                return fail(Syntax::expected_ident, Where::here);
            }
        }
        return true;
    }
    /// Reads null, true or false, whose first letter is at the cursor.
    [[nodiscard]] bool parse_literal();

    template <bool Convert>
    [[nodiscard]] bool parse_number(Number& out);
    /// The rest of the number that starts at `start` (its sign included): cur_ stands after the integer part,
    /// whose digits were read as `sig`; a fraction or an exponent may follow.
    template <bool Convert>
    [[nodiscard]] bool parse_number_tail(const char* start, bool negative, std::uint64_t sig, bool overflow,
                                         int int_digits, Number& out);
    [[nodiscard]] bool convert_float(const char* start, bool negative, int magnitude, Number& out);
    [[nodiscard]] bool parse_string(std::string_view& out);
    [[nodiscard]] bool parse_string_rest(const char* start, std::string_view& out);
    enum class StringStop : std::uint8_t { quote, backslash, failed };
    /// Advances over a string's text to its next quote or backslash. A malformed multi-byte character is
    /// noted in bad_utf8 (the string is still read to its end); a control character or the end of the
    /// text fails.
    [[nodiscard]] StringStop scan_string_text(bool& bad_utf8);
    [[nodiscard]] bool parse_string_escaped(const char* start, bool bad_utf8, std::string_view& out);
    /// Decodes the escape after a backslash into out[n...], advancing n.
    [[nodiscard]] bool parse_escape(char* out, std::size_t& n);
    [[nodiscard]] bool decode_hex(std::uint16_t& n);
    [[nodiscard]] bool skip_string();
    [[nodiscard]] bool skip_number();
    /// The rest of read_by_name in held text, after white space, where no string stands: a map with one key.
    [[nodiscard]] bool read_by_name_held(std::span<const NameEntry> names, std::size_t& index);
    bool unknown_variant(std::string_view found, std::span<const NameEntry> names, Where w);

    ReadContext* ctx_;
    const char* begin_;
    const char* cur_;
    const char* end_;
    int depth_ = max_depth;
    bool tracks_ = false;
    bool held_ = false;
};

// ---- inline parts of the hot path ----


inline bool TextReader::parse_string(std::string_view& out) {
    // The common case inline: plain bytes up to the closing quote. Everything else (escapes, multi-byte
    // characters, control characters, the end of the text) is left to the out-of-line part.
    const char* start = cur_;
    cur_ = chars::scan_plain(cur_, end_);
    if (cur_ != end_ && *cur_ == '"') [[likely]] {
        out = std::string_view(start, static_cast<std::size_t>(cur_ - start));
        ++cur_;
        return true;
    }
    return parse_string_rest(start, out);
}

template <bool Convert>
bool TextReader::parse_number(Number& out) {
    const char* start = cur_;
    const bool negative = *cur_ == '-';
    if (negative) {
        ++cur_;
    }
    if (cur_ == end_) {
        return fail(Syntax::eof_value, Where::here);
    }
    const char first = *cur_++;
    std::uint64_t sig = 0;
    bool overflow = false;
    int int_digits = 0;
    if (first == '0') {
        if (cur_ < end_ && chars::is_digit(*cur_)) {
            return fail(Syntax::invalid_number, Where::peek);
        }
    } else if (first >= '1' && first <= '9') {
        const char* digits = cur_ - 1;
        cur_ = chars::scan_digits(cur_, end_);
        int_digits = static_cast<int>(cur_ - digits);
        // Nineteen digits always fit in 64 bits; only longer numbers need the check on every digit.
        if (int_digits <= 19) {
            sig = chars::append_digits(0, digits, cur_, end_);
        } else {
            for (const char* p = digits; p != cur_; ++p) {
                const auto d = static_cast<std::uint64_t>(*p - '0');
                if (sig > (UINT64_MAX - d) / 10) {
                    overflow = true;
                    break;
                }
                sig = sig * 10 + d;
            }
        }
    } else {
        return fail(Syntax::invalid_number, Where::here);
    }
    return parse_number_tail<Convert>(start, negative, sig, overflow, int_digits, out);
}

template <bool Convert>
bool TextReader::parse_number_tail(const char* start, bool negative, std::uint64_t sig, bool overflow,
                                   int int_digits, Number& out) {
    const bool has_fraction = cur_ < end_ && *cur_ == '.';
    const bool has_exponent_now = cur_ < end_ && (*cur_ == 'e' || *cur_ == 'E');
    if (!overflow && !has_fraction && !has_exponent_now) {
        if (!negative) {
            out.kind = Number::Kind::u64;
            out.u = sig;
        } else if (sig == 0) {
            out.kind = Number::Kind::f64;
            out.f = -0.0;
        } else if (sig <= (std::uint64_t{1} << 63)) {
            out.kind = Number::Kind::i64;
            out.i = sig == (std::uint64_t{1} << 63) ? INT64_MIN : -static_cast<std::int64_t>(sig);
        } else {
            out.kind = Number::Kind::f64;
            out.f = -static_cast<double>(sig);
        }
        return true;
    }
    // A floating-point number: check the rest of the grammar, then convert. The digits are gathered into
    // a mantissa while it fits, for the exact conversion of short numbers.
    bool nonzero = sig != 0 || overflow;
    int magnitude = int_digits;  // decimal position of the first significant digit, roughly
    std::uint64_t mantissa = sig;
    bool inexact = overflow;
    int exp10 = 0;
    if (has_fraction) {
        ++cur_;
        const char* digits = cur_;
        cur_ = chars::scan_digits(cur_, end_);
        if (cur_ == digits) {
            return fail(cur_ == end_ ? Syntax::eof_value : Syntax::invalid_number, Where::peek);
        }
        const auto count = static_cast<int>(cur_ - digits);
        if (sig == 0 && !overflow) {
            // Leading zeros of the fraction move the first significant digit down.
            for (const char* p = digits; p != cur_ && *p == '0'; ++p) {
                --magnitude;
            }
        }
        if (!overflow && int_digits + count <= 19) {
            mantissa = chars::append_digits(mantissa, digits, cur_, end_);
            exp10 -= count;
            nonzero = mantissa != 0;
        } else {
            for (const char* p = digits; p != cur_; ++p) {
                const auto d = static_cast<std::uint64_t>(*p - '0');
                nonzero = nonzero || d != 0;
                if (!inexact) {
                    if (mantissa > (UINT64_MAX - d) / 10) {
                        inexact = true;
                    } else {
                        mantissa = mantissa * 10 + d;
                        --exp10;
                    }
                }
            }
        }
    }
    if (cur_ < end_ && (*cur_ == 'e' || *cur_ == 'E')) {
        ++cur_;
        bool positive_exp = true;
        if (cur_ < end_ && (*cur_ == '+' || *cur_ == '-')) {
            positive_exp = *cur_ == '+';
            ++cur_;
        }
        if (cur_ == end_) {
            return fail(Syntax::eof_value, Where::here);
        }
        const char e0 = *cur_++;
        if (!chars::is_digit(e0)) {
            return fail(Syntax::invalid_number, Where::here);
        }
        std::int32_t exp = e0 - '0';
        while (cur_ < end_ && chars::is_digit(*cur_)) {
            const int d = *cur_++ - '0';
            if (exp > (INT32_MAX - d) / 10) {
                if (nonzero && positive_exp) {
                    return fail(Syntax::number_out_of_range, Where::here);
                }
                while (cur_ < end_ && chars::is_digit(*cur_)) {
                    ++cur_;
                }
                out.kind = Number::Kind::f64;
                out.f = negative ? -0.0 : 0.0;
                return true;
            }
            exp = exp * 10 + d;
        }
        magnitude = positive_exp ? magnitude + (exp > 100000 ? 100000 : exp)
                                 : magnitude - (exp > 100000 ? 100000 : exp);
        exp10 = positive_exp ? exp10 + (exp > 100000 ? 100000 : exp) : exp10 - (exp > 100000 ? 100000 : exp);
    }
    if constexpr (!Convert) {
        // Only a magnitude near the top of the range can fail; the rest needs no conversion to be checked.
        if (magnitude < 300 || !nonzero) {
            return true;
        }
    }
    // A mantissa of at most 53 bits and a power of ten of at most 22 are both exact doubles, so one
    // multiplication or division rounds correctly.
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!inexact && mantissa <= (std::uint64_t{1} << 53) && exp10 >= -22 && exp10 <= 22) {
        double d = static_cast<double>(mantissa);
        d = exp10 < 0 ? d / powers[-exp10] : d * powers[exp10];
        out.kind = Number::Kind::f64;
        out.f = negative ? -d : d;
        return true;
    }
    return convert_float(start, negative, nonzero ? magnitude : 0, out);
}

}  // namespace ostrel::json::detail
