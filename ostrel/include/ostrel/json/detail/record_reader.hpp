// Reading records from text and from buffered content: the key tables, the sources of members and elements,
// and the record rules (own keys at once, missing keys in declaration order, flattened parts, the array form).
// Included by the sources that read records; the field tables themselves are declared with record.hpp.
#pragma once

#include "ostrel/json/detail/content_reader.hpp"
#include "ostrel/json/detail/reader.hpp"
#include "ostrel/json/record.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel::json {

namespace detail {


/// Finds a key among a record's keys: first at the expected next position, then by hashing.
template <std::size_t N>
class KeyTable {
public:
    // A power of two, so `& (slot_count - 1)` can replace a modulo, and at least twice N, so at
    // least half the slots stay empty and a probe for an unknown key always ends. With N = 3 there
    // are 8 slots; with N = 5, bit_ceil(10) gives 16.
    static constexpr std::size_t slot_count = std::bit_ceil(N * 2 < 8 ? std::size_t{8} : N * 2);

    // Builds the open-addressing slots and the sort-order links in one go. Both hold positions in
    // `keys`, so a position found here also indexes the arrays that callers lay out in the same
    // order.
    constexpr explicit KeyTable(const std::array<std::string_view, N>& keys) : keys_(keys) {
        // -1 marks an empty slot, which ends the probing both here and in find().
        slots_.fill(-1);
        for (std::size_t i = 0; i < N; ++i) {
            std::size_t h = hash(keys[i]) & (slot_count - 1);
            while (slots_[h] >= 0) {
                if (keys_[static_cast<std::size_t>(slots_[h])] == keys[i]) {
                    // Reached during constant evaluation, as for the constexpr tables below, this
                    // throw stops the compilation, so a repeated key never gets as far as run
                    // time.
                    throw "a record declares the same JSON key twice";
                }
                h = (h + 1) & (slot_count - 1);
            }
            slots_[h] = static_cast<std::int16_t>(i);
        }
        // For each key, looks for the smallest key that is greater than it; the greatest key keeps
        // N, meaning no successor. For the keys b, a, c the successors are 2, 0, 3 and first_
        // becomes 1. The quadratic cost falls on the compiler when the table is constexpr.
        for (std::size_t i = 0; i < N; ++i) {
            std::size_t next = N;
            for (std::size_t j = 0; j < N; ++j) {
                if (keys[i] < keys[j] && (next == N || keys[j] < keys[next])) {
                    next = j;
                }
            }
            successor_[i] = next;
            if (keys[i] < keys[first_]) {
                first_ = i;
            }
        }
    }

    /// The key that sorts first: the guess for an object's first key.
    [[nodiscard]] constexpr std::size_t first() const noexcept { return first_; }

    /// The key that sorts next after key i (Icinga 2 writes the members of its objects in key order), as the
    /// hint for the next lookup.
    [[nodiscard]] constexpr std::size_t successor(std::size_t i) const noexcept { return successor_[i]; }

    // 32-bit FNV-1a, used for building and for lookup alike, so both must see the same value for a
    // key. The cast to unsigned char keeps bytes above 127 independent of whether char is signed.
    [[nodiscard]] static constexpr std::size_t hash(std::string_view s) noexcept {
        std::uint32_t h = 2166136261U;
        for (const char c : s) {
            h = (h ^ static_cast<unsigned char>(c)) * 16777619U;
        }
        // The slot index takes only the low bits, so the high bits are folded into them first.
        return h ^ (h >> 15);
    }

