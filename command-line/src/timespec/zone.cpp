// Time zones: the system's IANA database through date/tz, POSIX TZ rules, and the process's zone from TZ.
#include "trelm_quorvix/timespec/zone.hpp"

#include "ostrel/fs.hpp"

#include <date/date.h>
#include <date/tz.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace trelm_quorvix::timespec {
namespace {

// Answers which UTC offset applies at an instant, and whether a local time exists once, twice or
// not at all. A zone is built from a database name, a POSIX rule text or the TZ value, and its
// shared Impl holds a database pointer, a parsed rule or both. Where there is a database entry it
// is asked first, and the rule takes over once the database's last interval is reached. The rule
// text is parsed once; each query on a rule with daylight saving then works out the transitions of
// three neighbouring years. TZ values that cannot be used fall back to UTC.
constexpr std::string_view zoneinfo_dir = "/usr/share/zoneinfo";
constexpr std::int64_t seconds_per_day = 86'400;

// Rounds down for a positive `b`, where plain division rounds toward zero. One second before 1970
// gives floor_div(-1, 86400): quotient 0, remainder -1, result -1, which is 31 December 1969.
// Without the correction it would land on 1 January 1970.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }

std::int64_t days_from_civil(int year, unsigned month, unsigned day) {
    return date::sys_days{date::year{year} / date::month{month} / date::day{day}}.time_since_epoch().count();
}

// The argument may be an instant (from offset_at) or a local time counted like one (from
// local_info). The year may therefore be off by one near New Year, which is harmless because
// transitions_around also covers the years on both sides.
int civil_year(std::int64_t seconds) {
    const std::int64_t days = std::clamp<std::int64_t>(floor_div(seconds, seconds_per_day), -12'000'000, 12'000'000);
    return static_cast<int>(date::year_month_day{date::sys_days{date::days{static_cast<int>(days)}}}.year());
}

// One transition date of a POSIX rule: Jn (1-365, February 29 never counted), n (0-365) or Mm.w.d.
struct RuleDate {
    enum class Kind { julian1, julian0, month_week_day };
    Kind kind = Kind::month_week_day;
    int number = 0;  // Jn / n
    unsigned month = 1;
    unsigned week = 1;
    unsigned weekday = 0;
    // Added to the midnight of the date from day_in, so it can move the transition to another day:
    // 25 hours on 31 December means 01:00 on 1 January.
    std::int64_t time = 7'200;  // seconds after local midnight, may be negative or above 24 hours

    // Unix days of this date in `year`.
    [[nodiscard]] std::int64_t day_in(int year) const {
        const std::int64_t jan1 = days_from_civil(year, 1, 1);
        switch (kind) {
            case Kind::julian1: {
                const bool leap = date::year{year}.is_leap();
                // Number 60 is 1 March in every year. In a common year that is jan1 + 59; in a
                // leap year February 29 lies before it and has no number, so one more day is
                // added.
                return jan1 + number - 1 + ((leap && number >= 60) ? 1 : 0);
            }
            // Here February 29 counts: number 59 is February 29 in a leap year and 1 March
            // otherwise. Number 365 in a common year runs over into 1 January of the next.
            case Kind::julian0: return jan1 + number;
            case Kind::month_week_day: {
                const std::int64_t first = days_from_civil(year, month, 1);
                const auto first_weekday =
                    date::weekday{date::sys_days{date::days{static_cast<int>(first)}}}.c_encoding();
                // Steps from the first of the month to the first wanted weekday (0 is Sunday),
                // then on by whole weeks. For M3.2.0 in 2024, 1 March is a Friday (5), so (0 + 7 -
                // 5) % 7 = 2 gives 3 March, and one more week gives 10 March. Adding 7 before
                // subtracting keeps the remainder from going negative.
                std::int64_t day = first + (static_cast<std::int64_t>(weekday) + 7 - first_weekday) % 7 +
                                   (static_cast<std::int64_t>(week) - 1) * 7;
                const std::int64_t next_month = month == 12 ? days_from_civil(year + 1, 1, 1)
                                                            : days_from_civil(year, month + 1, 1);
                // Week 5 means the last such weekday, even in a month that has four. M10.5.0 in
                // 2024 first gives 6 October + 28 days = 3 November, which is stepped back to 27
                // October.
                while (day >= next_month) {
                    day -= 7;
                }
                return day;
            }
        }
        return jan1;
    }
};

// A POSIX TZ rule: standard time, optionally daylight saving time with its start and end.
struct PosixRule {
    // The sign is the reverse of the POSIX text, which counts west as positive: EST5 is stored as
    // -18000.
    std::int32_t std_offset = 0;  // seconds east of UTC
    std::int32_t dst_offset = 0;
    // When false, `start` and `end` hold only defaults and must not be evaluated; offset_at and
    // local_info return before touching them.
    bool has_dst = false;
    RuleDate start;
    RuleDate end;

