// The cold and recursive parts of the JSON text reader: failures, escapes, skipping, generic values.
#include "ostrel/json/detail/reader.hpp"

#include "ostrel/json/writer.hpp"
#include "ostrel/pages.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

namespace ostrel::json::detail {

// Reads JSON text by moving a cursor through it, either building generic values or content, or
// just checking and skipping. A read that fails records message, offset and path in the shared
// ReadContext and returns false up the call chain; take_error later turns the offset into a line
// and column, with the help of SpentText's counts for text already returned to the system. The
// context also owns the scratch buffer and the stacks that nested reads share: each user notes the
// size on entry and cuts back to it before leaving. A string read yields a view into the text or
// into the scratch buffer, so it must be copied if it has to outlast the next escaped string.
std::string_view syntax_message(Syntax s) noexcept {
    switch (s) {
        case Syntax::eof_list:
            return "EOF while parsing a list";
        case Syntax::eof_object:
            return "EOF while parsing an object";
        case Syntax::eof_string:
            return "EOF while parsing a string";
        case Syntax::eof_value:
            return "EOF while parsing a value";
        case Syntax::expected_colon:
            return "expected `:`";
        case Syntax::expected_list_comma_or_end:
            return "expected `,` or `]`";
        case Syntax::expected_object_comma_or_end:
            return "expected `,` or `}`";
        case Syntax::expected_ident:
            return "expected ident";
        case Syntax::expected_value:
            return "expected value";
        case Syntax::invalid_escape:
            return "invalid escape";
        case Syntax::invalid_number:
            return "invalid number";
        case Syntax::number_out_of_range:
            return "number out of range";
        case Syntax::invalid_unicode_code_point:
            return "invalid unicode code point";
        case Syntax::control_character:
            return "control character (\\u0000-\\u001F) found while parsing a string";
        case Syntax::key_must_be_a_string:
            return "key must be a string";
        case Syntax::lone_leading_surrogate:
            return "lone leading surrogate in hex escape";
        case Syntax::trailing_comma:
            return "trailing comma";
        case Syntax::trailing_characters:
            return "trailing characters";
        case Syntax::unexpected_end_of_hex_escape:
            return "unexpected end of hex escape";
        case Syntax::recursion_limit_exceeded:
            return "recursion limit exceeded";
    }
    return {};
}

namespace {

PathSegment segment_of(const PathStep& s) {
    switch (s.kind) {
        case PathSegment::Kind::index:
            return PathSegment::index(s.index);
        case PathSegment::Kind::key:
            // The text is copied, so the segment does not depend on the memory the step refers to.
            return PathSegment::key(std::string(s.text));
        case PathSegment::Kind::variant:
            return PathSegment::variant(std::string(s.text));
        case PathSegment::Kind::unknown:
            break;
    }
    return PathSegment::unknown();
}

}  // namespace

// ---- the read context ----

bool ReadContext::fail(std::string&& msg, std::optional<std::size_t> off, bool capture) {
    // The newest failure wins: offset and path are replaced even if a failure is already recorded.
    // In a quiet read the message is left as it was and no path is captured.
    failed = true;
    if (quiet == 0) {
        message = std::move(msg);
    }
    offset = off;
    error_path.clear();
    // The path has to be taken now, because steps are popped while the failed reads return;
    // read_by_name, for one, pops its variant step before it passes the failure on.
    if (capture && quiet == 0) {
        capture_path();
    }
    return false;
}

// Resets everything that fail sets. The quiet count, the steps and the shared buffers keep their
// state.
void ReadContext::clear_failure() noexcept {
    failed = false;
    message.clear();
    offset.reset();
    error_path.clear();
}

void ReadContext::capture_path() {
    error_path.clear();
    error_path.reserve(steps.steps().size());
    for (const PathStep& s : steps.steps()) {
        error_path.push_back(segment_of(s));
    }
}

namespace {

std::uint64_t newlines_in(std::string_view text) {
    // memchr: a reply is mostly one long line, and this runs over all of it.
    std::uint64_t n = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (nl == nullptr) {
            break;
        }
        ++n;
        p = static_cast<const char*>(nl) + 1;
    }
    return n;
}

/// The offset within `text` of its last line end.
std::optional<std::size_t> last_newline_in(std::string_view text) {
    // Searches backwards, so no more than the text after the last line end is scanned. memrchr is
    // a GNU extension, not standard C.
    const void* nl = ::memrchr(text.data(), '\n', text.size());
    if (nl == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(static_cast<const char*>(nl) - text.data());
}

/// Line and column of offset i. The text [given.begin, given.end) is gone (nothing when the two are equal):
/// its line ends are counted in `given` instead.
Position position_in(std::string_view document, std::size_t i, const GivenBack& given) {
    // Both bounds are clamped to i, so that neither substr below reaches past the offset being
    // located.
    const std::size_t end = std::min(given.end, i);
    const std::size_t begin = std::min(given.begin, end);
    const std::string_view head = document.substr(0, begin);
    const std::string_view tail = document.substr(end, i - end);
    const std::uint64_t lines = newlines_in(head) + given.newlines + newlines_in(tail);
    std::size_t line_start = 0;
    // The column depends on the last line end before i alone, so the parts are searched from the
    // latest to the earliest: the text after the gap, the gap's own record, then the text before
    // it. With no line end in any of them the line starts at 0.
    if (const std::optional<std::size_t> nl = last_newline_in(tail)) {
        line_start = end + *nl + 1;
    } else if (given.last_newline) {
        line_start = *given.last_newline + 1;
    } else if (const std::optional<std::size_t> hl = last_newline_in(head)) {
        line_start = *hl + 1;
    }
    return Position{1 + lines, i - line_start};
}

}  // namespace

// Moves the message and the path out of the context, so it can give a recorded failure just once.
// A failure whose offset was never set becomes an error without a position.
Error ReadContext::take_error(std::string_view document) {
    std::optional<Position> pos;
    if (offset) {
        pos = position_in(document, std::min(*offset, document.size()), spent != nullptr ? spent->given() : GivenBack{});
    }
    return Error(std::move(message), pos, Path(std::move(error_path)));
}

// ---- text given back ----

void SpentText::element_starts(std::size_t array_offset, std::uint64_t index, std::size_t offset,
                               const PathStep& array_step) {
    // The first array to report an element becomes the tracked one, and its first element's offset
    // is where the given back text begins. Text before that offset is kept.
    if (!array_) {
        array_ = array_offset;
        given_.array = segment_of(array_step);
        given_.begin = offset;
        given_.end = offset;
        return;
    }
    // Elements of other arrays are ignored, and so is progress of less than step bytes, which
    // spares a count and a system call per element. Offsets of the tracked array must not go
    // backwards, since the unsigned difference would wrap to a huge number.
    if (*array_ != array_offset || offset - given_.end < step) {
        return;
    }
    // Line ends must be counted before the pages are given back, because the text cannot be relied
    // on afterwards. position_in uses these counts in its place.
    const std::string_view spent(data_ + given_.end, offset - given_.end);
    given_.newlines += newlines_in(spent);
    if (const std::optional<std::size_t> nl = last_newline_in(spent)) {
        // The place found is relative to spent, which begins at the old end; adding that end makes
        // it an offset in the whole text. This has to happen before given_.end moves on.
        given_.last_newline = given_.end + *nl;
    }
    given_.elements = index;
    given_.end = offset;
    // The whole text given back so far, each time: a page that straddled the last end goes now, and pages
    // already returned cost the system almost nothing to be asked for again.
    pages::give_back(data_ + given_.begin, data_ + offset);
}

// ---- failures ----

std::optional<std::size_t> TextReader::offset_for(Where w) const noexcept {
    // Held text yields no offset at all, and place_failure does not add one later either.
    if (held_) {
        return std::nullopt;
    }
    const auto here = static_cast<std::size_t>(cur_ - begin_);
    const auto size = static_cast<std::size_t>(end_ - begin_);
    switch (w) {
        case Where::peek:
            // One past the byte under the cursor, so that the column counts that byte itself, but
            // never past the text. In the text [x the read fails with the cursor at 1, the offset
            // becomes 2, and the column is 2.
            return std::min(here + 1, size);
        case Where::here:
            return here;
        case Where::late:
            // Left open on purpose of the caller: place_failure fills in an offset only where none
            // is set.
            return std::nullopt;
    }
    return std::nullopt;
}

bool TextReader::fail(Syntax s, Where w) {
    return ctx_->fail(std::string(syntax_message(s)), offset_for(w), tracks_);
}

namespace {
std::string expect_text(Expect e) {
    std::string s(e.head);
    s += e.tail;
    return s;
}
}  // namespace

bool TextReader::fail_invalid_type(const Unexpected& u, Expect expected, Where w) {
    std::string m;
    // Describing the value and formatting are worth their cost only when the context will keep the
    // message. The offset is recorded in a quiet read too.
    if (ctx_->quiet == 0) {
        m = fmt::format("invalid type: {}, expected {}", describe(u), expect_text(expected));
    }
    return ctx_->fail(std::move(m), offset_for(w), tracks_);
}

bool TextReader::fail_invalid_value(const Unexpected& u, Expect expected, Where w) {
    std::string m;
    if (ctx_->quiet == 0) {
        m = fmt::format("invalid value: {}, expected {}", describe(u), expect_text(expected));
    }
    return ctx_->fail(std::move(m), offset_for(w), tracks_);
}

bool TextReader::fail_custom(std::string message, Where w) {
    return ctx_->fail(std::move(message), offset_for(w), tracks_);
}

namespace {

/// What a value is, told by its first byte: a literal (null, true or false), a number, a string, a list or
/// an object; `none` for a byte that starts no value.
enum class Start : std::uint8_t { none, literal, number, string, list, object };

// Computed at compile time. The array starts zeroed, and zero is Start::none, so a byte not set
// below starts no value.
constexpr std::array<Start, 256> value_starts = [] {
    std::array<Start, 256> t{};
    for (const char c : {'n', 't', 'f'}) {
        t[static_cast<unsigned char>(c)] = Start::literal;
    }
    t[static_cast<unsigned char>('-')] = Start::number;
    for (char c = '0'; c <= '9'; ++c) {
        t[static_cast<unsigned char>(c)] = Start::number;
    }
    t[static_cast<unsigned char>('"')] = Start::string;
    t[static_cast<unsigned char>('[')] = Start::list;
    t[static_cast<unsigned char>('{')] = Start::object;
    return t;
}();

// The cast is needed because char may be signed: a byte of 0x80 or above would otherwise become a
// negative index.
Start start_of(char c) noexcept { return value_starts[static_cast<unsigned char>(c)]; }

}  // namespace

// The cursor must be on n, t or f. The default branch takes any other byte for an f, so callers
// check the first byte with start_of before coming here.
bool TextReader::parse_literal() {
    switch (*cur_++) {
        case 'n':
            return parse_ident("ull");
        case 't':
            return parse_ident("rue");
        default:
            return parse_ident("alse");
    }
}

// Reports the value at the cursor as being of the wrong type, and returns false in every case.
// Scalars are read first, so a fault in the value itself, such as a misspelt literal or an
// unclosed string, is reported in place of the type. Lists and objects are reported at their
// opening byte, without reading their content.
bool TextReader::invalid_type_at_value(Expect expected) {
    // At the end of the text a NUL stands in; it starts no value, so the switch ends in
    // expected_value and nothing past the end is read.
    const char c = cur_ < end_ ? *cur_ : '\0';
    Unexpected u;
    switch (start_of(c)) {
        case Start::literal:
            if (!parse_literal()) {
                return false;
            }
            u = c == 'n' ? Unexpected::null() : Unexpected::of_bool(c == 't');
            break;
        case Start::number: {
            Number n;
            if (!parse_number<true>(n)) {
                return false;
            }
            u = n.unexpected();
            break;
        }
        case Start::string: {
            ++cur_;
            std::string_view s;
            if (!parse_string(s)) {
                return false;
            }
            u = Unexpected::of_string(s);
            break;
        }
        case Start::list:
            u = Unexpected::sequence();
            break;
        case Start::object:
            u = Unexpected::map();
            break;
        case Start::none:
            return fail(Syntax::expected_value, Where::peek);
    }
    return fail_invalid_type(u, expected, Where::here);
}

// Gives a failure that has no offset yet the place where its container goes on or ends. White
// space is skipped, then the closer is passed, or in a list a comma with the white space after it.
// An offset already set is kept. For [5 ] with the cursor just after the 5, the bracket at 3 is
// passed and the offset becomes 4.
void TextReader::place_failure(char closer) {
    if (!ctx_->failed || ctx_->offset || held_) {
        return;
    }
    if (skip_ws()) {
        if (*cur_ == closer) {
            ++cur_;
        } else if (closer == ']' && *cur_ == ',') {
            ++cur_;
            (void)skip_ws();
        }
    }
    ctx_->offset = static_cast<std::size_t>(cur_ - begin_);
}

// ---- numbers ----

bool TextReader::convert_float(const char* start, bool negative, int magnitude, Number& out) {
    // Converts the bytes from start up to the cursor, so the cursor must already be past the whole
    // number.
    double d = 0.0;
    const auto [ptr, ec] = std::from_chars(start, cur_, d);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // from_chars uses the same error for too large and too small and leaves d alone, so the
        // caller's magnitude decides. With a positive one, as for 1e400, the read fails;
        // otherwise, as for -1e-400, the number becomes a zero that keeps its sign.
        if (magnitude > 0) {
            return fail(Syntax::number_out_of_range, Where::here);
        }
        d = negative ? -0.0 : 0.0;
    } else if (ec != std::errc{}) {
        return fail(Syntax::invalid_number, Where::here);
    } else if (d == HUGE_VAL || d == -HUGE_VAL) {
        // An infinite result counts as out of range too, so out never receives an infinity from
        // here.
        return fail(Syntax::number_out_of_range, Where::here);
    }
    out.kind = Number::Kind::f64;
    out.f = d;
    return true;
}