    // Returns the key's position, or -1 when the record has no such key. The hint only saves work:
    // a wrong one, or N for no guess, gives the same answer by hashing.
    [[nodiscard]] int find(std::string_view key, std::size_t hint) const noexcept {
        if constexpr (N == 0) {
            return -1;
        }
        if (hint < N && same_text(keys_[hint], key)) {
            return static_cast<int>(hint);
        }
        for (std::size_t h = hash(key) & (slot_count - 1);; h = (h + 1) & (slot_count - 1)) {
            const int i = slots_[h];
            // An empty slot proves the key absent, because insertion would have used that slot;
            // its value -1 is then also the result.
            if (i < 0 || same_text(keys_[static_cast<std::size_t>(i)], key)) {
                return i;
            }
        }
    }

private:
    std::array<std::string_view, N> keys_;
    // Positions are stored as 16-bit signed numbers to keep the table small, which limits N to
    // what std::int16_t can hold.
    std::array<std::int16_t, slot_count> slots_{};
    std::array<std::size_t, N> successor_{};
    std::size_t first_ = 0;
};

/// The lookup tables of a record's own keys.
template <class R>
struct RecordKeys {
    // Being constexpr, the table is built and checked for repeated keys when the record type is
    // compiled.
    static constexpr KeyTable<RecordInfo<R>::keyed_count> key_table{RecordInfo<R>::keys};
    // Parallel to the key table: expected[i] describes the same key as position i there. The read
    // loops rely on this when they turn a hit on expected[hint] straight into the index `hint`.
    static constexpr std::array<ExpectedKey, RecordInfo<R>::keyed_count> expected =
        expected_keys(RecordInfo<R>::keys);
};


// While ctx.quiet is not zero the text is left empty, which saves the formatting; the caller still
// fails in the same way.
inline std::string duplicate_field_message(ReadContext& ctx, std::string_view key) {
    return ctx.quiet == 0 ? fmt::format("duplicate field `{}`", key) : std::string();
}
inline std::string missing_field_message(ReadContext& ctx, std::string_view key) {
    return ctx.quiet == 0 ? fmt::format("missing field `{}`", key) : std::string();
}
std::string short_array_message(std::size_t index, std::string_view type_name, std::size_t fields);
std::string long_array_message(std::size_t total, std::size_t fields);

/// Resets a source's arena of members set aside, for records that set members aside.
template <bool On, class Src>
struct MaybeArenaGuard {
    // Does nothing, so sources without an arena, such as TextObjectSource, can be used for records
    // with no flattened part.
    explicit MaybeArenaGuard(Src&) {}
};
template <class Src>
struct MaybeArenaGuard<true, Src> {
    using Leftover = typename Src::Leftover;
    // Remembers how full the shared arena was. Nested records push behind that mark and cut back
    // to it on leaving: if the outer object has set 2 members aside and a nested one adds 3, the
    // size returns from 5 to 2, so the outer range stays contiguous.
    explicit MaybeArenaGuard(Src& src) : arena(src.arena()), size(arena.size()) {}
    MaybeArenaGuard(const MaybeArenaGuard&) = delete;
    MaybeArenaGuard& operator=(const MaybeArenaGuard&) = delete;
    // Runs on each way out of the read, failures included, so no entry of this record is left for
    // an enclosing one to pick up.
    ~MaybeArenaGuard() { arena.resize(size); }
    // Must stay declared before `size`, which is initialized from it.
    std::vector<Leftover>& arena;
    std::size_t size;
};

// ---- sources of members and elements ----

class TextObjectSource {
public:
    explicit TextObjectSource(TextReader& r) : r_(r) {}
    [[nodiscard]] ReadContext& context() const noexcept { return r_.context(); }
    [[nodiscard]] TextReader& reader() const noexcept { return r_; }
    /// The next key; `hit` tells whether it is `expected`.
    [[nodiscard]] [[gnu::always_inline]] Next next(std::string_view& key, const ExpectedKey* expected, bool& hit) {
        // The quick path tests for a comma and the guessed key together. An object's first key has
        // no comma in front of it, so it has to go through next_key().
        if (expected != nullptr && !first_ && r_.comma_then_expected(*expected, key)) {
            key_ = key;
            hit = true;
            return Next::item;
        }
        const Next n = r_.next_key(first_, key, expected, hit);
        // Kept because value(), skip(), check() and held_value() put the key on the reader's path
        // after the colon is read.
        key_ = key;
        return n;
    }
    template <class F>
    [[nodiscard]] bool value(F&& f) {
        if (!r_.colon()) {
            return false;
        }
        // The key is on the path only while its value is read, so a failure inside the value can
        // be placed. The pop comes before the result is looked at, which keeps the path balanced
        // on failure too.
        r_.push_key(key_);
        const bool ok = f(r_);
        r_.pop();
        return ok;
    }
    /// Skips the value (well-formed, any depth). A held reader checks it fully instead: what it reads stands
    /// for a parsed value, every part of which was checked.
    [[nodiscard]] bool skip() {
        if (!r_.colon()) {
            return false;
        }
        r_.push_key(key_);
        const bool ok = r_.is_held() ? r_.check_value() : r_.skip_value();
        r_.pop();
        return ok;
    }
    /// Checks the value fully, as if it were buffered for a part read later.
    [[nodiscard]] bool check() {
        if (!r_.colon()) {
            return false;
        }
        r_.push_key(key_);
        const bool ok = r_.check_value();
        r_.pop();
        return ok;
    }
    /// Reads the value for a flattened part: with a held reader (as from a parsed value). When that fails,
    /// the failure's message is handed to `defer` and the value is checked again as text, so that malformed
    /// JSON is still reported at once, with its place and path.
    template <class F, class D>
    [[nodiscard]] bool held_value(F&& f, D&& defer) {
        if (!r_.colon()) {
            return false;
        }
        (void)r_.skip_ws();
        // Taken after the white space, so that a second pass over the value starts at its first
        // character.
        const char* start = r_.cursor();
        TextReader held = r_.held_here();
        if (f(held)) {
            // The held reader has a cursor of its own, so the outer reader must be moved past the
            // value explicitly.
            r_.move_to(held.cursor());
            return true;
        }
        // A held reader keeps no path: the key goes on it only for checking the value again.
        defer();
        // Must come after defer(), which takes the message out of the context. The check that
        // follows then starts without a failure and can record one of its own.
        r_.context().clear_failure();
        r_.move_to(start);
        r_.push_key(key_);
        // True here means only that the value is well formed, although `f` failed. The caller
        // learns of that failure through `defer` and goes on with the next member.
        const bool ok = r_.check_value();
        r_.pop();
        return ok;
    }
    bool fail_late(std::string m) { return r_.fail_custom(std::move(m), Where::late); }
    bool fail_from_held() { return r_.fail_from_held(); }

private:
    TextReader& r_;
    bool first_ = true;
    std::string_view key_;
};

// Walks the half-open range [from, to) of the shared arena, the members an outer level set aside,
// as if they were an object of their own. It holds indexes rather than iterators, because keep()
// and nested records append to the same vector and may reallocate it.
class ContentLeftoverSource {
public:
    using Leftover = ContentLeftover;
    ContentLeftoverSource(ReadContext& ctx, std::size_t from, std::size_t to, int depth)
        : ctx_(ctx), i_(from), end_(to), depth_(depth) {}
    [[nodiscard]] ReadContext& context() const noexcept { return ctx_; }
    [[nodiscard]] std::vector<ContentLeftover>& arena() const noexcept { return ctx_.content_leftovers; }
    // Looks at the current entry without moving on; value(), skip() or keep() advances. One of
    // them has to follow each item, or the same key comes back.
    [[nodiscard]] Next next(std::string_view& key, const ExpectedKey* /*expected*/, bool& hit) const {
        hit = false;
        if (i_ == end_) {
            return Next::end;
        }
        key = ctx_.content_leftovers[i_].key;
        return Next::item;
    }
    template <class F>
    [[nodiscard]] bool value(F&& f) {
        // The entry's pointer is followed before `f` runs, so arena growth during the read does
        // not touch the value being read.
        ContentReader r(ctx_, *ctx_.content_leftovers[i_++].value, depth_);
        return f(r);
    }
    [[nodiscard]] bool skip() {
        ++i_;
        return true;
    }
    [[nodiscard]] bool keep() {
        // Copied out first, then appended behind the current range. The members this part does not
        // know thus form a new range at the end of the arena, ready for the part nested in it.
        const ContentLeftover e = ctx_.content_leftovers[i_++];
        ctx_.content_leftovers.push_back(e);
        return true;
    }
    // Depth is passed on unchanged: flattening moves members between records but adds no nesting
    // to the JSON.
    [[nodiscard]] ContentLeftoverSource leftovers(std::size_t from, std::size_t to) const {
        return {ctx_, from, to, depth_};
    }
    bool fail_late(std::string m) { return ctx_.fail(std::move(m), std::nullopt, false); }
    bool fail_from_held() noexcept { return false; }

private:
    ReadContext& ctx_;
    std::size_t i_;
    std::size_t end_;
    int depth_;
};

class ContentObjectSource {
public:
    using Leftover = ContentLeftover;
    ContentObjectSource(ContentReader& r, const Content::Members& members) : r_(r), members_(members) {}
    [[nodiscard]] ReadContext& context() const noexcept { return r_.context(); }
    [[nodiscard]] std::vector<ContentLeftover>& arena() const noexcept { return r_.context().content_leftovers; }
    // As in ContentLeftoverSource, this only peeks; the call that handles the value moves to the
    // next member.
    [[nodiscard]] Next next(std::string_view& key, const ExpectedKey* /*expected*/, bool& hit) const {
        hit = false;
        if (i_ == members_.size()) {
            return Next::end;
        }
        key = members_[i_].key;
        return Next::item;
    }
    template <class F>
    [[nodiscard]] bool value(F&& f) {
        ContentReader c = r_.child(members_[i_++].value);
        return f(c);
    }
    [[nodiscard]] bool skip() {
        ++i_;
        return true;
    }
    [[nodiscard]] bool keep() {
        // Stores the address of the value inside the parsed members, not a copy, so those members
        // must stay in place until the flattened part has been read.
        arena().push_back(ContentLeftover{members_[i_].key, &members_[i_].value});
        ++i_;
        return true;
    }
    [[nodiscard]] ContentLeftoverSource leftovers(std::size_t from, std::size_t to) const {
        // Members set aside are values inside this object, so they are read one level below its
        // own depth.
        return {r_.context(), from, to, r_.depth() - 1};
    }
    bool fail_late(std::string m) { return r_.fail_custom(std::move(m), Where::late); }
    bool fail_from_held() noexcept { return false; }

private:
    ContentReader& r_;
    const Content::Members& members_;
    std::size_t i_ = 0;
};

class TextArraySource {
public:
    explicit TextArraySource(TextReader& r) : r_(r) {}
    [[nodiscard]] ReadContext& context() const noexcept { return r_.context(); }
    // Hands the next element to `f`. The result keeps the end of the array apart from a failure,
    // since the caller may accept a missing element but never a failed one.
    template <class F>
    [[nodiscard]] Next next(F&& f) {
        const Next n = r_.next_element(first_);
        if (n != Next::item) {
            return n;
        }
        r_.push_index(index_++);
        const bool ok = f(r_);
        r_.pop();
        return ok ? Next::item : Next::error;
    }
    /// After the last field: a parsed value may not hold more elements (text is checked when it closes).
    [[nodiscard]] bool finish(std::size_t fields) {
        if (!r_.is_held()) {
            return true;
        }
        // Counts from the number of fields, so that just the surplus is added: 3 fields and 5
        // elements give 5. Each surplus element is checked in full first, so malformed text among
        // them is reported instead of the length.
        std::size_t total = fields;
        for (;;) {
            const Next n = r_.next_element(first_);
            if (n == Next::end) {
                break;
            }
            if (n == Next::error || !r_.check_value()) {
                return false;
            }
            ++total;
        }
        return total == fields ||
               fail_late(context().quiet == 0 ? long_array_message(total, fields) : std::string());
    }
    bool fail_late(std::string m) { return r_.fail_custom(std::move(m), Where::late); }

private:
    TextReader& r_;
    bool first_ = true;
    std::uint64_t index_ = 0;
};

class ContentArraySource {
public:
    ContentArraySource(ContentReader& r, const Content::List& list) : r_(r), list_(list) {}
    [[nodiscard]] ReadContext& context() const noexcept { return r_.context(); }
    template <class F>
    [[nodiscard]] Next next(F&& f) {
        if (i_ == list_.size()) {
            return Next::end;
        }
        ContentReader c = r_.child(list_[i_++]);
        return f(c) ? Next::item : Next::error;
    }
    [[nodiscard]] bool finish(std::size_t fields) {
        // A shorter list passes here, because read_array_fields has already judged each field that
        // found no element.
        return list_.size() <= fields ||
               fail_late(context().quiet == 0 ? long_array_message(list_.size(), fields) : std::string());
    }
    bool fail_late(std::string m) { return r_.fail_custom(std::move(m), Where::late); }

private:
    ContentReader& r_;
    const Content::List& list_;
    std::size_t i_ = 0;
};

// ---- the record rules ----

template <class R, class Src>
struct FieldReaders {
    using I = RecordInfo<R>;
    using Fn = bool (*)(Src&, R&);
    // K counts the fields that have a key, while I::keyed[K] is the field's place among all
    // fields. The generic lambda lets one function serve whichever reader the source supplies.
    template <std::size_t K>
    static bool read_one(Src& src, R& out) {
        using F = typename I::template field_t<I::keyed[K]>;
        return src.value([&out](auto& b) { return F::form::read(b, out.*F::member); });
    }
    // Indexed by the position KeyTable::find returns, so reading a member costs one indirect call
    // instead of a chain of key comparisons.
    static constexpr std::array<Fn, I::keyed_count> table = []<std::size_t... K>(std::index_sequence<K...>) {
        return std::array<Fn, sizeof...(K)>{&read_one<K>...};
    }(std::make_index_sequence<I::keyed_count>{});
};

template <class R, class Src, std::size_t N>
bool settle_missing(Src& src, const std::bitset<N>& seen, R& out) {
    using I = RecordInfo<R>;
    return [&]<std::size_t... K>(std::index_sequence<K...>) {
        [[maybe_unused]] auto one = [&]<std::size_t Kc>(std::integral_constant<std::size_t, Kc>) {
            if (seen.test(Kc)) {
                return true;
            }
            constexpr auto& f = I::template keyed_field<Kc>();
            if constexpr (f.absent_is_none()) {
                // Resets the field, so that a value already in `out` does not survive when the
                // JSON leaves the key out.
                out.*(std::remove_cvref_t<decltype(f)>::member) = {};
                return true;
            } else {
                return src.fail_late(missing_field_message(src.context(), f.key_text()));
            }
        };
        // The && fold runs in declaration order and stops at the first failure. If a and c are
        // both required and missing, only a is reported. With no keyed fields the fold is empty
        // and yields true.
        return (one(std::integral_constant<std::size_t, K>{}) && ...);
    }(std::make_index_sequence<I::keyed_count>{});
}

/// Reads the members of an object into a record: own keys at once (duplicates fail before their value),
/// other keys skipped (or set aside for the flattened part), then missing keys in declaration order, then
/// the flattened part from the members set aside.
template <class R, class Src>
bool read_fields(Src& src, R& out) {
    using I = RecordInfo<R>;
    using Keys = RecordKeys<R>;
    std::bitset<I::keyed_count> seen;
    // Holds the guess for the next key. Unknown keys leave it alone: with the keys a and c and the
    // members a, b, c, the guess after a is c, b misses it, and c still hits.
    std::size_t hint = Keys::key_table.first();
    // Declared before the loop so that guard.size marks where this record's own set-aside members
    // begin.
    const MaybeArenaGuard<I::has_flatten, Src> guard(src);
    for (;;) {
        std::string_view key;
        bool hit = false;
        const Next n = src.next(key, hint < I::keyed_count ? &Keys::expected[hint] : nullptr, hit);
        if (n == Next::end) {
            break;
        }
        if (n == Next::error) {
            return false;
        }
        const int idx = hit ? static_cast<int>(hint) : Keys::key_table.find(key, hint);
        if (I::keyed_count > 0 && idx >= 0) {
            const auto k = static_cast<std::size_t>(idx);
            // Tested before the value is touched, so a repeated key fails as a duplicate even if
            // its second value is bad as well.
            if (seen.test(k)) {
                return src.fail_late(duplicate_field_message(src.context(), key));
            }
            seen.set(k);
            hint = Keys::key_table.successor(k);
            if (!FieldReaders<R, Src>::table[k](src, out)) {
                return false;
            }
        } else if constexpr (I::has_flatten) {
            if (!src.keep()) {
                return false;
            }
        } else {
            if (!src.skip()) {
                return false;
            }
        }
    }
    // Comes before the flattened part, so a key missing in the outer record is reported ahead of
    // anything wrong in the part.
    if (!settle_missing(src, seen, out)) {
        return false;
    }
    if constexpr (I::has_flatten) {
        using FF = typename I::template field_t<I::flatten_index>;
        // Nested records have already cut the arena back, so everything from guard.size to the end
        // belongs to this object.
        auto part = src.leftovers(guard.size, src.arena().size());
        // The part goes through the same rules recursively, including a flattened part of its own;
        // keys it does not know are set aside again or skipped.
        if (!read_fields(part, out.*FF::member)) {
            return src.fail_from_held();
        }
    }
    return true;
}

// ---- one pass over the text for a record with flattened parts ----

template <class R>
using part_t = typename RecordInfo<R>::template field_t<RecordInfo<R>::flatten_index>::value_type;

// Counts the record itself plus each part nested by flattening: a record whose part has a part of
// its own gives 3.
template <class R>
constexpr std::size_t chain_length() {
    if constexpr (RecordInfo<R>::has_flatten) {
        return 1 + chain_length<part_t<R>>();
    } else {
        return 1;
    }
}

// Names the record type L steps down the chain of flattened parts; level 0 is the outer record.
template <class R, std::size_t L>
struct Level {
    using type = typename Level<part_t<R>, L - 1>::type;
};
template <class R>
struct Level<R, 0> {
    using type = R;
};

// The run-time counterpart of Level: follows the flattened members L steps down and returns a
// reference into the same outer object, so nothing is copied.
template <std::size_t L, class R>
constexpr auto& level_ref(R& r) {
    if constexpr (L == 0) {
        return r;
    } else {
        using I = RecordInfo<R>;
        using FF = typename I::template field_t<I::flatten_index>;
        return level_ref<L - 1>(r.*FF::member);
    }
}

/// The keys of every level of a record and its flattened parts in one table. No key belongs to two levels.
template <class R>
struct FlatInfo {
    static constexpr std::size_t levels = chain_length<R>();
    template <std::size_t L>
    using level_info = RecordInfo<typename Level<R, L>::type>;

