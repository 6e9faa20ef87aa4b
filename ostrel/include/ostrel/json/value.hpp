// The generic JSON value: objects keep their keys in ascending byte order, numbers keep their kind.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace ostrel::json {

/// Any JSON value. A non-negative integer is held as u64, a negative one as i64, every other number as f64;
/// an object maps each key once, in ascending byte order (inserting an existing key replaces its value).
class Value {
public:
    using Array = std::vector<Value>;

    /// The members of an object: each key once, in ascending byte order. Held in one contiguous block (a
    /// decoded reply holds many small objects, and a node per member would cost an allocation each);
    /// lookups are binary searches, and the interface is the part of std::map's that the code needs.
    class Object {
    public:
        using value_type = std::pair<std::string, Value>;
        using iterator = std::vector<value_type>::iterator;
        using const_iterator = std::vector<value_type>::const_iterator;
        using size_type = std::size_t;

        Object() noexcept = default;
        /// Members in any order; of repeated keys the last one is kept.
        Object(std::initializer_list<value_type> members)
            : Object(std::vector<value_type>(members.begin(), members.end())) {}
        /// Adopts members in any order; of repeated keys the last one is kept.
        explicit Object(std::vector<value_type> members) : items_(std::move(members)) { normalize(); }
        /// Moves the members of [first, last) in; of repeated keys the last one is kept.
        Object(std::move_iterator<iterator> first, std::move_iterator<iterator> last) {
            const auto n = static_cast<size_type>(std::distance(first, last));
            items_.reserve(n);
            const iterator from = first.base();
            if (in_key_order(from, last.base())) {
                items_.assign(first, last);
                return;
            }
            if (n > small_object) {
                items_.assign(first, last);
                order_members();
                return;
            }
            // A small object out of order: its positions are sorted (stably) by key, and each member is
            // moved once, straight to its place.
            std::array<std::uint8_t, small_object> order{};
            for (size_type i = 0; i < n; ++i) {
                auto hole = i;
                const std::string_view key = from[static_cast<std::ptrdiff_t>(i)].first;
                for (; hole > 0 && key < std::string_view(from[order[hole - 1]].first); --hole) {
                    order[hole] = order[hole - 1];
                }
                order[hole] = static_cast<std::uint8_t>(i);
            }
            for (size_type i = 0; i < n; ++i) {
                value_type& m = from[order[i]];
                if (i + 1 < n && m.first == from[order[i + 1]].first) {
                    continue;  // a later member has the same key
                }
                items_.push_back(std::move(m));
            }
        }

        [[nodiscard]] iterator begin() noexcept { return items_.begin(); }
        [[nodiscard]] iterator end() noexcept { return items_.end(); }
        [[nodiscard]] const_iterator begin() const noexcept { return items_.begin(); }
        [[nodiscard]] const_iterator end() const noexcept { return items_.end(); }
        [[nodiscard]] auto rbegin() noexcept { return items_.rbegin(); }
        [[nodiscard]] auto rbegin() const noexcept { return items_.rbegin(); }
        [[nodiscard]] auto rend() noexcept { return items_.rend(); }
        [[nodiscard]] auto rend() const noexcept { return items_.rend(); }
        [[nodiscard]] size_type size() const noexcept { return items_.size(); }
        [[nodiscard]] bool empty() const noexcept { return items_.empty(); }
        void clear() noexcept { items_.clear(); }
        void reserve(size_type n) { items_.reserve(n); }

        /// The first member whose key is not less than `key`.
        [[nodiscard]] iterator lower_bound(std::string_view key) {
            return std::partition_point(items_.begin(), items_.end(),
                                        [key](const value_type& m) { return std::string_view(m.first) < key; });
        }
        [[nodiscard]] const_iterator lower_bound(std::string_view key) const {
            return std::partition_point(items_.begin(), items_.end(),
                                        [key](const value_type& m) { return std::string_view(m.first) < key; });
        }
        [[nodiscard]] iterator find(std::string_view key) {
            auto it = lower_bound(key);
            return it != items_.end() && it->first == key ? it : items_.end();
        }
        [[nodiscard]] const_iterator find(std::string_view key) const {
            auto it = lower_bound(key);
            return it != items_.end() && it->first == key ? it : items_.end();
        }
        [[nodiscard]] bool contains(std::string_view key) const { return find(key) != end(); }
        [[nodiscard]] size_type count(std::string_view key) const { return contains(key) ? 1 : 0; }
        [[nodiscard]] Value& at(std::string_view key) {
            auto it = find(key);
            if (it == end()) {
                throw std::out_of_range("no such key in the JSON object");
            }
            return it->second;
        }
        [[nodiscard]] const Value& at(std::string_view key) const {
            auto it = find(key);
            if (it == end()) {
                throw std::out_of_range("no such key in the JSON object");
            }
            return it->second;
        }
        /// The member under `key`, added as null when missing.
        Value& operator[](std::string_view key) { return try_emplace(std::string(key)).first->second; }

        /// Adds the member unless the key is there; the bool tells whether it was added.
        template <class... A>
        std::pair<iterator, bool> try_emplace(std::string key, A&&... value) {
            auto it = position(key);
            if (it != items_.end() && it->first == key) {
                return {it, false};
            }
            it = items_.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                                std::forward_as_tuple(std::forward<A>(value)...));
            return {it, true};
        }
        template <class V>
        std::pair<iterator, bool> emplace(std::string key, V&& value) {
            return try_emplace(std::move(key), std::forward<V>(value));
        }
        /// Adds the member, or replaces the value of the key that is there.
        template <class V>
        std::pair<iterator, bool> insert_or_assign(std::string key, V&& value) {
            auto [it, added] = try_emplace(std::move(key));
            it->second = Value(std::forward<V>(value));
            return {it, added};
        }
        size_type erase(std::string_view key) {
            auto it = find(key);
            if (it == end()) {
                return 0;
            }
            items_.erase(it);
            return 1;
        }
        iterator erase(const_iterator it) { return items_.erase(it); }