    struct Transition {
        std::int64_t at;
        std::int32_t offset_after;
    };

    // The transitions of the years around a year, in time order; fixed storage, no allocation.
    struct Transitions {
        // Room for two transitions in each of three years. Merging may leave fewer, so iterate
        // with begin() and end(), which stop at `count`.
        std::array<Transition, 6> items{};
        std::size_t count = 0;
        [[nodiscard]] const Transition* begin() const { return items.data(); }
        [[nodiscard]] const Transition* end() const { return items.data() + count; }
        // Needs a non-empty list. transitions_around keeps at least one entry, since it stores the
        // first one and drops an entry only when two or more are present.
        [[nodiscard]] const Transition& front() const { return items[0]; }
    };

    [[nodiscard]] Transitions transitions_around(int year) const {
        struct Entry {
            Transition transition;
            int order;  // ends before starts at one instant, so daylight saving all year never leaves it
        };
        std::array<Entry, 6> list{};
        std::size_t n = 0;
        // Three years are needed because a local year and a UTC year differ around New Year,
        // because times of up to 167 hours can push a transition across it, and because daylight
        // saving may span it.
        for (int y = year - 1; y <= year + 1; ++y) {
            // Each date is given in the local time in force just before the change, so the start
            // is converted with the standard offset and the end with the daylight one. For EST5EDT
            // in 2024, 02:00 on 10 March is 07:00 UTC, while 02:00 on 3 November is 06:00 UTC.
            const std::int64_t begin = start.day_in(y) * seconds_per_day + start.time - std_offset;
            const std::int64_t finish = end.day_in(y) * seconds_per_day + end.time - dst_offset;
            list[n++] = Entry{{finish, std_offset}, 0};
            list[n++] = Entry{{begin, dst_offset}, 1};
        }
        // The order within a year is not fixed: in southern zones the end comes before the start.
        // The merge below relies on equal instants being neighbours.
        std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
            return a.transition.at != b.transition.at ? a.transition.at < b.transition.at : a.order < b.order;
        });
        // Transitions at one instant collapse into the last; those that keep the offset disappear.
        Transitions out;
        for (const Entry& entry : list) {
            // With EST5EDT,0/0,J365/25 one year's end and the next year's start both fall on 1
            // January 05:00 UTC. The end is stored first, the start overwrites its offset with the
            // daylight one, and the check below then drops the entry because nothing changes
            // there.
            if (out.count > 0 && out.items[out.count - 1].at == entry.transition.at) {
                out.items[out.count - 1].offset_after = entry.transition.offset_after;
            } else {
                out.items[out.count++] = entry.transition;
            }
            if (out.count >= 2 && out.items[out.count - 2].offset_after == out.items[out.count - 1].offset_after) {
                --out.count;
            }
        }
        return out;
    }

    [[nodiscard]] std::int32_t offset_at(std::int64_t t) const {
        if (!has_dst) {
            return std_offset;
        }
        const Transitions list = transitions_around(civil_year(t));
        // Before the first listed transition the zone is in the state that the transition leaves.
        std::int32_t offset = list.front().offset_after == dst_offset ? std_offset : dst_offset;
        for (const Transition& tr : list) {
            // A transition at exactly `t` already applies, so the new offset holds from its first
            // second.
            if (tr.at > t) {
                break;
            }
            offset = tr.offset_after;
        }
        return offset;
    }

    [[nodiscard]] LocalInfo local_info(std::int64_t local) const {
        if (!has_dst) {
            return LocalInfo{LocalInfo::Kind::unique, std_offset, std_offset, 0};
        }
        // The local time stands in for an instant here; the extra years absorb the difference.
        const Transitions list = transitions_around(civil_year(local));
        std::int32_t before = list.front().offset_after == dst_offset ? std_offset : dst_offset;
        for (const Transition& tr : list) {
            const std::int32_t after = tr.offset_after;
            // The clock jumps forward, so local times from at + before up to at + after do not
            // occur. With EST5EDT on 10 March 2024 that is 02:00 inclusive to 03:00 exclusive, and
            // 02:30 is a gap.
            if (after > before && local >= tr.at + before && local < tr.at + after) {
                return LocalInfo{LocalInfo::Kind::gap, before, after, tr.at};
            }
            // The clock goes back, so the bounds swap and the times between them occur twice. On 3
            // November 2024 that is 01:00 inclusive to 02:00 exclusive.
            if (after < before && local >= tr.at + after && local < tr.at + before) {
                return LocalInfo{LocalInfo::Kind::overlap, before, after, tr.at};
            }
            before = after;
        }
        // Outside gaps and overlaps one offset fits: the one that, used to turn the local time
        // into an instant, is also the offset in force at that instant.
        for (const std::int32_t candidate : {std_offset, dst_offset}) {
            if (offset_at(local - candidate) == candidate) {
                return LocalInfo{LocalInfo::Kind::unique, candidate, candidate, 0};
            }
        }
        return LocalInfo{LocalInfo::Kind::unique, std_offset, std_offset, 0};
    }
};