    // Running sums of the key counts, with the total at the end. Levels with 3 and 2 keys give 0,
    // 3, 5, so key 1 of level 1 is entry 4 in the tables below.
    static constexpr std::array<std::size_t, levels + 1> base = []<std::size_t... L>(std::index_sequence<L...>) {
        std::array<std::size_t, levels + 1> b{};
        std::size_t n = 0;
        ((b[L] = n, n += level_info<L>::keyed_count), ...);
        b[levels] = n;
        return b;
    }(std::make_index_sequence<levels>{});
    static constexpr std::size_t total = base[levels];

    static constexpr std::array<std::string_view, total> keys = []<std::size_t... L>(std::index_sequence<L...>) {
        std::array<std::string_view, total> k{};
        ((std::copy(level_info<L>::keys.begin(), level_info<L>::keys.end(), k.begin() + base[L])), ...);
        return k;
    }(std::make_index_sequence<levels>{});
    static constexpr std::array<std::uint8_t, total> level_of = []<std::size_t... L>(std::index_sequence<L...>) {
        std::array<std::uint8_t, total> l{};
        ((std::fill(l.begin() + base[L], l.begin() + base[L + 1], static_cast<std::uint8_t>(L))), ...);
        return l;
    }(std::make_index_sequence<levels>{});
    // A key declared on two levels appears twice in `keys`, and the KeyTable constructor then
    // stops the compilation.
    static constexpr KeyTable<total> key_table{keys};
    static constexpr std::array<ExpectedKey, total> expected = expected_keys(keys);

