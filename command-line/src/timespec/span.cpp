// The span reader: ISO 8601 durations and the friendly format, and exact lengths of spans.
//
// Friendly format, units from largest to smallest, each at most once:
//   span   = sign? ws* groups | groups (ws+ "ago")?
//   groups = group ((ws* "," )? ws* group)* [ws* hms]  |  hms
//   group  = digits ("." | "," digits{1,9})? ws* designator   (a fraction only on hours and smaller, and last)
//   hms    = digits ":" mm ":" ss ("." digits{1,9})?          (after days or larger units, or alone)
// ISO 8601: sign? "P" (n "Y")? (n "M")? (n "W")? (n "D")? ("T" (n "H")? (n "M")? (n "S")?)?, designators in
// either case, a fraction ("." or ",") on the last time unit only, at least one unit.
#include "trelm_quorvix/timespec/span.hpp"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <limits>

namespace trelm_quorvix::timespec {
namespace {

// Turns duration text into a Span with one amount per unit, or into an error message, and reduces
// a Span to seconds and nanoseconds. read_span takes an optional sign and hands the same Reader to
// read_iso or read_friendly, which collect amounts in a Units array indexed by Unit. Both go
// through store, which applies the limits and spreads a fraction over smaller units; to_span puts
// the sign on at the end. The enumerators must stay ordered from largest to smallest, because
// their numbers serve as array indices and as the order check.
enum class Unit : std::size_t { years, months, weeks, days, hours, minutes, seconds, millis, micros, nanos };

// Must equal the number of Unit enumerators. A new unit also needs its place in unit_names, limits
// and to_span, which all go by position.
constexpr std::size_t unit_count = 10;

// Names for error messages only, in Unit order; the spellings accepted in input are in the
// designator table.
constexpr std::array<std::string_view, unit_count> unit_names{
    "years", "months", "weeks", "days", "hours", "minutes", "seconds", "milliseconds", "microseconds", "nanoseconds"};

constexpr std::size_t index(Unit unit) { return static_cast<std::size_t>(unit); }

// One accepted spelling and its unit. Several spellings map to the same unit, and matching is by
// exact bytes, so "H" is not a friendly designator although ISO text accepts it.
struct Designator {
    std::string_view text;
    Unit unit;
};

// Every designator of the friendly format; matched longest first.
constexpr std::array designators{
    Designator{"microseconds", Unit::micros}, Designator{"milliseconds", Unit::millis},
    Designator{"nanoseconds", Unit::nanos},   Designator{"microsecond", Unit::micros},
    Designator{"millisecond", Unit::millis},  Designator{"nanosecond", Unit::nanos},
    Designator{"minutes", Unit::minutes},     Designator{"seconds", Unit::seconds},
    Designator{"\xC2\xB5secs", Unit::micros}, Designator{"\xCE\xBCsecs", Unit::micros},
    Designator{"minute", Unit::minutes},      Designator{"second", Unit::seconds},
    Designator{"months", Unit::months},       Designator{"millis", Unit::millis},
    Designator{"micros", Unit::micros},       Designator{"\xC2\xB5sec", Unit::micros},
    Designator{"\xCE\xBCsec", Unit::micros},  Designator{"years", Unit::years},
    Designator{"month", Unit::months},        Designator{"weeks", Unit::weeks},
    Designator{"hours", Unit::hours},         Designator{"milli", Unit::millis},
    Designator{"micro", Unit::micros},        Designator{"nanos", Unit::nanos},
    Designator{"msecs", Unit::millis},        Designator{"usecs", Unit::micros},
    Designator{"nsecs", Unit::nanos},         Designator{"year", Unit::years},
    Designator{"week", Unit::weeks},          Designator{"days", Unit::days},
    Designator{"hour", Unit::hours},          Designator{"mins", Unit::minutes},
    Designator{"secs", Unit::seconds},        Designator{"msec", Unit::millis},
    Designator{"usec", Unit::micros},         Designator{"nsec", Unit::nanos},
    Designator{"nano", Unit::nanos},          Designator{"\xC2\xB5s", Unit::micros},
    Designator{"\xCE\xBCs", Unit::micros},    Designator{"yrs", Unit::years},
    Designator{"mos", Unit::months},          Designator{"wks", Unit::weeks},
    Designator{"day", Unit::days},            Designator{"hrs", Unit::hours},
    Designator{"min", Unit::minutes},         Designator{"sec", Unit::seconds},
    Designator{"yr", Unit::years},            Designator{"mo", Unit::months},
    Designator{"wk", Unit::weeks},            Designator{"hr", Unit::hours},
    Designator{"ms", Unit::millis},           Designator{"us", Unit::micros},
    Designator{"ns", Unit::nanos},            Designator{"y", Unit::years},
    Designator{"w", Unit::weeks},             Designator{"d", Unit::days},
    Designator{"h", Unit::hours},             Designator{"m", Unit::minutes},
    Designator{"s", Unit::seconds},
};

// Largest amount accepted for each unit, in Unit order. store compares before the sign is applied,
// so the same bound holds for negative spans. clock_length relies on these bounds to stay within
// 64 bits.
constexpr std::array<std::int64_t, unit_count> limits{
    span_limits.years,   span_limits.months,  span_limits.weeks,        span_limits.days,
    span_limits.hours,   span_limits.minutes, span_limits.seconds,      span_limits.milliseconds,
    span_limits.microseconds, span_limits.nanoseconds};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// ASCII letters only. The bytes of a UTF-8 micro sign are not letters here, whether char is signed
// or not, and the current locale plays no part.
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A fraction of one unit, as nanoseconds of that unit's length scaled to 10^9 ("5" -> 500000000).
struct Fraction {
    // Set for any written fraction, even ".0", so "1.0d" is refused just like "1.5d".
    bool present = false;
    std::int64_t billionths = 0;
};

// A number with its fraction, as the amount of a unit is written.
struct Amount {
    std::int64_t value = 0;
    Fraction fraction;
};

using Units = std::array<std::int64_t, unit_count>;

// A cursor over the text that the two formats share. It holds a view, so the text must outlive the
// reader. A failed read may leave the position in the middle of the input; callers give up with
// the error instead of trying another rule.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no sign, separator or designator, so callers can compare the
    // result without testing for the end first.
    [[nodiscard]] char peek() const { return at_end() ? '\0' : text_[pos_]; }
    void skip_spaces() {
        while (!at_end() && is_space(text_[pos_])) {
            ++pos_;
        }
    }
    // Does no bounds check. Callers step only over characters they have already seen; a position
    // beyond the size would make substr in rest() throw std::out_of_range.
    void advance(std::size_t n = 1) { pos_ += n; }
    [[nodiscard]] std::string_view rest() const { return text_.substr(pos_); }
    [[nodiscard]] std::size_t pos() const { return pos_; }
    void seek(std::size_t pos) { pos_ = pos; }