// Reader of the POSIX TZ syntax, with the RFC 8536 extension of transition times from -167 to 167 hours.
class RuleReader {
public:
    // Keeps a view, so the text must outlive the call to read(). The position is not reset, so use
    // one reader per text.
    explicit RuleReader(std::string_view text) : text_(text) {}

    std::optional<PosixRule> read() {
        PosixRule rule;
        if (!name()) {
            return std::nullopt;
        }
        // The offset after the first name is mandatory; a bare name such as EST is refused.
        const auto std_offset = hms(24, true);
        if (!std_offset) {
            return std::nullopt;
        }
        rule.std_offset = static_cast<std::int32_t>(-*std_offset);
        if (at_end()) {
            // A rule without daylight saving has equal offsets, and `has_dst` stays false.
            rule.dst_offset = rule.std_offset;
            return rule;
        }
        if (!name()) {
            return std::nullopt;
        }
        rule.has_dst = true;
        // Daylight time defaults to one hour ahead of standard time. An offset of its own may
        // follow the name, which is told apart from the dates by the comma.
        rule.dst_offset = rule.std_offset + 3600;
        if (!at_end() && peek() != ',') {
            const auto dst_offset = hms(24, true);
            if (!dst_offset) {
                return std::nullopt;
            }
            rule.dst_offset = static_cast<std::int32_t>(-*dst_offset);
        }
        if (at_end()) {
            // Without dates POSIX leaves the rule to the implementation; the C library uses the US rule.
            rule.start = RuleDate{RuleDate::Kind::month_week_day, 0, 3, 2, 0, 7'200};
            rule.end = RuleDate{RuleDate::Kind::month_week_day, 0, 11, 1, 0, 7'200};
            return rule;
        }
        if (!eat(',')) {
            return std::nullopt;
        }
        auto start = rule_date();
        if (!start || !eat(',')) {
            return std::nullopt;
        }
        auto end = rule_date();
        // Trailing characters make the whole text invalid, so a partly understood rule is not
        // accepted.
        if (!end || !at_end()) {
            return std::nullopt;
        }
        rule.start = *start;
        rule.end = *end;
        return rule;
    }

private:
    [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
    // Returns a null character at the end, so eat() with a real character fails there without a
    // separate check.
    [[nodiscard]] char peek() const { return at_end() ? '\0' : text_[pos_]; }
    bool eat(char c) {
        if (peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }
    static bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool name() {
        const std::size_t start = pos_;
        if (eat('<')) {
            while (!at_end() && (alpha(peek()) || digit(peek()) || peek() == '+' || peek() == '-')) {
                ++pos_;
            }
            // Counts the characters between the brackets, so it must be taken before eat('>')
            // moves on. The quoted form admits digits and signs: <+03>-3 has the name +03 of
            // length 3.
            const std::size_t length = pos_ - start - 1;
            return eat('>') && length >= 3;
        }
        while (!at_end() && alpha(peek())) {
            ++pos_;
        }
        return pos_ - start >= 3;
    }

    std::optional<std::int64_t> number(std::int64_t max) {
        const std::size_t start = pos_;
        std::int64_t value = 0;
        // Stops after three digits, which keeps the value below 1000. A fourth digit stays unread
        // and fails the next syntax check: J1000 reads 100, then finds 0 where a comma or slash is
        // due.
        while (!at_end() && digit(peek()) && pos_ - start < 3) {
            value = value * 10 + (peek() - '0');
            ++pos_;
        }
        if (pos_ == start || value > max) {
            return std::nullopt;
        }
        return value;
    }

    // [+-]hh[:mm[:ss]] as seconds.
    std::optional<std::int64_t> hms(std::int64_t max_hours, bool allow_sign) {
        std::int64_t sign = 1;
        if (allow_sign && (peek() == '+' || peek() == '-')) {
            sign = peek() == '-' ? -1 : 1;
            ++pos_;
        }
        const auto hours = number(max_hours);
        if (!hours) {
            return std::nullopt;
        }
        std::int64_t total = *hours * 3600;
        // Minutes and seconds are optional in that order. The hour limit covers the hours alone,
        // so 24:59:59 passes with a limit of 24.
        for (const std::int64_t scale : {60, 1}) {
            if (!eat(':')) {
                break;
            }
            const auto part = number(59);
            if (!part) {
                return std::nullopt;
            }
            total += *part * scale;
        }
        // The sign covers the whole value: -1:30 is -(3600 + 1800) = -5400, not -3600 + 1800.
        return sign * total;
    }

    std::optional<RuleDate> rule_date() {
        RuleDate date;
        if (eat('M')) {
            const auto month = number(12);
            if (!month || *month < 1 || !eat('.')) {
                return std::nullopt;
            }
            const auto week = number(5);
            if (!week || *week < 1 || !eat('.')) {
                return std::nullopt;
            }
            const auto weekday = number(6);
            if (!weekday) {
                return std::nullopt;
            }
            date.kind = RuleDate::Kind::month_week_day;
            date.month = static_cast<unsigned>(*month);
            date.week = static_cast<unsigned>(*week);
            date.weekday = static_cast<unsigned>(*weekday);
        } else if (eat('J')) {
            const auto day = number(365);
            if (!day || *day < 1) {
                return std::nullopt;
            }
            date.kind = RuleDate::Kind::julian1;
            date.number = static_cast<int>(*day);
        } else {
            const auto day = number(365);
            if (!day) {
                return std::nullopt;
            }
            date.kind = RuleDate::Kind::julian0;
            date.number = static_cast<int>(*day);
        }
        // Without a time the default of 02:00 from RuleDate stays.
        if (eat('/')) {
            const auto time = hms(167, true);
            if (!time) {
                return std::nullopt;
            }
            date.time = *time;
        }
        return date;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The POSIX rule in the footer of a version 2+ TZif file: the zone's behaviour after its last transition.
std::optional<PosixRule> footer_rule(const std::string& zone_name) {
    // Zone files are a few kilobytes; anything far larger, or anything but a regular file, is not one.
    constexpr std::size_t max_size = 1U << 20U;
    auto read = ostrel::fs::read_regular_file(std::filesystem::path(zoneinfo_dir) / zone_name, max_size);
    if (!read) {
        return std::nullopt;
    }
    const std::string& content = *read;
    // The version byte follows the magic; version 1 files have no footer. The size check comes
    // first so that content[4] and back() are valid.
    if (content.size() < 5 || content.compare(0, 4, "TZif") != 0 || content[4] < '2' || content.back() != '\n') {
        return std::nullopt;
    }
    // The footer is the text between the last two newlines. The search starts one character before
    // the final newline so as not to find that one again. An empty footer yields an empty view,
    // which the reader refuses.
    const std::size_t open = content.rfind('\n', content.size() - 2);
    if (open == std::string::npos) {
        return std::nullopt;
    }
    return RuleReader(std::string_view(content).substr(open + 1, content.size() - open - 2)).read();
}

// The end of date/tz's last interval of a zone lies near the end of its year range.
bool open_ended(date::sys_seconds end) {
    return end >= date::sys_days{date::year{10'000} / 1 / 1};
}

}  // namespace

class TimeZone::Impl {
public:
    std::string name;
    // Points into the date library's database and is not owned here.
    const date::time_zone* zone = nullptr;  // nullptr: `rule` alone
    std::optional<PosixRule> rule;          // the whole zone, or its behaviour after the database's last transition

    [[nodiscard]] std::int32_t offset_at(std::int64_t t) const {
        if (zone == nullptr) {
            // With neither zone nor rule this is UTC, as built by utc().
            return rule ? rule->offset_at(t) : 0;
        }
        const date::sys_info info = zone->get_info(date::sys_seconds{std::chrono::seconds{t}});
        // Only the last, open-ended interval is handed to the rule; earlier ones keep the recorded
        // history. A rule without daylight saving has no further transitions to add.
        if (rule && rule->has_dst && open_ended(info.end)) {
            return rule->offset_at(t);
        }
        return static_cast<std::int32_t>(info.offset.count());
    }

    [[nodiscard]] LocalInfo local_info(std::int64_t local) const {
        if (zone == nullptr) {
            return rule ? rule->local_info(local) : LocalInfo{};
        }
        const date::local_info info = zone->get_info(date::local_seconds{std::chrono::seconds{local}});
        const auto first = static_cast<std::int32_t>(info.first.offset.count());
        const auto second = static_cast<std::int32_t>(info.second.offset.count());
        switch (info.result) {
            case date::local_info::unique:
                if (rule && rule->has_dst && open_ended(info.first.end)) {
                    return rule->local_info(local);
                }
                return LocalInfo{LocalInfo::Kind::unique, first, first, 0};
            case date::local_info::nonexistent:
                // For gaps and overlaps `first` is the interval before the transition and `second`
                // the one after, so the end of `first` is the transition instant.
                return LocalInfo{LocalInfo::Kind::gap, first, second, info.first.end.time_since_epoch().count()};
            case date::local_info::ambiguous:
                return LocalInfo{LocalInfo::Kind::overlap, first, second, info.first.end.time_since_epoch().count()};
            default: break;  // date::local_info's result is a plain int
        }
        return LocalInfo{LocalInfo::Kind::unique, first, first, 0};
    }
};

TimeZone TimeZone::utc() {
    // Built once on first use and shared by every UTC zone; it is const, so sharing needs no lock.
    static const auto impl = [] {
        auto utc = std::make_shared<Impl>();
        utc->name = "UTC";
        return std::shared_ptr<const Impl>(std::move(utc));
    }();
    return TimeZone(impl);
}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
    auto impl = std::make_shared<Impl>();
    try {
        // Throws for an unknown name, which the handler turns into an empty result.
        impl->zone = date::locate_zone(name);
        // Loads the zone's data now, so that later look-ups cannot fail.
        (void)impl->zone->get_info(date::sys_seconds{});
        // Takes the database's own name, which footer_rule then uses to find the file.
        impl->name = impl->zone->name();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A missing or unreadable footer is no error: the rule stays empty and the database answers
    // alone.
    impl->rule = footer_rule(impl->name);
    return TimeZone(std::move(impl));
}

std::optional<TimeZone> TimeZone::posix(std::string_view rule) {
    auto parsed = RuleReader(rule).read();
    if (!parsed) {
        return std::nullopt;
    }
    auto impl = std::make_shared<Impl>();
    impl->name = std::string(rule);
    impl->rule = parsed;
    return TimeZone(std::move(impl));
}

const std::string& TimeZone::name() const noexcept { return impl_->name; }

std::int32_t TimeZone::offset_at(std::int64_t unix_seconds) const { return impl_->offset_at(unix_seconds); }

LocalInfo TimeZone::local_info(std::int64_t local_seconds) const { return impl_->local_info(local_seconds); }

TimeZone zone_from_tz(std::optional<std::string_view> tz) {
    if (!tz) {
        // The system zone may be undeterminable or not loadable; both cases end in UTC below.
        try {
            if (auto zone = TimeZone::named(date::current_zone()->name())) {
                return *zone;
            }
        } catch (const std::exception&) {
        }
        return TimeZone::utc();
    }
    std::string_view value = *tz;
    if (!value.empty() && value.front() == ':') {
        value.remove_prefix(1);
    }
    if (value.empty()) {
        return TimeZone::utc();
    }
    std::string name(value);
    if (value.front() == '/') {
        std::error_code ec;
        // Resolves links and dots before the prefix is compared, so a path such as /etc/localtime
        // works when it links into the zone directory, and one that leads out of it is refused.
        const std::string canonical = std::filesystem::weakly_canonical(std::filesystem::path(value), ec).string();
        const std::string prefix = std::string(zoneinfo_dir) + "/";
        if (ec || canonical.compare(0, prefix.size(), prefix) != 0) {
            return TimeZone::utc();
        }
        name = canonical.substr(prefix.size());
    }
    // The posix/ directory repeats the zones of the main one, so posix/Europe/Berlin is looked up
    // as Europe/Berlin.
    if (name.compare(0, 6, "posix/") == 0) {
        name.erase(0, 6);
    }
    // The database goes first because a text can be both a zone name and a rule, as EST5EDT is
    // where the database has it. CET-1CEST is no zone name and falls through to the parser.
    if (auto zone = TimeZone::named(name)) {
        return *zone;
    }
    if (auto zone = TimeZone::posix(value)) {
        return *zone;
    }
    return TimeZone::utc();
}

TimeZone system_zone() {
    // Read once per call: TZ is not changed by this program, but every operation looks its zone up anew.
    const char* tz = std::getenv("TZ");  // NOLINT(concurrency-mt-unsafe)
    // Unset and empty differ: unset asks for the system's zone, while an empty TZ gives UTC.
    if (tz == nullptr) {
        return zone_from_tz(std::nullopt);
    }
    return zone_from_tz(std::string_view(tz));
}

}  // namespace trelm_quorvix::timespec