    template <std::size_t L, std::size_t K>
    static bool read_entry(TextReader& r, R& out) {
        using P = typename Level<R, L>::type;
        using F = typename RecordInfo<P>::template field_t<RecordInfo<P>::keyed[K]>;
        return F::form::read(r, level_ref<L>(out).*F::member);
    }
    using Fn = bool (*)(TextReader&, R&);
    // Fills one level's stretch of the table, from base[L] on, so entry numbers agree with `keys`,
    // `level_of` and the bits of `seen`.
    template <std::size_t L>
    static constexpr void put_level(std::array<Fn, total>& a) {
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            ((a[base[L] + K] = &read_entry<L, K>), ...);
        }(std::make_index_sequence<level_info<L>::keyed_count>{});
    }
    static constexpr std::array<Fn, total> readers = []<std::size_t... L>(std::index_sequence<L...>) {
        std::array<Fn, total> a{};
        (put_level<L>(a), ...);
        return a;
    }(std::make_index_sequence<levels>{});
};

// The same judgement as settle_missing, but for one level of the chain: key Kc of level L is bit
// base[L] + Kc in the bitset shared by all levels.
template <std::size_t L, class R, class Src, std::size_t N>
bool settle_level(Src& src, const std::bitset<N>& seen, R& out) {
    using FI = FlatInfo<R>;
    using P = typename Level<R, L>::type;
    using I = RecordInfo<P>;
    return [&]<std::size_t... K>(std::index_sequence<K...>) {
        [[maybe_unused]] auto one = [&]<std::size_t Kc>(std::integral_constant<std::size_t, Kc>) {
            if (seen.test(FI::base[L] + Kc)) {
                return true;
            }
            constexpr auto& f = I::template keyed_field<Kc>();
            if constexpr (f.absent_is_none()) {
                level_ref<L>(out).*(std::remove_cvref_t<decltype(f)>::member) = {};
                return true;
            } else {
                return src.fail_late(missing_field_message(src.context(), f.key_text()));
            }
        };
        return (one(std::integral_constant<std::size_t, K>{}) && ...);
    }(std::make_index_sequence<I::keyed_count>{});
}