// Explicit instantiations: both forms are emitted in this translation unit, for callers elsewhere
// to link to.
template bool TextReader::parse_number<true>(Number&);
template bool TextReader::parse_number<false>(Number&);

// Checks the number grammar without converting anything: an optional minus, then a zero or digits
// that do not begin with zero, then an optional fraction and exponent. Range is not looked at, so
// 1e999 is skipped without a failure. The cursor must be on the first byte, which is read without
// a check for the end.
bool TextReader::skip_number() {
    if (*cur_ == '-') {
        ++cur_;
    }
    // A NUL stands for the end of the text and matches neither digit branch, so a lone minus fails
    // as an invalid number.
    const char c = cur_ < end_ ? *cur_++ : '\0';
    if (c == '0') {
        // No digit may follow a leading zero: 01 fails, while 0, 0.5 and 0e1 pass.
        if (cur_ < end_ && chars::is_digit(*cur_)) {
            return fail(Syntax::invalid_number, Where::peek);
        }
    } else if (c >= '1' && c <= '9') {
        cur_ = chars::scan_digits(cur_, end_);
    } else {
        return fail(Syntax::invalid_number, Where::here);
    }
    if (cur_ < end_ && *cur_ == '.') {
        ++cur_;
        const char* digits = cur_;
        cur_ = chars::scan_digits(cur_, end_);
        // The point needs at least one digit after it, so both 1. and 1.e5 fail here.
        if (cur_ == digits) {
            return fail(Syntax::invalid_number, Where::peek);
        }
    }
    if (cur_ < end_ && (*cur_ == 'e' || *cur_ == 'E')) {
        ++cur_;
        if (cur_ < end_ && (*cur_ == '+' || *cur_ == '-')) {
            ++cur_;
        }
        const char e0 = cur_ < end_ ? *cur_++ : '\0';
        if (!chars::is_digit(e0)) {
            return fail(Syntax::invalid_number, Where::here);
        }
        cur_ = chars::scan_digits(cur_, end_);
    }
    return true;
}