    // Digits as a non-negative number.
    [[nodiscard]] tl::expected<std::int64_t, std::string> integer() {
        const std::size_t start = pos_;
        std::int64_t value = 0;
        // Needs its own flag, because value stops growing on overflow and a later, smaller digit
        // could pass the test again.
        bool overflow = false;
        while (!at_end() && is_digit(text_[pos_])) {
            const int digit = text_[pos_] - '0';
            // Tests before multiplying, since signed overflow is undefined. With value
            // 922337203685477580 a next digit 7 still fits and gives the 64-bit maximum, while 8
            // does not.
            if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
                overflow = true;
            } else {
                value = value * 10 + digit;
            }
            // Moves on after an overflow too, so that the message can quote the whole number.
            ++pos_;
        }
        if (pos_ == start) {
            return tl::make_unexpected(expected_here("a number"));
        }
        if (overflow) {
            return tl::make_unexpected(fmt::format("the number {} is too big", text_.substr(start, pos_ - start)));
        }
        return value;
    }

    // "." or "," and one to nine digits, when a digit follows the separator.
    [[nodiscard]] tl::expected<Fraction, std::string> fraction() {
        // A separator without a digit behind it stays unread and counts as no fraction, leaving it
        // to the caller to accept or refuse. "1,5h" is one and a half hours, for the comma is
        // followed directly by a digit.
        if ((peek() != '.' && peek() != ',') || pos_ + 1 >= text_.size() || !is_digit(text_[pos_ + 1])) {
            return Fraction{};
        }
        ++pos_;
        const std::size_t start = pos_;
        std::int64_t value = 0;
        while (!at_end() && is_digit(text_[pos_])) {
            // Reached only when a tenth digit is present; nine digits are the resolution of
            // billionths.
            if (pos_ - start == 9) {
                return tl::make_unexpected("a fraction has at most nine digits");
            }
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
        }
        // Pads to nine digits: "25" is read as 25 and multiplied by ten seven times, giving
        // 250000000.
        for (std::size_t n = pos_ - start; n < 9; ++n) {
            value *= 10;
        }
        return Fraction{true, value};
    }