/// Reads an object with flattened parts in one pass over the text, with the outcome of reading the outer
/// level first and then each part from the members set aside: own keys are read at once; a part's keys are
/// read when met, as from a parsed value, and the first failure of each part is kept until every level
/// before it has been judged; members no level declares are only checked.
template <class R>
bool read_flattened_fields(TextObjectSource& src, R& out) {
    using FI = FlatInfo<R>;
    constexpr std::size_t levels = FI::levels;
    std::bitset<FI::total> seen;
    // Kept apart from the messages, because a deferred message can be empty when the context is
    // quiet and the level has failed all the same.
    std::array<bool, levels> failed{};
    std::array<std::string, levels> deferred;
    // The outermost part that failed (levels when none has): a part is read only while no part around it
    // nor itself has failed.
    std::size_t first_failed = levels;
    auto fail_level = [&](std::size_t level, std::string message) {
        failed[level] = true;
        deferred[level] = std::move(message);
        first_failed = std::min(first_failed, level);
    };
    // The guess follows the sort order of all levels together, so members of the outer record and
    // its parts may alternate and still be met at the first try.
    std::size_t hint = FI::key_table.first();
    for (;;) {
        std::string_view key;
        bool hit = false;
        const Next n = src.next(key, hint < FI::total ? &FI::expected[hint] : nullptr, hit);
        if (n == Next::end) {
            break;
        }
        if (n == Next::error) {
            return false;
        }
        const int idx = hit ? static_cast<int>(hint) : FI::key_table.find(key, hint);
        if (idx < 0) {
            // An unknown member is checked in full rather than merely skipped, since reading level
            // by level would have buffered it as a parsed value.
            if (!src.check()) {
                return false;
            }
            continue;
        }
        const auto e = static_cast<std::size_t>(idx);
        const std::size_t level = FI::level_of[e];
        // The outer level is judged first, so its failures are final and end the read at once,
        // without waiting for the parts.
        if (level == 0) {
            if (seen.test(e)) {
                return src.fail_late(duplicate_field_message(src.context(), key));
            }
            seen.set(e);
            hint = FI::key_table.successor(e);
            if (!src.value([&](TextReader& r) { return FI::readers[e](r, out); })) {
                return false;
            }
            continue;
        }
        // A repeated key in a part is only noted. This sets first_failed to the part's level, so
        // the next test holds and the second value is checked but not stored.
        if (first_failed > level && seen.test(e)) {
            fail_level(level, duplicate_field_message(src.context(), key));
        }
        // Parts outside the failed one are still read, because their failure would come first.
        // After a failure at level 2, a key of level 1 is read and may lower first_failed to 1,
        // while keys of level 2 or deeper are only checked.
        if (first_failed <= level) {
            if (!src.check()) {
                return false;
            }
            continue;
        }
        seen.set(e);
        hint = FI::key_table.successor(e);
        const bool ok = src.held_value([&](TextReader& r) { return FI::readers[e](r, out); },
                                       [&] { fail_level(level, std::move(src.context().message)); });
        // False means the text itself is malformed, or the colon is wrong; a value that merely
        // does not fit the part has been deferred and gives true.
        if (!ok) {
            return false;
        }
    }
    // Judges the levels from the outside in and stops at the first that fails. If level 1 lacks a
    // required key and level 2 has a deferred failure, the missing key of level 1 is what gets
    // reported.
    return [&]<std::size_t... L>(std::index_sequence<L...>) {
        auto one = [&]<std::size_t Lc>(std::integral_constant<std::size_t, Lc>) {
            if (Lc > 0 && failed[Lc]) {
                src.fail_late(std::move(deferred[Lc]));
                return src.fail_from_held();
            }
            if (!settle_level<Lc>(src, seen, out)) {
                return Lc == 0 ? false : src.fail_from_held();
            }
            return true;
        };
        return (one(std::integral_constant<std::size_t, L>{}) && ...);
    }(std::make_index_sequence<levels>{});
}