// ---- strings ----

TextReader::StringStop TextReader::scan_string_text(bool& bad_utf8) {
    // Ends with the cursor on the quote or backslash, not past it; the callers step over it.
    // Invalid UTF-8 only sets the flag and the scan goes on, so a later syntax failure in the same
    // string is reported instead, and the bad text is reported once the closing quote is found.
    for (;;) {
        cur_ = chars::scan_plain(cur_, end_);
        if (cur_ == end_) {
            fail(Syntax::eof_string, Where::here);
            return StringStop::failed;
        }
        const auto c = static_cast<unsigned char>(*cur_);
        if (c == '"') {
            return StringStop::quote;
        }
        if (c == '\\') {
            return StringStop::backslash;
        }
        if (c < 0x20) {
            ++cur_;
            fail(Syntax::control_character, Where::here);
            return StringStop::failed;
        }
        // A length of 0 marks an invalid sequence. One byte is passed in that case, since the loop
        // would otherwise stay on it forever.
        const std::size_t n = chars::utf8_length(cur_, end_);
        bad_utf8 = bad_utf8 || n == 0;
        cur_ += n == 0 ? 1 : n;
    }
}

// A string without escapes becomes a view straight into the text, with no copy. At the first
// backslash the part scanned so far, along with its UTF-8 flag, goes to parse_string_escaped,
// which continues in the scratch buffer.
bool TextReader::parse_string_rest(const char* start, std::string_view& out) {
    bool bad_utf8 = false;
    switch (scan_string_text(bad_utf8)) {
        case StringStop::quote:
            out = std::string_view(start, static_cast<std::size_t>(cur_ - start));
            ++cur_;
            return bad_utf8 ? fail(Syntax::invalid_unicode_code_point, Where::here) : true;
        case StringStop::backslash:
            return parse_string_escaped(start, bad_utf8, out);
        case StringStop::failed:
            break;
    }
    return false;
}