        // Not defaulted: clang would need Value complete at this declaration.
        friend bool operator==(const Object& a, const Object& b) { return a.items_ == b.items_; }

    private:
        /// Where `key` is or would go; members arriving in key order go straight to the end.
        iterator position(std::string_view key) {
            if (items_.empty() || std::string_view(items_.back().first) < key) {
                return items_.end();
            }
            return lower_bound(key);
        }
        /// Objects of up to this many members are sorted in place: stable_sort would take a buffer.
        static constexpr size_type small_object = 32;

        /// Whether each key of [first, last) is greater than the one before.
        [[nodiscard]] static bool in_key_order(const_iterator first, const_iterator last) {
            return std::adjacent_find(first, last, [](const value_type& a, const value_type& b) {
                       return !(a.first < b.first);
                   }) == last;
        }

        /// Sorts by key (stable, so repeated keys keep their order) and keeps the last of each key.
        void normalize() {
            if (!in_key_order(items_.begin(), items_.end())) {
                order_members();
            }
        }
        /// normalize() for members known to be out of order.
        void order_members() {
            const auto less = [](const value_type& a, const value_type& b) { return a.first < b.first; };
            if (items_.size() <= small_object) {
                for (auto it = std::next(items_.begin()); it != items_.end(); ++it) {
                    if (!less(*it, *std::prev(it))) {
                        continue;
                    }
                    value_type moving = std::move(*it);
                    auto hole = it;
                    for (; hole != items_.begin() && less(moving, *std::prev(hole)); --hole) {
                        *hole = std::move(*std::prev(hole));
                    }
                    *hole = std::move(moving);
                }
            } else {
                std::stable_sort(items_.begin(), items_.end(), less);
            }
            auto out = items_.begin();
            for (auto it = items_.begin(); it != items_.end(); ++it) {
                auto next = std::next(it);
                if (next != items_.end() && next->first == it->first) {
                    continue;  // a later member has the same key
                }
                if (out != it) {
                    *out = std::move(*it);
                }
                ++out;
            }
            items_.erase(out, items_.end());
        }

        std::vector<value_type> items_;
    };
    enum class Kind : std::uint8_t { null, boolean, u64, i64, f64, string, array, object };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
    Value(bool b) : data_(b) {}        // NOLINT(google-explicit-constructor)
    /// An integer; a non-negative one is held as u64 whatever its C++ type.
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Value(I i) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_signed_v<I>) {
            if (i < 0) {
                data_ = static_cast<std::int64_t>(i);
                return;
            }
        }
        data_ = static_cast<std::uint64_t>(i);
    }
    /// A floating-point number; a value that is not finite becomes null, as JSON has no form for it.
    Value(double d);                                          // NOLINT(google-explicit-constructor)
    Value(std::string s) : data_(std::move(s)) {}             // NOLINT(google-explicit-constructor)
    Value(std::string_view s) : data_(std::string(s)) {}      // NOLINT(google-explicit-constructor)
    Value(const char* s) : data_(std::string(s)) {}           // NOLINT(google-explicit-constructor)
    Value(Array a) : data_(std::move(a)) {}                   // NOLINT(google-explicit-constructor)
    Value(Object o) : data_(std::move(o)) {}                  // NOLINT(google-explicit-constructor)

    /// Makes this a T (bool, std::uint64_t, std::int64_t, std::string, Array or Object) built in place from
    /// `args`, for readers that build values as they go.
    template <class T, class... A>
        requires(!std::same_as<T, double>)
    T& emplace(A&&... args) {
        return data_.template emplace<T>(std::forward<A>(args)...);
    }

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
    [[nodiscard]] bool is_null() const noexcept { return kind() == Kind::null; }
    [[nodiscard]] bool is_number() const noexcept {
        return kind() == Kind::u64 || kind() == Kind::i64 || kind() == Kind::f64;
    }

    // Accessors; each requires the value to be of that kind.
    [[nodiscard]] bool as_bool() const { return std::get<bool>(data_); }
    [[nodiscard]] std::uint64_t as_u64() const { return std::get<std::uint64_t>(data_); }
    [[nodiscard]] std::int64_t as_i64() const { return std::get<std::int64_t>(data_); }
    [[nodiscard]] double as_f64() const { return std::get<double>(data_); }
    [[nodiscard]] const std::string& as_string() const { return std::get<std::string>(data_); }
    [[nodiscard]] const Array& as_array() const { return std::get<Array>(data_); }
    [[nodiscard]] Array& as_array() { return std::get<Array>(data_); }
    [[nodiscard]] const Object& as_object() const { return std::get<Object>(data_); }
    [[nodiscard]] Object& as_object() { return std::get<Object>(data_); }

    /// Any number converted to double (integers beyond 2^53 are rounded).
    [[nodiscard]] double to_f64() const;
    /// The member under `key` of an object, or nullptr (also when this is no object).
    [[nodiscard]] const Value* find(std::string_view key) const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data_;
};

}  // namespace ostrel::json