/// Reads the array form: the fields' values in declaration order.
template <class R, class Arr>
bool read_array_fields(Arr& arr, R& out) {
    using I = RecordInfo<R>;
    const bool ok = [&]<std::size_t... K>(std::index_sequence<K...>) {
        [[maybe_unused]] auto one = [&]<std::size_t Kc>(std::integral_constant<std::size_t, Kc>) {
            constexpr auto& f = I::template keyed_field<Kc>();
            using F = std::remove_cvref_t<decltype(f)>;
            const Next n = arr.next([&out](auto& b) { return F::form::read(b, out.*F::member); });
            if (n == Next::item) {
                return true;
            }
            if (n == Next::error) {
                return false;
            }
            // The array has ended. Optional fields are reset and the walk goes on, so trailing
            // optional fields may be left out, but a later required field still fails.
            if constexpr (f.element_optional()) {
                out.*F::member = {};
                return true;
            } else {
                return arr.fail_late(arr.context().quiet == 0
                                         ? short_array_message(Kc, I::decl.type_name, I::keyed_count)
                                         : std::string());
            }
        };
        return (one(std::integral_constant<std::size_t, K>{}) && ...);
    }(std::make_index_sequence<I::keyed_count>{});
    // The surplus is looked at only once all fields have been settled, so a bad element is
    // reported before a wrong length.
    return ok && arr.finish(I::keyed_count);
}