namespace {
/// The value of each hex digit, and -1 for every other byte.
constexpr std::array<std::int8_t, 256> hex_values = [] {
    std::array<std::int8_t, 256> t{};
    // The fill is needed because 0 is the value of a real digit and cannot mark the other bytes.
    t.fill(-1);
    for (int c = 0; c < 10; ++c) {
        t[static_cast<std::size_t>('0' + c)] = static_cast<std::int8_t>(c);
    }
    for (int c = 0; c < 6; ++c) {
        t[static_cast<std::size_t>('a' + c)] = static_cast<std::int8_t>(10 + c);
        t[static_cast<std::size_t>('A' + c)] = static_cast<std::int8_t>(10 + c);
    }
    return t;
}();

int hex_value(char c) noexcept { return hex_values[static_cast<unsigned char>(c)]; }

/// The byte each one-letter escape stands for (`n` for a line feed), and 0 for every other letter.
constexpr std::array<char, 256> short_escapes = [] {
    // 0 is free to mean that there is no such escape, because none of the one-letter escapes
    // decodes to a NUL byte.
    std::array<char, 256> t{};
    constexpr std::pair<char, char> escapes[] = {{'"', '"'}, {'\\', '\\'}, {'/', '/'}, {'b', '\b'},
                                                 {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
    for (const auto& [letter, byte] : escapes) {
        t[static_cast<unsigned char>(letter)] = byte;
    }
    return t;
}();

char short_escape(char letter) noexcept { return short_escapes[static_cast<unsigned char>(letter)]; }

/// Writes code point `cp` as UTF-8 at `p`; returns the number of bytes (at most four).
std::size_t put_utf8(char* p, std::uint32_t cp) noexcept {
    // No check is made for surrogates or for values above 0x10FFFF. parse_escape joins or refuses
    // surrogates before it calls this, and a joined pair cannot exceed 0x10FFFF.
    if (cp < 0x80) {
        p[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        p[0] = static_cast<char>(0xC0 | (cp >> 6));
        p[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        // The lead byte carries the top four bits and the two after it six bits each: 0x20AC
        // becomes E2 82 AC.
        p[0] = static_cast<char>(0xE0 | (cp >> 12));
        p[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        p[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    p[0] = static_cast<char>(0xF0 | (cp >> 18));
    p[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    p[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    p[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}
}  // namespace

bool TextReader::decode_hex(std::uint16_t& n) {
    // With fewer than four bytes left the string is reported as ended, at the end of the text,
    // whatever those bytes are. n is written only on success.
    if (end_ - cur_ < 4) {
        cur_ = end_;
        return fail(Syntax::eof_string, Where::here);
    }
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hex_value(*cur_++);
        if (h < 0) {
            return fail(Syntax::invalid_escape, Where::here);
        }
        // Four bits per digit, the first digit highest: 00e9 goes through 0, 0 and 0xE to 0xE9.
        v = (v << 4) | static_cast<unsigned>(h);
    }
    n = static_cast<std::uint16_t>(v);
    return true;
}

// Decodes one escape, starting just after its backslash, and writes the result at out + n, moving
// n on. The caller must have left room for four bytes there, as nothing is checked or grown here.
bool TextReader::parse_escape(char* out, std::size_t& n) {
    if (cur_ == end_) {
        return fail(Syntax::eof_string, Where::here);
    }
    const char letter = *cur_++;
    if (letter != 'u') {
        const char decoded = short_escape(letter);
        if (decoded == '\0') {
            return fail(Syntax::invalid_escape, Where::here);
        }
        out[n++] = decoded;
        return true;
    }
    std::uint16_t n1 = 0;
    if (!decode_hex(n1)) {
        return false;
    }
    // The second half of a surrogate pair has no meaning without a first half before it.
    if (n1 >= 0xDC00 && n1 <= 0xDFFF) {
        return fail(Syntax::lone_leading_surrogate, Where::here);
    }
    std::uint32_t cp = n1;
    if (n1 >= 0xD800 && n1 <= 0xDBFF) {
        if (cur_ == end_) {
            return fail(Syntax::eof_string, Where::here);
        }
        if (*cur_++ != '\\') {
            return fail(Syntax::unexpected_end_of_hex_escape, Where::here);
        }
        if (cur_ == end_) {
            return fail(Syntax::eof_string, Where::here);
        }
        if (*cur_++ != 'u') {
            return fail(Syntax::unexpected_end_of_hex_escape, Where::here);
        }
        std::uint16_t n2 = 0;
        if (!decode_hex(n2)) {
            return false;
        }
        if (n2 < 0xDC00 || n2 > 0xDFFF) {
            return fail(Syntax::lone_leading_surrogate, Where::here);
        }
        cp = ((static_cast<std::uint32_t>(n1 - 0xD800) << 10) | static_cast<std::uint32_t>(n2 - 0xDC00)) + 0x10000;
    }
    n += put_utf8(out + n, cp);
    return true;
}

bool TextReader::parse_string_escaped(const char* start, bool bad_utf8, std::string_view& out) {
    // Decoded in the read's scratch buffer, which only grows; `n` bytes of it are the text so far. An escape
    // decodes to at most four bytes, so keeping that much room past the text is enough for the next one.
    constexpr std::size_t escape_room = 4;
    std::string& s = ctx_->scratch;
    const auto room = [&s](std::size_t need) {
        // At least doubling the size keeps a long string with many escapes from being copied again
        // for each small growth. A resize can move the buffer, which is why s.data() is fetched
        // anew at each use rather than kept.
        if (s.size() < need) {
            s.resize(std::max(need, 2 * s.size()));
        }
    };
    auto n = static_cast<std::size_t>(cur_ - start);
    room(n + escape_room);
    // The text before the first backslash was scanned in place and has to be brought over, so that
    // the decoded string is in one piece.
    std::memcpy(s.data(), start, n);
    for (;;) {
        ++cur_;  // the backslash
        if (!parse_escape(s.data(), n)) {
            return false;
        }
        const char* segment = cur_;
        const StringStop stop = scan_string_text(bad_utf8);
        if (stop == StringStop::failed) {
            return false;
        }
        const auto len = static_cast<std::size_t>(cur_ - segment);
        // Makes room for the plain text and the next escape in one step, which is what lets
        // parse_escape write without checking.
        room(n + len + escape_room);
        std::memcpy(s.data() + n, segment, len);
        n += len;
        if (stop == StringStop::quote) {
            ++cur_;
            // The view lies in the shared scratch buffer and is overwritten by the next escaped
            // string; read_by_name_held copies its key for this reason.
            out = std::string_view(s.data(), n);
            return bad_utf8 ? fail(Syntax::invalid_unicode_code_point, Where::here) : true;
        }
    }
}

// Passes a string whose opening quote is already behind the cursor. End of text, control
// characters and the form of each escape are checked, but not UTF-8 or the pairing of surrogates,
// so a string can be skipped that parse_string_escaped would refuse.
bool TextReader::skip_string() {
    for (;;) {
        while (cur_ < end_) {
            const auto c = static_cast<unsigned char>(*cur_);
            if (c == '"' || c == '\\' || c < 0x20) {
                break;
            }
            ++cur_;
        }
        if (cur_ == end_) {
            return fail(Syntax::eof_string, Where::here);
        }
        const auto c = static_cast<unsigned char>(*cur_++);
        if (c == '"') {
            return true;
        }
        if (c < 0x20) {
            return fail(Syntax::control_character, Where::here);
        }
        if (cur_ == end_) {
            return fail(Syntax::eof_string, Where::here);
        }
        const char letter = *cur_++;
        if (letter == 'u') {
            std::uint16_t n = 0;
            if (!decode_hex(n)) {
                return false;
            }
        } else if (short_escape(letter) == '\0') {
            return fail(Syntax::invalid_escape, Where::here);
        }
    }
}

// ---- skipping and generic values ----

bool TextReader::skip_value() {
    // Iterative, with a stack of the open containers, so that hostile nesting costs one byte per level.
    std::vector<char>& stack = ctx_->skip_stack;
    // The stack belongs to the context, and entries below base are not this call's. Being back at
    // base therefore means that no container opened here is still open.
    const std::size_t base = stack.size();
    // Failing returns can leave frames on the stack; the destructor removes them on every way out.
    struct Restore {
        std::vector<char>& s;
        std::size_t n;
        ~Restore() { s.resize(n); }
    } restore{stack, base};
    // Each round reads a scalar or opens a container, closes what ends after it, and passes the
    // next key if an object is still open. frame is the innermost open container, off the stack
    // while it is examined and pushed back at the end. In [1,{"a":2}] the stack holds [ and then
    // [{ while 2 is read; the brace takes { away, and the last bracket finds the stack at base and
    // returns.
    for (;;) {
        if (!skip_ws()) {
            return fail(Syntax::eof_value, Where::peek);
        }
        bool opened = false;
        char frame = 0;
        switch (start_of(*cur_)) {
            case Start::literal:
                if (!parse_literal()) {
                    return false;
                }
                break;
            case Start::number:
                if (!skip_number()) {
                    return false;
                }
                break;
            case Start::string:
                ++cur_;
                if (!skip_string()) {
                    return false;
                }
                break;
            case Start::list:
            case Start::object:
                frame = *cur_++;
                opened = true;
                break;
            case Start::none:
                return fail(Syntax::expected_value, Where::peek);
        }
        // A comma may follow a finished value but not an opening bracket. For [, the inner loop
        // stops at the comma, and the next round fails because a comma starts no value.
        bool accept_comma = true;
        if (opened) {
            accept_comma = false;
        } else {
            // No container is open, so the scalar just passed was the whole value.
            if (stack.size() == base) {
                return true;
            }
            frame = stack.back();
            stack.pop_back();
        }
        // Close every container that ends here; stop at a comma or at the first value of a new container.
        for (;;) {
            if (!skip_ws()) {
                return fail(frame == '[' ? Syntax::eof_list : Syntax::eof_object, Where::peek);
            }
            const char c = *cur_;
            if (c == ',' && accept_comma) {
                ++cur_;
                break;
            }
            if ((c == ']' && frame == '[') || (c == '}' && frame == '{')) {
                ++cur_;
                if (stack.size() == base) {
                    return true;
                }
                frame = stack.back();
                stack.pop_back();
                // The container just closed is itself a finished value in the one around it, so a
                // comma may come next.
                accept_comma = true;
                continue;
            }
            if (accept_comma) {
                return fail(frame == '[' ? Syntax::expected_list_comma_or_end : Syntax::expected_object_comma_or_end,
                            Where::peek);
            }
            // Here the cursor is on the first byte after an opening bracket, which is left for the
            // key check below or for the next round.
            break;
        }
        // In an object, the key and colon are passed here, so the next round always starts at a
        // value.
        if (frame == '{') {
            if (!skip_ws()) {
                return fail(Syntax::eof_object, Where::peek);
            }
            if (*cur_ != '"') {
                return fail(Syntax::key_must_be_a_string, Where::peek);
            }
            ++cur_;
            if (!skip_string()) {
                return false;
            }
            if (!skip_ws()) {
                return fail(Syntax::eof_object, Where::peek);
            }
            if (*cur_ != ':') {
                return fail(Syntax::expected_colon, Where::peek);
            }
            ++cur_;
        }
        stack.push_back(frame);
    }
}

namespace {
void set_number(Value& v, const Number& n) {
    switch (n.kind) {
        case Number::Kind::u64:
            v.emplace<std::uint64_t>(n.u);
            return;
        case Number::Kind::i64:
            v.emplace<std::int64_t>(n.i);
            return;
        case Number::Kind::f64:
            v = Value(n.f);
            return;
    }
}
void set_number(Content& c, const Number& n) {
    switch (n.kind) {
        case Number::Kind::u64:
            c = Content(n.u);
            return;
        case Number::Kind::i64:
            c = Content(n.i);
            return;
        case Number::Kind::f64:
            c = Content(n.f);
            return;
    }
}
}  // namespace

// One body serves three purposes: checking only, building a Value and building a Content, with if
// constexpr removing what a form does not need. Nested containers recurse, in contrast to
// skip_value, and strings go through parse_string even when nothing is built. After a false
// return, out must not be relied on.
template <Build B>
bool TextReader::parse_any(typename BuildNode<B>::type& out) {
    using Node = typename BuildNode<B>::type;
    if (!skip_ws()) {
        return fail(Syntax::eof_value, Where::peek);
    }
    // On the byte itself rather than through value_starts: this is the hot dispatch of generic reads, and the
    // table's extra load shows in its time.
    switch (*cur_) {
        case 'n':
            ++cur_;
            if (!parse_ident("ull")) {
                return false;
            }
            if constexpr (B != Build::none) {
                out = Node{};
            }
            return true;
        case 't':
            ++cur_;
            if (!parse_ident("rue")) {
                return false;
            }
            if constexpr (B == Build::value) {
                out.template emplace<bool>(true);
            } else if constexpr (B == Build::content) {
                out = Node{true};
            }
            return true;
        case 'f':
            ++cur_;
            if (!parse_ident("alse")) {
                return false;
            }
            if constexpr (B == Build::value) {
                out.template emplace<bool>(false);
            } else if constexpr (B == Build::content) {
                out = Node{false};
            }
            return true;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            Number n;
            if (!read_number_here<B != Build::none>(n)) {
                return false;
            }
            if constexpr (B != Build::none) {
                set_number(out, n);
            }
            return true;
        }
        case '"': {
            ++cur_;
            std::string_view s;
            if (!parse_string(s)) {
                return false;
            }
            // The view may lie in the scratch buffer, so the text is copied into the node at once,
            // before another string is read.
            if constexpr (B == Build::value) {
                out.template emplace<std::string>(s);
            } else if constexpr (B == Build::content) {
                out = Node{std::string(s)};
            }
            return true;
        }
        case '[': {
            [[maybe_unused]] std::conditional_t<B == Build::content, Content::List, NoNode> list;
            [[maybe_unused]] std::vector<Value>& elements = ctx_->value_elements;
            // Lists at all depths share one stack, and each remembers where its own elements
            // begin. For [1,[2,3]] the inner list starts at 1, pushes 2 and 3, moves them into its
            // array and cuts back to 1; only then is that array pushed as the outer list's second
            // element.
            [[maybe_unused]] const std::size_t element_base = elements.size();
            const bool ok = array_items([&] {
                // Read into a local rather than a slot of the shared stack, because a nested list
                // can grow that vector and move its storage.
                Node element;
                if (!parse_any<B>(element)) {
                    return false;
                }
                if constexpr (B == Build::value) {
                    elements.push_back(std::move(element));
                } else if constexpr (B == Build::content) {
                    list.push_back(std::move(element));
                }
                return true;
            });
            if constexpr (B == Build::value) {
                if (ok) {
                    out.template emplace<Value::Array>(
                        std::make_move_iterator(elements.begin() + static_cast<std::ptrdiff_t>(element_base)),
                        std::make_move_iterator(elements.end()));
                }
                // Done after a failure as well, so that no leftovers stay in the context for later
                // reads.
                elements.resize(element_base);
            } else if constexpr (B == Build::content) {
                if (ok) {
                    out = Node{std::move(list)};
                }
            }
            return ok;
        }
        case '{': {
            if constexpr (B == Build::value) {
                // A failed read leaves an empty object: every caller drops what a failed read built.
                return generic_object(out.template emplace<Value::Object>());
            } else {
                [[maybe_unused]] std::conditional_t<B == Build::content, Content::Members, NoNode> members;
                const bool ok = object_members(
                    [](std::string_view) { return true; },
                    [&](std::string_view key) {
                        Node element;
                        if (!parse_any<B>(element)) {
                            return false;
                        }
                        if constexpr (B == Build::content) {
                            members.push_back(ContentMember{std::string(key), std::move(element)});
                        }
                        return true;
                    },
                    [] { return true; });
                if constexpr (B == Build::content) {
                    if (ok) {
                        out = Node{std::move(members)};
                    }
                }
                return ok;
            }
        }
        default:
            return fail(Syntax::expected_value, Where::peek);
    }
}

bool TextReader::generic_object(Value::Object& out) {
    // Collected on the read's member stack, then moved into an object of the exact size.
    std::vector<Value::Object::value_type>& pending = ctx_->value_members;
    // Members of the objects around this one lie below base and must stay untouched; the same
    // scheme as for list elements in parse_any.
    const std::size_t base = pending.size();
    const bool ok = object_members(
        [](std::string_view) { return true; },
        [&](std::string_view key) {
            // A nested object pushes its own members on this stack, so a container is read into a
            // local first and added when complete. If the text ends here, the scalar path below
            // reports it.
            if (skip_ws() && (*cur_ == '{' || *cur_ == '[')) {
                Value element;
                if (!parse_any<Build::value>(element)) {
                    return false;
                }
                pending.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                     std::forward_as_tuple(std::move(element)));
                return true;
            }
            // A scalar touches no member stack while it is read: it is read where it will stay (a failed
            // member is dropped with the rest of its object).
            return parse_any<Build::value>(
                pending.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple())
                    .second);
        },
        [] { return true; });
    // out is assigned only after a complete read, from the members above base.
    if (ok) {
        out = Value::Object(std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(base)),
                            std::make_move_iterator(pending.end()));
    }
    // Drops the moved-from members and, after a failure, the half-read one too.
    pending.resize(base);
    return ok;
}

bool TextReader::read_object_value(Expect expected, Value::Object& out) {
    if (!skip_ws()) {
        return fail(Syntax::eof_value, Where::peek);
    }
    // Checked before anything is built, so that another kind of value fails with the caller's own
    // expected text.
    if (*cur_ != '{') {
        return invalid_type_at_value(expected);
    }
    return generic_object(out);
}

template bool TextReader::parse_any<Build::none>(NoNode&);
template bool TextReader::parse_any<Build::value>(Value&);
template bool TextReader::parse_any<Build::content>(Content&);

// ---- by-name enumerations ----

std::string unknown_variant_message(std::string_view found, std::span<const NameEntry> names) {
    std::string m = fmt::format("unknown variant `{}`, expected ", found);
    // Names appear in table order: two give a or b, three give one of a, b, c.
    // ContentReader::read_by_name uses this function too, so both readers word the failure alike.
    if (names.size() == 1) {
        fmt::format_to(std::back_inserter(m), "`{}`", names[0].name);
    } else if (names.size() == 2) {
        fmt::format_to(std::back_inserter(m), "`{}` or `{}`", names[0].name, names[1].name);
    } else {
        m += "one of ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            fmt::format_to(std::back_inserter(m), "{}`{}`", i == 0 ? "" : ", ", names[i].name);
        }
    }
    return m;
}

bool TextReader::unknown_variant(std::string_view found, std::span<const NameEntry> names, Where w) {
    std::string m;
    if (ctx_->quiet == 0) {
        m = unknown_variant_message(found, names);
    }
    return ctx_->fail(std::move(m), offset_for(w), tracks_);
}

namespace {
// A linear search in which the first of two equal names wins. index is left alone when nothing
// matches.
bool find_name(std::span<const NameEntry> names, std::string_view s, std::size_t& index) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (same_text(names[i].name, s)) {
            index = i;
            return true;
        }
    }
    return false;
}
}  // namespace

// Accepts either "name" or {"name": null}. index may already be set when a later step fails, so it
// counts only when true is returned. Text that is not held is judged from left to right, and the
// first fault found is the one reported; held text is judged in another order by
// read_by_name_held.
bool TextReader::read_by_name(std::span<const NameEntry> names, std::size_t& index) {
    if (!skip_ws()) {
        return fail(Syntax::eof_value, Where::peek);
    }
    if (*cur_ == '"') {
        ++cur_;
        std::string_view s;
        if (!parse_string(s)) {
            return false;
        }
        // unknown_variant always returns false, so the expression is true exactly when the name
        // was found.
        return find_name(names, s, index) || unknown_variant(s, names, Where::here);
    }
    if (held_) {
        return read_by_name_held(names, index);
    }
    if (*cur_ != '{') {
        return fail(Syntax::expected_value, Where::peek);
    }
    if (!enter()) {
        return false;
    }
    // The variant name as the one key, then null as its value.
    std::string_view key;
    if (!skip_ws()) {
        return fail(Syntax::eof_value, Where::peek);
    }
    if (*cur_ != '"') {
        return invalid_type_at_value("variant identifier");
    }
    ++cur_;
    if (!parse_string(key)) {
        return false;
    }
    // The name is judged before the colon is read, so an unknown name is reported right after the
    // key, whatever follows it.
    if (!find_name(names, key, index)) {
        return unknown_variant(key, names, Where::here);
    }
    if (!colon()) {
        return false;
    }
    // While the value is read, the variant is part of the path, and a failure captures it at that
    // moment. The result is kept in unit so that the pop happens after success and failure alike.
    push_variant(names[index].name);
    const bool unit = read_unit("unit");
    pop();
    if (!unit) {
        return false;
    }
    leave();
    if (!skip_ws()) {
        return fail(Syntax::eof_object, Where::here);
    }
    // A second member fails here as well, since its comma is not the closing brace.
    if (*cur_ != '}') {
        return fail(Syntax::expected_value, Where::here);
    }
    ++cur_;
    return true;
}

// Judges the shape of the object before its content: the value's syntax, the single key and the
// closing brace come first, then the name, and last whether the value is null. Thus {"x":1,"y":2}
// fails for having two keys even if x is not a known name.
bool TextReader::read_by_name_held(std::span<const NameEntry> names, std::size_t& index) {
    if (*cur_ != '{') {
        return invalid_type_at_value("string or map");
    }
    // A map with exactly one key: the variant name, with null as its value.
    if (!enter()) {
        return false;
    }
    bool first = true;
    std::string_view key;
    Next n = next_key(first, key);
    if (n == Next::error) {
        return false;
    }
    const auto single_key = [&] { return fail_invalid_value(Unexpected::map(), "map with a single key", Where::late); };
    // An empty object gets the same failure as one with two keys.
    if (n == Next::end) {
        return single_key();
    }
    // Copied because the view may lie in the scratch buffer, which an escaped string in the value
    // or in a second key would overwrite.
    const std::string owned_key(key);
    if (!colon() || !skip_ws()) {
        return fail(Syntax::eof_value, Where::peek);
    }
    // The value is only checked at this point, and its bounds are kept so that it can be read once
    // the rest of the object has passed.
    const char* value_begin = cur_;
    if (!check_value()) {
        return false;
    }
    const char* value_end = cur_;
    std::string_view other;
    n = next_key(first, other);
    if (n == Next::error) {
        return false;
    }
    if (n == Next::item) {
        return single_key();
    }
    leave();
    if (!finish_object(true)) {
        return false;
    }
    if (!find_name(names, owned_key, index)) {
        return unknown_variant(owned_key, names, Where::late);
    }
    // A second reader over just the value's bytes. It shares the context, so its failure is
    // recorded where the caller looks for it, and it runs last so that faults in the shape and the
    // name take precedence.
    TextReader value = held(*ctx_, value_begin, value_end);
    return value.read_unit("unit");
}

}  // namespace ostrel::json::detail