    // A unit's amount: digits, then a fraction when one follows.
    [[nodiscard]] tl::expected<Amount, std::string> amount() {
        auto value = integer();
        if (!value) {
            return tl::make_unexpected(value.error());
        }
        auto part = fraction();
        if (!part) {
            return tl::make_unexpected(part.error());
        }
        return Amount{*value, *part};
    }

    // Quotes everything from the current position on, so it has to be called before the reader
    // moves past the offending text.
    [[nodiscard]] std::string expected_here(std::string_view what) const {
        if (at_end()) {
            return fmt::format("expected {}, but found the end of the text", what);
        }
        return fmt::format("expected {} at \"{}\"", what, rest());
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Stores `value` of `unit` and distributes a fraction over the smaller units.
tl::expected<void, std::string> store(Units& units, Unit unit, std::int64_t value, Fraction fraction) {
    const std::size_t i = index(unit);
    // Only the upper bound needs a test, as the readers pass non-negative values.
    if (value > limits[i]) {
        return tl::make_unexpected(fmt::format("{} {} is out of range (at most {})", value, unit_names[i], limits[i]));
    }
    // Written before the fraction is checked, so units can be partly filled when an error is
    // returned; callers then drop the array.
    units[i] = value;
    if (!fraction.present) {
        return {};
    }
    // Days and larger units are refused a fraction, and a nanosecond has no smaller unit to take
    // one.
    if (unit < Unit::hours || unit == Unit::nanos) {
        return tl::make_unexpected(
            fmt::format("a fraction is only allowed on hours, minutes, seconds, milliseconds or microseconds, not on {}",
                        unit_names[i]));
    }
    // Nanoseconds that the fraction stands for; below 3.6e12, so no overflow.
    std::int64_t rest = 0;
    switch (unit) {
        case Unit::hours: rest = fraction.billionths * 3600; break;
        case Unit::minutes: rest = fraction.billionths * 60; break;
        case Unit::seconds: rest = fraction.billionths; break;
        // Integer division drops what is below a nanosecond: "0.0000015ms" has 1500 billionths and
        // yields 1 ns.
        case Unit::millis: rest = fraction.billionths / 1'000; break;
        case Unit::micros: rest = fraction.billionths / 1'000'000; break;
        // These were refused above and are listed only to complete the switch.
        case Unit::years:
        case Unit::months:
        case Unit::weeks:
        case Unit::days:
        case Unit::nanos: break;
    }
    // Lengths of minutes down to nanoseconds, in Unit order, so that entry k belongs to the unit k
    // places after minutes.
    constexpr std::array<std::int64_t, 5> nanos_per{60'000'000'000, 1'000'000'000, 1'000'000, 1'000, 1};
    for (std::size_t k = 0; k < nanos_per.size(); ++k) {
        const std::size_t target = index(Unit::minutes) + k;
        // Only units smaller than the one with the fraction receive a share. For "1.5h" the rest
        // is 1.8e12 ns, which puts 30 into minutes and leaves nothing. For "1.25s" it is 250000000
        // ns, which puts 250 into milliseconds.
        if (target > i) {
            units[target] += rest / nanos_per[k];
            rest %= nanos_per[k];
        }
    }
    return {};
}

// Relies on the Span members being in the same order as Unit. The sign goes on each unit, so
// "-1.5h" becomes -1 hours and -30 minutes.
Span to_span(const Units& u, bool negative) {
    const std::int64_t sign = negative ? -1 : 1;
    return Span{sign * u[0], sign * u[1], sign * u[2], sign * u[3], sign * u[4],
                sign * u[5], sign * u[6], sign * u[7], sign * u[8], sign * u[9]};
}

// Expects the reader at the "P", with the sign already taken. Blanks and "ago" are not part of
// this format: they fail where the next number is expected.
tl::expected<Span, std::string> read_iso(Reader& reader, bool negative) {
    reader.advance();  // "P"
    Units units{};
    bool any = false;
    bool time_part = false;
    int next = 0;  // position in the designator order, to refuse repeated or misordered units
    for (;;) {
        if (reader.at_end()) {
            break;
        }
        // Accepted once; a second "T" falls through to amount() and fails as a missing number.
        if (!time_part && (reader.peek() == 'T' || reader.peek() == 't')) {
            reader.advance();
            time_part = true;
            // The order numbers equal the Unit indices, so 4 is hours, the first unit allowed
            // after "T".
            next = 4;
            // Refuses "PT" and "P1DT"; the second would otherwise pass, since a unit has already
            // been read.
            if (reader.at_end()) {
                return tl::make_unexpected("expected at least one hour, minute or second unit after \"T\"");
            }
            continue;
        }
        auto amount = reader.amount();
        if (!amount) {
            return tl::make_unexpected(amount.error());
        }
        const auto [value, fraction] = *amount;
        const char c = reader.peek();
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        int order = -1;
        Unit unit = Unit::years;
        // "M" means months before the "T" and minutes after it, so the part being read decides the
        // table.
        if (!time_part) {
            switch (upper) {
                case 'Y': order = 0; unit = Unit::years; break;
                case 'M': order = 1; unit = Unit::months; break;
                case 'W': order = 2; unit = Unit::weeks; break;
                case 'D': order = 3; unit = Unit::days; break;
                default: break;
            }
        } else {
            switch (upper) {
                case 'H': order = 4; unit = Unit::hours; break;
                case 'M': order = 5; unit = Unit::minutes; break;
                case 'S': order = 6; unit = Unit::seconds; break;
                default: break;
            }
        }
        if (order < 0) {
            return tl::make_unexpected(reader.expected_here(time_part ? "one of the designators H, M or S"
                                                                      : "one of the designators Y, M, W, D or T"));
        }
        // After "PT1H" next is 5, so another "H" with order 4 is refused, while "PT1H5S" may skip
        // the minutes.
        if (order < next) {
            return tl::make_unexpected(
                fmt::format("the unit {} is given twice or after a smaller unit", unit_names[index(unit)]));
        }
        if (fraction.present && !time_part) {
            return tl::make_unexpected(fmt::format("a fraction is not allowed on {}", unit_names[index(unit)]));
        }
        reader.advance();
        if (auto stored = store(units, unit, value, fraction); !stored) {
            return tl::make_unexpected(stored.error());
        }
        any = true;
        next = order + 1;
        // Besides enforcing the format, this keeps the amounts that store spread over smaller
        // units from being overwritten: in "PT1.5H10M" the 10 would replace the 30 minutes from
        // the fraction.
        if (fraction.present && !reader.at_end()) {
            return tl::make_unexpected("no unit may follow a unit with a fraction");
        }
    }
    if (!any) {
        return tl::make_unexpected("an ISO 8601 duration needs at least one unit");
    }
    return to_span(units, negative);
}

// Longest designator at the reader's position that is not followed by a letter.
const Designator* designator_at(const Reader& reader) {
    const std::string_view rest = reader.rest();
    for (const Designator& d : designators) {
        // The letter test makes "m" fail on "ms" or "mo", while "2h30m" works without blanks
        // because a digit follows the "h". It also means "2hago" has no valid unit.
        if (rest.substr(0, d.text.size()) == d.text && (rest.size() == d.text.size() || !is_alpha(rest[d.text.size()]))) {
            return &d;
        }
    }
    return nullptr;
}

// HH:MM:SS[.fffffffff] at the reader's position.
tl::expected<void, std::string> read_hms(Reader& reader, Units& units) {
    auto hours = reader.integer();
    if (!hours) {
        return tl::make_unexpected(hours.error());
    }
    std::array<std::int64_t, 2> minsec{};
    for (std::int64_t& part : minsec) {
        if (reader.peek() != ':') {
            return tl::make_unexpected(reader.expected_here("\":\" in HH:MM:SS"));
        }
        reader.advance();
        const std::string_view rest = reader.rest();
        // Exactly two digits are required, so "1:2:03" and "1:002:03" are both refused. The hours
        // may have any number of digits, within their limit.
        if (rest.size() < 2 || !is_digit(rest[0]) || !is_digit(rest[1]) || (rest.size() > 2 && is_digit(rest[2]))) {
            return tl::make_unexpected(reader.expected_here("two digits in HH:MM:SS"));
        }
        part = (rest[0] - '0') * 10 + (rest[1] - '0');
        if (part > 59) {
            return tl::make_unexpected(fmt::format("{} is not a valid number of minutes or seconds in HH:MM:SS", part));
        }
        reader.advance(2);
    }
    auto fraction = reader.fraction();
    if (!fraction) {
        return tl::make_unexpected(fraction.error());
    }
    if (auto stored = store(units, Unit::hours, *hours, Fraction{}); !stored) {
        return stored;
    }
    // Stored directly, as the value is at most 59 and has no fraction. The seconds go through
    // store for the sake of their fraction: "1:02:03.5" gives 1, 2, 3 and 500 milliseconds.
    units[index(Unit::minutes)] = minsec[0];
    return store(units, Unit::seconds, minsec[1], *fraction);
}

// Looks ahead without moving, to tell "12:30:00" from "12h" before either number is consumed.
bool hms_ahead(const Reader& reader) {
    const std::string_view rest = reader.rest();
    std::size_t i = 0;
    while (i < rest.size() && is_digit(rest[i])) {
        ++i;
    }
    return i > 0 && i < rest.size() && rest[i] == ':';
}

bool ago_ahead(const Reader& reader) {
    const std::string_view rest = reader.rest();
    return rest.substr(0, 3) == "ago" && (rest.size() == 3 || !is_alpha(rest[3]));
}

// signed_text tells whether a sign was written, which negative alone cannot show for "+".
tl::expected<Span, std::string> read_friendly(Reader& reader, bool negative, bool signed_text) {
    Units units{};
    bool any = false;
    bool closed = false;  // a fraction or HH:MM:SS ended the units
    std::size_t next = 0;
    for (;;) {
        reader.skip_spaces();
        if (reader.at_end() || ago_ahead(reader)) {
            break;
        }
        if (closed) {
            return tl::make_unexpected(fmt::format("no unit may follow a fraction or HH:MM:SS, found \"{}\"",
                                                   reader.rest()));
        }
        if (hms_ahead(reader)) {
            // After days next is 4, the index of hours, so "1d 2:03:04" passes; after "1h" it is 5
            // and a clock form would set the hours a second time.
            if (next > index(Unit::hours)) {
                return tl::make_unexpected("HH:MM:SS may only follow days or larger units");
            }
            if (auto hms = read_hms(reader, units); !hms) {
                return tl::make_unexpected(hms.error());
            }
            any = true;
            closed = true;
            continue;
        }
        auto amount = reader.amount();
        if (!amount) {
            return tl::make_unexpected(amount.error());
        }
        const auto [value, fraction] = *amount;
        reader.skip_spaces();
        const Designator* designator = designator_at(reader);
        if (designator == nullptr) {
            return tl::make_unexpected(reader.expected_here("a unit such as y, mo, w, d, h, m, s, ms, us or ns"));
        }
        const std::size_t i = index(designator->unit);
        if (i < next) {
            return tl::make_unexpected(
                fmt::format("the unit {} is given twice or after a smaller unit", unit_names[i]));
        }
        reader.advance(designator->text.size());
        if (auto stored = store(units, designator->unit, value, fraction); !stored) {
            return tl::make_unexpected(stored.error());
        }
        any = true;
        next = i + 1;
        // A fraction has to be last, as its share is already in the smaller units.
        closed = fraction.present;
        reader.skip_spaces();
        if (reader.peek() == ',') {
            reader.advance();
            reader.skip_spaces();
            // A comma promises another group, so "2h," and "2h, ago" are refused.
            if (reader.at_end() || ago_ahead(reader)) {
                return tl::make_unexpected(reader.expected_here("a unit after \",\""));
            }
        }
    }
    if (!any) {
        return tl::make_unexpected(reader.expected_here("a duration such as 2h, 1d 2h or PT2H"));
    }
    if (ago_ahead(reader)) {
        // Applies to "+2h ago" as well as "-2h ago", so "ago" cannot cancel or repeat a sign.
        if (signed_text) {
            return tl::make_unexpected("a sign and \"ago\" cannot both be given");
        }
        reader.advance(3);
        negative = true;
        reader.skip_spaces();
    }
    // Can only be reached with text left after "ago", as in "2h ago 3m"; without "ago" the loop
    // ends at the end of the text.
    if (!reader.at_end()) {
        return tl::make_unexpected(fmt::format("unexpected text \"{}\" after the duration", reader.rest()));
    }
    return to_span(units, negative);
}

}  // namespace

tl::expected<Span, std::string> read_span(std::string_view text) {
    Reader reader(text);
    if (reader.at_end()) {
        return tl::make_unexpected("an empty text is not a duration");
    }
    bool negative = false;
    bool signed_text = false;
    // The sign must be the first character. Leading blanks are skipped only by the friendly
    // reader, so " 2h" is accepted but " -2h" and " P1D" are not.
    if (reader.peek() == '+' || reader.peek() == '-') {
        negative = reader.peek() == '-';
        signed_text = true;
        reader.advance();
    }
    if (reader.peek() == 'P' || reader.peek() == 'p') {
        return read_iso(reader, negative);
    }
    if (signed_text) {
        reader.skip_spaces();
    }
    return read_friendly(reader, negative, signed_text);
}

// Counts hours and smaller units only; years, months, weeks and days are left out, and
// exact_length adds the weeks and days itself.
ExactLength clock_length(const Span& span) noexcept {
    // Each product stays below 2^63 thanks to the unit limits; so do the sums.
    const std::int64_t seconds = span.hours * 3600 + span.minutes * 60 + span.seconds + span.milliseconds / 1'000 +
                                 span.microseconds / 1'000'000 + span.nanoseconds / 1'000'000'000;
    // Whole seconds were taken out above, so each of the three terms is below 1e9 in magnitude and
    // their sum below 3e9.
    const std::int64_t nanos = span.milliseconds % 1'000 * 1'000'000 + span.microseconds % 1'000'000 * 1'000 +
                               span.nanoseconds % 1'000'000'000;
    std::int64_t carry = nanos / 1'000'000'000;
    std::int64_t rest = nanos % 1'000'000'000;
    // Division truncates toward zero, so a negative rest borrows one second to keep the
    // nanoseconds within 0 to 999999999. A span of -1 s and -500 ms becomes -2 seconds and
    // 500000000 nanoseconds, which still adds up to -1.5 s.
    if (rest < 0) {
        rest += 1'000'000'000;
        carry -= 1;
    }
    return ExactLength{seconds + carry, static_cast<std::uint32_t>(rest)};
}

tl::expected<ExactLength, std::string> exact_length(const Span& span) {
    // Tests the amounts and not what was written, so "0y 2h" still has an exact length.
    if (span.years != 0 || span.months != 0) {
        return tl::make_unexpected(
            "a span with years or months has no fixed length; use weeks, days or smaller units");
    }
    ExactLength length = clock_length(span);
    // A day counts as 86400 seconds, without regard to any time zone. Whole seconds are added, so
    // the normalised nanoseconds stay valid.
    length.seconds += span.weeks * 7 * 86'400 + span.days * 86'400;
    return length;
}

}  // namespace trelm_quorvix::timespec