template <class R>
bool read_record(TextReader& r, R& out) {
    using I = RecordInfo<R>;
    if (!r.skip_ws()) {
        return r.fail(Syntax::eof_value, Where::peek);
    }
    // The first character decides the form: an object, an array, or a type error for anything
    // else.
    const char c = r.peek_char();
    if (c == '{') {
        if (!r.enter()) {
            return false;
        }
        TextObjectSource src(r);
        bool ok = false;
        if constexpr (I::has_flatten) {
            ok = read_flattened_fields(src, out);
        } else {
            ok = read_fields(src, out);
        }
        // Called whether or not the fields were read, to balance enter(); finish_object() then
        // receives the outcome and settles the closing.
        r.leave();
        return r.finish_object(ok);
    }
    // A record with a flattened part has no array form, so for it a `[` ends in the type error
    // below.
    if constexpr (!I::has_flatten) {
        if (c == '[') {
            if (!r.enter()) {
                return false;
            }
            TextArraySource src(r);
            const bool ok = read_array_fields(src, out);
            r.leave();
            return r.finish_array(ok);
        }
    }
    return r.invalid_type_at_value(Expect{"struct ", I::decl.type_name});
}

template <class R>
bool read_record(ContentReader& r, R& out) {
    using I = RecordInfo<R>;
    const Content& node = r.node();
    if (node.kind() == Content::Kind::object) {
        if (!r.enter()) {
            return false;
        }
        ContentObjectSource src(r, node.as_members());
        // The node is already parsed, so there is no closing bracket to settle, and the result of
        // the field rules is final.
        return read_fields(src, out);
    }
    if constexpr (!I::has_flatten) {
        if (node.kind() == Content::Kind::list) {
            if (!r.enter()) {
                return false;
            }
            ContentArraySource src(r, node.as_list());
            return read_array_fields(src, out);
        }
    }
    return r.invalid_type_at_value(Expect{"struct ", I::decl.type_name});
}

}  // namespace detail

template <class R>
template <class B>
inline bool form::Record<R>::read(B& b, R& out) {
    // Overload resolution on `b` picks the text or the content version of read_record, which is
    // why the body stands here, after both.
    return detail::read_record(b, out);
}

}  // namespace ostrel::json
