// The record machinery: object and array forms, duplicates and missing keys, flattening, untagged
// alternatives, enumerations, and where their failures are placed.
#include "json/test_records.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::json::test {
namespace {

// An input and the outcome expected of it, "ok" or the complete error text.
struct Case {
    std::string text;
    std::string error;
};

// Reads T straight from text and folds the result into a string. Failures come with a line, a
// column and, inside a container, a path.
template <class T>
std::string text_failure(std::string_view text) {
    auto r = read_from_text<T>(text);
    return r ? std::string("ok") : r.error().to_string();
}

// Goes the other way to a record: the text is parsed to content first and T is read from that.
template <class T>
std::string content_failure(std::string_view text) {
    auto c = parse_content(text);
    if (!c) {
        // A fault in the test's own JSON gets a prefix of its own, so that it cannot pass for a
        // failure of the record.
        return "bad test content: " + c.error().to_string();
    }
    auto r = read_from_content<T>(*c);
    return r ? std::string("ok") : r.error().to_string();
}

// The numbers are first line, first column, last line and last column. They differ from each other
// so that two swapped fields would be noticed.
const Location location{"/etc/icinga2/conf.d/hosts.conf", 1, 2, 3, 4};

// The undeclared keys hold nested objects, arrays and an escape, so skipping has to find the true
// end of such a value before the next key can be read.
TEST(Record, ReadsTheObjectFormInAnyOrderIgnoringUndeclaredKeys) {
    auto r = read_from_text<Location>(
        R"({"last_column":4,"x":{"deep":[1,{"y":null}],"z":"\u0041"},"path":"/etc/icinga2/conf.d/hosts.conf",
            "first_line":1,"first_column":2,"last_line":3})");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(*r, location);
    EXPECT_EQ(read_from_content<Location>(*parse_content(R"({"last_column":4,"path":"/etc/icinga2/conf.d/hosts.conf",
            "first_line":1,"first_column":2,"last_line":3,"other":[]})")),
              location);
}

TEST(Record, KeysInSortedOrderMatchOnlyWhenTheyAreEqual) {
    // Keys in the order Icinga 2 writes them, escaped, or a prefix or an extension of the key that comes next.
    const Case cases[] = {
        {R"({"first_column":2,"first_line":1,"last_column":4,"last_line":3,"path":"p"})", "ok"},
        {R"({"first_column":2,"first_l\u0069ne":1,"last_column":4,"last_line":3,"pa\u0074h":"p"})", "ok"},
        {R"({"first_column":2,"first_c\u006flumn":2})", "duplicate field `first_column` at line 1 column 37"},
        {R"({"first_colum":2,"first_columnn":2,"first_line":1,"last_column":4,"last_line":3,"path":"p"})",
         "missing field `first_column` at line 1 column 91"},
        {R"({"first_column":2,"first_line":1,"last_column":4,"last_line":3,"path":"p","path":"q"})",
         "duplicate field `path` at line 1 column 80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_failure<Location>(c.text), c.error) << c.text;
    }
}

// Keys around sixteen bytes, where comparing a key with the text goes from one word to two.
// Keys of 15 to 33 bytes, all beginning alike: the quick comparison of an expected key covers the key and its
// closing quote up to 32 bytes, and longer keys in two parts.
constexpr std::string_view key_alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
// Each member's number is the length of its key, and the keys are prefixes of one alphabet, so
// each shorter key is the beginning of the longer ones. The fields are optional: a key that was
// not recognised leaves its member empty instead of failing the read.
struct KeyLengths {
    std::optional<std::uint64_t> k15, k16, k17, k31, k32, k33;
    friend bool operator==(const KeyLengths&, const KeyLengths&) = default;
    static constexpr auto json_record() {
        using R = KeyLengths;
        // Fields are declared from the shortest key to the longest, the order in which the test
        // below writes them.
        return json::record("KeyLengths", json::field<&R::k15>(key_alphabet.substr(0, 15)),
                            json::field<&R::k16>(key_alphabet.substr(0, 16)),
                            json::field<&R::k17>(key_alphabet.substr(0, 17)),
                            json::field<&R::k31>(key_alphabet.substr(0, 31)),
                            json::field<&R::k32>(key_alphabet.substr(0, 32)),
                            json::field<&R::k33>(key_alphabet.substr(0, 33)));
    }
};

TEST(Record, KeysOfAnyLengthMatchOnlyWhenTheyAreEqual) {
    constexpr std::size_t lengths[] = {15, 16, 17, 31, 32, 33};
    // Runs parallel to `lengths`: the same index gives a key's length and the member it fills, so
    // a new length has to be added to both, and to the record.
    std::optional<std::uint64_t> KeyLengths::*const members[] = {&KeyLengths::k15, &KeyLengths::k16,
                                                                 &KeyLengths::k17, &KeyLengths::k31,
                                                                 &KeyLengths::k32, &KeyLengths::k33};
    // Each key in turn written otherwise: one byte longer, one byte shorter, or off at one byte (its first,
    // its eighth to tenth, around its sixteenth, twenty-fourth and thirty-second, its last). The other keys
    // are read; the one written otherwise is an unknown key. With and without more text after the object,
    // so that keys near the end of the text are compared too.
    const auto changes = [](std::string k) {
        // The replaced bytes are chosen so that no variant turns into another declared key.
        // Cutting the last byte off the 16-byte key would give exactly the 15-byte one, so the
        // shorter variant ends in `_`, and the longer one adds an `X`, which the alphabet does not
        // contain.
        std::vector<std::string> out = {k + "X", k.substr(0, k.size() - 2) + "_", k.substr(0, k.size() - 1) + "X"};
        for (const std::size_t at : std::initializer_list<std::size_t>{0, 7, 8, 9, 14, 15, 16, 23, 24, 30, 31, 32}) {
            // Positions beyond the key are passed over: for the 15-byte key the last one used is
            // 14.
            if (at < k.size()) {
                std::string c = k;
                c[at] = '_';
                out.push_back(c);
            }
        }
        return out;
    };
    for (const bool padded : {false, true}) {
        // The round with `changed` equal to the number of keys changes none of them. Its single
        // empty variant only makes the inner loop run once, which checks the plain object.
        for (std::size_t changed = 0; changed <= std::size(lengths); ++changed) {
            const std::vector<std::string> variants =
                changed < std::size(lengths)
                    ? changes(std::string(key_alphabet.substr(0, lengths[changed])))
                    : std::vector<std::string>{""};
            for (const std::string& variant : variants) {
                std::string text = "{";
                KeyLengths expected;
                for (std::size_t i = 0; i < std::size(lengths); ++i) {
                    const std::string key = i == changed ? variant : std::string(key_alphabet.substr(0, lengths[i]));
                    text += (i == 0 ? "\"" : ",\"") + key + "\":" + std::to_string(i);
                    if (i != changed) {
                        // The value written for a key is its index, so a value stored in the wrong
                        // member is noticed. The member of the altered key stays empty in the
                        // expectation.
                        expected.*members[i] = i;
                    }
                }
                text += "}";
                const std::string document = padded ? "[" + text + R"(,{"filler":"0123456789012345678901234567890123456789"}])"
                                                    : "[" + text + "]";
                auto r = read_from_text<std::vector<KeyLengths>>(document);
                ASSERT_TRUE(r) << document << ": " << r.error().to_string();
                // With padding the second object holds just an undeclared key, and it still reads
                // as a record, with its fields empty.
                ASSERT_EQ(r->size(), padded ? 2U : 1U);
                EXPECT_EQ(r->front(), expected) << document;
            }
        }
    }
    // Out of order, and escaped: found by name all the same.
    auto r = read_from_text<KeyLengths>(R"({"abcdefghijklmnopq":3,"abcdefghijklmno":1,"abcdefghijklmnop":2,)"
                                        R"("\u0061bcdefghijklmnopqrstuvwxyzABCDEFG":6})");
    ASSERT_TRUE(r) << r.error().to_string();
    // The keys of 31 and 32 bytes are not in the text, so these two members stay empty while the
    // escaped 33-byte key fills the last.
    EXPECT_EQ(*r, (KeyLengths{1, 2, 3, {}, {}, 6}));
}

TEST(Record, ReadsTheArrayForm) {
    EXPECT_EQ(read_from_text<Location>(R"(["/etc/icinga2/conf.d/hosts.conf",1,2,3,4])"), location);
    EXPECT_EQ(read_from_content<Location>(*parse_content(R"(["/etc/icinga2/conf.d/hosts.conf",1,2,3,4])")),
              location);
    // A field that may be absent takes none where the array ends; a plain optional one may not.
    EXPECT_EQ(read_from_text<Pair>(R"(["x"])").error().to_string(),
              "invalid length 2, expected struct Pair with 3 elements at line 1 column 5");
    // With three elements nothing has to stand in for b. In the shorter array above, b has already
    // taken none when c finds the end, so the message says length 2 although one element was
    // written.
    EXPECT_EQ(read_from_text<Pair>(R"(["x",5,true])"), (Pair{"x", 5, true}));
}

TEST(Record, FailuresOfTheObjectForm) {
    // Where a failure is placed depends on what was read before it was noticed. A scalar is read
    // whole first, so `1.0` in the fifth row is refused at its last byte, column 17. An array or
    // object is refused before its opening bracket is taken, so `{"path":["a"]}` fails at column
    // 8, the colon. Duplicate and missing fields belong to the record itself and carry no path,
    // while a bad value names its field.
    const Case cases[] = {
        {R"({"path":"a","path":"a"})", "duplicate field `path` at line 1 column 18"},
        {R"({"path":"a","last_line":1})", "missing field `first_line` at line 1 column 26"},
        {R"({"path":"a" , "first_line":1 })", "missing field `first_column` at line 1 column 30"},
        {R"({"first_line":-1})", "first_line: invalid value: integer `-1`, expected u64 at line 1 column 16"},
        {R"({"first_line":1.0})", "first_line: invalid type: floating point `1.0`, expected u64 at line 1 column 17"},
        {R"({"first_line":1e3})", "first_line: invalid type: floating point `1000.0`, expected u64 at line 1 column 17"},
        {R"({"first_line":18446744073709551616})",
         "first_line: invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 34"},
        {R"({"path":5})", "path: invalid type: integer `5`, expected a string at line 1 column 9"},
        {R"({"path":null})", "path: invalid type: null, expected a string at line 1 column 12"},
        {R"({"path":true})", "path: invalid type: boolean `true`, expected a string at line 1 column 12"},
        {R"({"path":false})", "path: invalid type: boolean `false`, expected a string at line 1 column 13"},
        {R"({"path":fals})", "path: expected ident at line 1 column 13"},
        {R"({"path":x})", "path: expected value at line 1 column 9"},
        {R"({"path":["a"]})", "path: invalid type: sequence, expected a string at line 1 column 8"},
        {R"({"path":{}})", "path: invalid type: map, expected a string at line 1 column 8"},
        {R"({"first_line":"1"})", "first_line: invalid type: string \"1\", expected u64 at line 1 column 17"},
        {R"({"x":[1,}]})", "x: expected value at line 1 column 9"},
        {R"({"x":{"a":1,}})", "x: key must be a string at line 1 column 13"},
        {R"({"x":-})", "x: invalid number at line 1 column 7"},
        {R"("x")", "invalid type: string \"x\", expected struct Location at line 1 column 3"},
        {R"(null)", "invalid type: null, expected struct Location at line 1 column 4"},
        {R"(5)", "invalid type: integer `5`, expected struct Location at line 1 column 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_failure<Location>(c.text), c.error) << c.text;
    }
}

TEST(Record, SkippedValuesHaveNoNestingLimitAndTheirStringsAreNotDecoded) {
    // These 100000 levels are far beyond the 127 allowed in a value that is read, and they have to
    // pass because the key is undeclared.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(text_failure<Single>(R"({"flag":true,"x":)" + deep + "}"), "ok");
    // The value of the undeclared key "x", skipped: well-formed, but its strings are only scanned.
    const Case cases[] = {
        {"\"\xff\\udc00\"", "ok"},
        {R"("\"\\\/\b\f\n\r\t\u0041")", "ok"},
        {R"([null,true,false,-1.5e3,{"a":[]}])", "ok"},
        {R"("\q")", "x: invalid escape at line 1 column 20"},
        {R"("\U0041")", "x: invalid escape at line 1 column 20"},
        {R"("\u00g1")", "x: invalid escape at line 1 column 23"},
        {R"([tru])", "x: expected ident at line 1 column 22"},
        {R"(nul)", "x: expected ident at line 1 column 21"},
        {R"(falsy)", "x: expected ident at line 1 column 22"},
        {R"([1,x])", "x: expected value at line 1 column 21"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_failure<Single>(R"({"flag":true,"x":)" + c.text + "}"), c.error) << c.text;
    }
}

TEST(Record, FailuresOfTheArrayForm) {
    // The length in a "too short" message is the index of the first field left without an element:
    // `["a",1]` stops at index 2. An array that is too long is refused at the first surplus
    // element, here column 14, without counting the rest.
    const Case text_cases[] = {
        {R"(["a",1])", "invalid length 2, expected struct Location with 5 elements at line 1 column 7"},
        {R"([])", "invalid length 0, expected struct Location with 5 elements at line 1 column 2"},
        {R"(["a",1,2,3,4,5])", "trailing characters at line 1 column 14"},
        {R"(["a",1,2,3,4,])", "trailing comma at line 1 column 14"},
        {R"(["a",-1,2,3,4])", "[1]: invalid value: integer `-1`, expected u64 at line 1 column 7"},
    };
    for (const Case& c : text_cases) {
        EXPECT_EQ(text_failure<Location>(c.text), c.error) << c.text;
    }
    // Content has the whole sequence at hand, so the message gives its full length, 6, where the
    // text reader only sees trailing characters.
    EXPECT_EQ(content_failure<Location>(R"(["a",1,2,3,4,5])"), "invalid length 6, expected 5 elements in sequence");
    EXPECT_EQ(content_failure<Location>(R"(["a",1])"), "invalid length 2, expected struct Location with 5 elements");
    // One element is written in the singular, and both wordings for a wrong length have to follow
    // that.
    EXPECT_EQ(content_failure<Single>(R"([true,false])"), "invalid length 2, expected 1 element in sequence");
    EXPECT_EQ(content_failure<Single>(R"([])"), "invalid length 0, expected struct Single with 1 element");
}

TEST(Record, ContentFailuresHaveNoPlaceAndNoPath) {
    // Content does not remember where it came from, so even a failure inside `first_line` gives
    // the bare message.
    const Case cases[] = {
        {R"({"path":"a","path":"a"})", "duplicate field `path`"},
        {R"({"path":"a"})", "missing field `first_line`"},
        {R"({"path":"a","first_line":-1})", "invalid value: integer `-1`, expected u64"},
        {R"("x")", "invalid type: string \"x\", expected struct Location"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content_failure<Location>(c.text), c.error) << c.text;
    }
}

// Input shared by the tests of reading, writing and diagnostics. Its keys are out of declaration
// order, `vars` is unsorted, the location is in array form and one key is undeclared, so each of
// those tests also shows what becomes of such input.
constexpr std::string_view full_outer =
    R"({"type":"Square","color":2,"__name":"h","templates":["t"],"location":["p",1,2,3,4],"param":"x",)"
    R"("vars":{"b":1,"a":[1.5]},"active":true,"shape":"Circle","unknown":{"k":[]}})";

TEST(Flatten, ReadsEveryLevelFromOneObject) {
    auto r = read_from_text<Outer>(full_outer);
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->kind, Shape::Square);
    EXPECT_EQ(r->color, Color::Blue);
    // The key `__name` stands next to `type` in the text but lands two levels down, in the base
    // inside the middle record.
    EXPECT_EQ(r->middle.base.full_name, "h");
    EXPECT_EQ(r->middle.base.templates, std::vector<std::string>{"t"});
    EXPECT_EQ(r->middle.base.location, (Location{"p", 1, 2, 3, 4}));
    EXPECT_EQ(r->middle.base.active, true);
    EXPECT_EQ(r->middle.base.shape, Shape::Circle);
    // Sorted although the text has `b` first.
    EXPECT_EQ(to_text(*r->middle.vars), R"({"a":[1.5],"b":1})");
    EXPECT_EQ(r->param, Param{std::string("x")});
    auto c = read_from_content<Outer>(*parse_content(full_outer));
    ASSERT_TRUE(c) << c.error().to_string();
    // Both ways of reading must give the same record, not merely succeed.
    EXPECT_EQ(*c, *r);
}

TEST(Flatten, FailuresFollowTheLevelsOutsideIn) {
    // Members no level declares are ignored; values of the inner levels are read only after the outer
    // level has all its keys, and their failures carry the outer record's path and its closing place.
    const Case cases[] = {
        {R"([{"type":"Circle","__name":5,"templates":[],"location":["p",1,2,3,4]}])",
         "[0]: missing field `color` at line 1 column 69"},
        {R"([{"__name":5,"color":7,"type":"Circle"}])",
         "[0].color: invalid value: 7, expected one of: 0, 1, 2 at line 1 column 22"},
        {R"([{"type":"Circle","color":0,"__name":5,"templates":[],"location":["p",1,2,3,4]}])",
         "[0]: invalid type: integer `5`, expected a string at line 1 column 79"},
        {R"([{"type":"Circle","color":0,"__name":"h","vars":{},"vars":{}}])",
         "[0]: duplicate field `vars` at line 1 column 61"},
        {R"([{"type":"Circle","color":0,"__name":"h","__name":"h"}])",
         "[0]: duplicate field `__name` at line 1 column 54"},
        {R"([{"type":"Circle","color":0,"vars":[]}])",
         "[0]: invalid type: sequence, expected a map at line 1 column 38"},
        {R"([{"type":"Circle","color":0,"vars":null,"templates":[]}])",
         "[0]: missing field `__name` at line 1 column 55"},
        {R"([{"type":"Circle","color":0,"__name":"h","templates":[],"location":["p",1,2,3,4,5]}])",
         "[0]: invalid length 6, expected 5 elements in sequence at line 1 column 83"},
        {R"([{"type":"Circle","color":0,"__name":"h","templates":[],"location":{"path":"p"}}])",
         "[0]: missing field `first_line` at line 1 column 80"},
        {R"([{"type":"Circle","color":0,"__name":tru}])", "[0].__name: expected ident at line 1 column 41"},
        {R"([{"type":"Circle","color":0,"__name":"h","x":1,"x":2,"templates":[],"location":["p",1,2,3,4]}])",
         "ok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_failure<std::vector<Outer>>(c.text), c.error) << c.text;
    }
    // Malformed JSON in a member of an inner level is found at once, with its place and path, even where
    // the value also has the wrong type for its field; so is nesting beyond the limit.
    EXPECT_EQ(text_failure<std::vector<Outer>>(R"([{"type":"Circle","color":0,"__name":[1,}]}])"),
              "[0].__name[1]: expected value at line 1 column 41");
    // The list and the record already take two levels, so the 126th bracket opens level 128 and is
    // refused. The text before it is 40 bytes long, hence column 166.
    EXPECT_EQ(text_failure<std::vector<Outer>>(R"([{"type":"Circle","color":0,"templates":)" + std::string(126, '[') +
                                               std::string(126, ']') + "}]"),
              "[0].templates" + [] {
                  // Builds the 125 indexes of the arrays around the refused one; the lambda is
                  // called right where it is written.
                  std::string p;
                  for (int i = 0; i < 125; ++i) {
                      p += "[0]";
                  }
                  return p;
              }() + ": recursion limit exceeded at line 1 column 166");
    // Inside a part's value even members its record does not declare are checked fully, as the part stands
    // for a parsed value.
    EXPECT_EQ(text_failure<Outer>("{\"type\":\"Circle\",\"color\":0,\"__name\":\"h\",\"templates\":[],"
                                  "\"location\":{\"x\":\"\xff\",\"path\":\"p\"}}"),
              "location.x: invalid unicode code point at line 1 column 74");
    // 1e400 is refused although `x` is undeclared, because the location lies inside a part.
    EXPECT_EQ(text_failure<Outer>(R"({"type":"Circle","color":0,"location":{"x":1e400}})"),
              "location.x: number out of range at line 1 column 48");
    // The surplus sixth element is checked before the length of the array is, so its range failure
    // comes first.
    EXPECT_EQ(text_failure<Outer>(R"({"type":"Circle","color":0,"location":["p",1,2,3,4,1e400]})"),
              "location[5]: number out of range at line 1 column 56");
    // Read on its own, the same record skips `x` without converting the number, and the missing
    // field is what gets reported.
    EXPECT_EQ(text_failure<Location>(R"({"path":"p","x":1e400})"), "missing field `first_line` at line 1 column 22");
    // The array is refused before its bracket is taken, so no byte has been read and the column is
    // 0.
    EXPECT_EQ(text_failure<Outer>("[]"), "invalid type: sequence, expected struct Outer at line 1 column 0");
    EXPECT_EQ(content_failure<Outer>("[]"), "invalid type: sequence, expected struct Outer");
    EXPECT_EQ(content_failure<Outer>(R"({"type":"Circle","color":0,"__name":"h","vars":{},"vars":{}})"),
              "duplicate field `vars`");
}

TEST(Flatten, TextAndContentFindTheSameFirstFailure) {
    // The text is read in one pass, content level by level from the members set aside: the outcome agrees.
    const std::string base = R"("type":"Circle","color":0,"templates":[],"location":["p",1,2,3,4])";
    // Levels decide before order in the text does: the first two rows swap `vars` and `shape`, and
    // both times `vars` fails, as it belongs to the level further out. Within a level the first
    // failing member counts. `shape` with 7 and then `"x"` fails on the 7, before the second one
    // is seen as a duplicate, while a good `__name` followed by 5 is reported as a duplicate.
    const Case cases[] = {
        {R"({"__name":"h","vars":5,"shape":7,)" + base + "}", "invalid type: integer `5`, expected a map"},
        {R"({"shape":7,"vars":5,"__name":"h",)" + base + "}", "invalid type: integer `5`, expected a map"},
        {R"({"shape":7,"__name":"h",)" + base + "}",
         "invalid type: integer `7`, expected string or map"},
        {R"({"shape":7,"shape":"x","__name":"h",)" + base + "}",
         "invalid type: integer `7`, expected string or map"},
        {R"({"__name":"h","__name":5,"shape":7,)" + base + "}", "duplicate field `__name`"},
        {R"({"vars":{},"__name":5,"vars":[],)" + base + "}", "duplicate field `vars`"},
        {R"({"vars":{},"shape":"Circle",)" + base + "}", "missing field `__name`"},
        {R"({"vars":{},"shape":"Oval","__name":"h",)" + base + "}",
         "unknown variant `Oval`, expected one of `CIRCLE`, `Circle`, `Square`"},
        {R"({"vars":[],"color":9,"__name":"h","type":"Circle"})", "invalid value: 9, expected one of: 0, 1, 2"},
        {R"({"vars":[],"__name":"h","type":"Circle"})", "missing field `color`"},
        {R"({"vars":{"a":1,"a":2},"__name":"h","shape":{"Square":null},"z":[{},{}],)" + base + "}", "ok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content_failure<Outer>(c.text), c.error) << c.text;
        auto r = read_from_text<Outer>(c.text);
        // message() leaves out place and path, which makes the text reader's failure comparable
        // with that from content.
        EXPECT_EQ(r ? std::string("ok") : r.error().message(), c.error) << c.text;
    }
}

TEST(Untagged, TheFirstAlternativeThatReadsWins) {
    // Puts the parameter last in an otherwise complete record, where its value begins at column
    // 89, and returns either the alternative chosen or the error.
    auto read = [](std::string_view param) {
        const std::string text = R"({"type":"Circle","color":0,"__name":"h","templates":[],"location":["p",1,2,3,4],)"
                                 R"("param":)" + std::string(param) + "}";
        auto r = read_from_text<Outer>(text);
        return r ? diagnostic(r->param) : r.error().to_string();
    };
    EXPECT_EQ(read(R"("x")"), R"(Some(String("x")))");
    EXPECT_EQ(read("true"), "Some(Boolean(true))");
    EXPECT_EQ(read("-5"), "Some(Integer(-5))");
    // The largest signed 64-bit integer still matches the integer alternative. One more matches
    // none, and neither does 1.5, so neither is rounded or converted to fit.
    EXPECT_EQ(read("9223372036854775807"), "Some(Integer(9223372036854775807))");
    // Null is taken by the optional field and leaves it empty, so it does not count as an
    // alternative that failed to match.
    EXPECT_EQ(read("null"), "None");
    EXPECT_EQ(read("9223372036854775808"),
              "param: data did not match any variant of untagged enum Param at line 1 column 108");
    // A mismatch is known only after the whole value has been read, so it is placed one byte
    // behind it: 1.5 takes columns 89 to 91 and the failure is in column 92.
    EXPECT_EQ(read("1.5"), "param: data did not match any variant of untagged enum Param at line 1 column 92");
    EXPECT_EQ(read(R"({"a":[1, 2]})"),
              "param: data did not match any variant of untagged enum Param at line 1 column 101");
    EXPECT_EQ(read("[1"), "param: expected `,` or `]` at line 1 column 91");
    // A malformed value is reported as such, with its place, though every alternative failed on it first.
    EXPECT_EQ(read(R"("a\q")"), "param: invalid escape at line 1 column 92");
    EXPECT_EQ(read("tru"), "param: expected ident at line 1 column 92");
    EXPECT_EQ(content_failure<Param>("1.5"), "data did not match any variant of untagged enum Param");
    EXPECT_EQ(read_from_content<Param>(Content(7)), Param{std::int64_t{7}});
}

TEST(Enumerations, ByNumber) {
    // A number passes two checks. It must fit u8, which 256 and -1 do not, and then be one of the
    // declared values, which 3 is not. The second failure has no place when the number is the
    // whole text; inside a list it gets the place and path of its element.
    const Case cases[] = {
        {"2", "ok"},
        {"3", "invalid value: 3, expected one of: 0, 1, 2"},
        {"256", "invalid value: integer `256`, expected u8 at line 1 column 3"},
        {"-1", "invalid value: integer `-1`, expected u8 at line 1 column 2"},
        {"1.0", "invalid type: floating point `1.0`, expected u8 at line 1 column 3"},
        {"null", "invalid type: null, expected u8 at line 1 column 4"},
        {"[3]", "[0]: invalid value: 3, expected one of: 0, 1, 2 at line 1 column 3"},
    };
    EXPECT_EQ(read_from_text<Color>("2"), Color::Blue);
    for (const Case& c : cases) {
        // The first byte picks the type to read, a list or a single enumeration.
        if (c.text.front() == '[') {
            EXPECT_EQ(text_failure<std::vector<Color>>(c.text), c.error) << c.text;
        } else {
            EXPECT_EQ(text_failure<Color>(c.text), c.error) << c.text;
        }
    }
    EXPECT_EQ(to_text(Color::Blue), "2");
    EXPECT_EQ(to_value(Color::Green), Value(1));
    // Diagnostics show the name, unlike JSON, where this enumeration is a number.
    EXPECT_EQ(diagnostic(Color::Green), "Green");
}

TEST(Enumerations, ByName) {
    const std::string names = "expected one of `CIRCLE`, `Circle`, `Square`";
    // A name may be given as a string or as the single key of an object whose value is null. Case
    // matters: `CIRCLE` and `Circle` are declared, `circle` is not. From text, a value of another
    // shape gives a plain "expected value", at the byte where the form stopped fitting.
    const Case text_cases[] = {
        {R"("Square")", "ok"},
        {R"("CIRCLE")", "ok"},
        {R"({"Square":null})", "ok"},
        {R"("circle")", "unknown variant `circle`, " + names + " at line 1 column 8"},
        {R"({"circle":null})", "unknown variant `circle`, " + names + " at line 1 column 9"},
        {R"({"Square":1})", "Square: invalid type: integer `1`, expected unit at line 1 column 11"},
        {R"({})", "expected value at line 1 column 2"},
        {R"({"Square":null,"x":null})", "expected value at line 1 column 14"},
        {"5", "expected value at line 1 column 1"},
        {"null", "expected value at line 1 column 1"},
    };
    for (const Case& c : text_cases) {
        EXPECT_EQ(text_failure<Shape>(c.text), c.error) << c.text;
    }
    // The same inputs as content: a wrong shape is described by its type or by the number of keys
    // wanted, since the value is complete before it is looked at.
    const Case content_cases[] = {
        {R"("CIRCLE")", "ok"},
        {R"({"Square":null})", "ok"},
        {R"("circle")", "unknown variant `circle`, " + names},
        {R"({"Square":1})", "invalid type: integer `1`, expected unit"},
        {R"({})", "invalid value: map, expected map with a single key"},
        {R"({"Square":null,"x":null})", "invalid value: map, expected map with a single key"},
        {"5", "invalid type: integer `5`, expected string or map"},
        {"null", "invalid type: null, expected string or map"},
    };
    for (const Case& c : content_cases) {
        EXPECT_EQ(content_failure<Shape>(c.text), c.error) << c.text;
    }
    EXPECT_EQ(read_from_text<Shape>(R"("CIRCLE")"), Shape::Circle);
    // `CIRCLE` and `Circle` read to the same enumerator, and writing uses the second spelling, so
    // text does not always come back as it was read.
    EXPECT_EQ(to_text(Shape::Circle), R"("Circle")");
}

TEST(Enumerations, ByNameInsideAFlattenedPartUsesTheParsedValueWording) {
    auto failure = [](std::string_view shape) {
        return text_failure<Outer>(R"({"type":"Circle","color":0,"__name":"h","templates":[],"location":["p",1,2,3,4],)"
                                   R"("shape":)" + std::string(shape) + "}");
    };
    // The wording is that of content, yet a place is given: column 90, the closing brace of the
    // outer record, right behind the 5 in column 89.
    EXPECT_EQ(failure("5"), "invalid type: integer `5`, expected string or map at line 1 column 90");
    EXPECT_EQ(failure("{}"), "invalid value: map, expected map with a single key at line 1 column 91");
    EXPECT_EQ(failure(R"({"Square":null})"), "ok");
}

TEST(Record, WritesTextInDeclarationOrderAndValuesSorted) {
    auto r = read_from_text<Outer>(full_outer);
    ASSERT_TRUE(r);
    // Flattened members are written where their part is declared, so `vars` and the base's fields
    // come between `type` and `color`. The undeclared key is gone, and the location read from an
    // array is written as an object.
    EXPECT_EQ(to_text(*r),
              R"({"type":"Square","vars":{"a":[1.5],"b":1},"__name":"h","active":true,"templates":["t"],)"
              R"("location":{"path":"p","first_line":1,"first_column":2,"last_line":3,"last_column":4},)"
              R"("shape":"Circle","color":2,"param":"x"})");
    // A value keeps its keys sorted at each level, so the same record gives a different order from
    // the one above.
    EXPECT_EQ(to_text(to_value(*r)),
              R"({"__name":"h","active":true,"color":2,)"
              R"("location":{"first_column":2,"first_line":1,"last_column":4,"last_line":3,"path":"p"},)"
              R"("param":"x","shape":"Circle","templates":["t"],"type":"Square","vars":{"a":[1.5],"b":1}})");
    // What is written reads back to the same record.
    EXPECT_EQ(read_from_text<Outer>(to_text(*r)), *r);

    std::string body;
    TextWriter w(body);
    w.begin_object();
    w.key("author");
    w.string("me");
    // Writes only the members, without braces, so the caller opens and closes the object and can
    // put members of its own, here `author`, beside them.
    write_record_entries(w, Location{"p", 1, 2, 3, 4});
    w.end_object();
    EXPECT_EQ(body, R"({"author":"me","path":"p","first_line":1,"first_column":2,"last_line":3,"last_column":4})");
}

TEST(Record, DiagnosticText) {
    auto r = read_from_text<Outer>(full_outer);
    ASSERT_TRUE(r);
    // Shows member names and nesting of the C++ types, so `type` appears as `kind` and `__name` as
    // `full_name` inside the base, where the JSON text is flat.
    EXPECT_EQ(diagnostic(*r),
              R"(Outer { kind: Square, middle: Middle { vars: Some({"a": Array [Number(1.5)], "b": Number(1)}), )"
              R"(base: Base { full_name: "h", active: Some(true), templates: ["t"], location: Location { path: "p", )"
              R"(first_line: 1, first_column: 2, last_line: 3, last_column: 4 }, shape: Some(Circle) } }, )"
              R"(color: Blue, param: Some(String("x")) })");
    // The pretty form breaks the contents of Some onto a line of their own, ends each entry with a
    // comma and escapes the quote in the string.
    EXPECT_EQ(diagnostic_pretty(Pair{"a\"b", std::nullopt, true}),
              "Pair {\n    a: \"a\\\"b\",\n    b: None,\n    c: Some(\n        true,\n    ),\n}");
    // An empty list stays on one line, without a break between the brackets.
    EXPECT_EQ(diagnostic_pretty(std::vector<Single>{}), "[]");
    EXPECT_EQ(diagnostic_pretty(std::vector<Single>{{true}}), "[\n    Single {\n        flag: true,\n    },\n]");
}

// A form written by hand: an object tagged by its "type" member, whose other members are held as content
// for a second reading pass (the shape of an event stream line).
struct Tagged {
    std::string tag;
    // Kept in reading order and not yet checked against a record, since which record applies is
    // known only from the tag, and that may come last.
    Content::Members members;
};

struct TaggedForm {
    using value_type = Tagged;
    // Hands read_map a check for each key, a reader for its value and a final check for the end of
    // the object. A false from one of them means that a failure has been recorded through the
    // builder, and reading stops.
    template <class B>
    static bool read(B& b, Tagged& out) {
        // Shared by the three callbacks below; an empty `out.tag` could not serve instead, as an
        // empty string is a possible tag.
        bool tagged = false;
        return b.read_map(
            "internally tagged enum Event",
            [&](std::string_view key) {
                // Passes other keys without a look, repeated ones included. A second `type` is
                // refused here, before its value is read, hence column 18, the closing quote of
                // the key.
                return key != "type" || !tagged || b.fail_custom("duplicate field `type`", detail::Where::late);
            },
            [&](std::string_view key, auto& vb) {
                if (key == "type") {
                    tagged = true;
                    std::string_view s;
                    if (!vb.read_string(s, "variant identifier")) {
                        return false;
                    }
                    // Copies the characters, so the tag does not depend on the storage behind the
                    // view once this callback returns.
                    out.tag = s;
                    return true;
                }
                // The member is added with empty content and then filled in place, which avoids a
                // second copy of a large value. The reference to it is taken after push_back,
                // since growing the vector may move the members.
                out.members.push_back({std::string(key), Content()});
                return vb.read_content(out.members.back().value);
            },
            [&] { return tagged || b.fail_custom("missing field `type`", detail::Where::late); });
    }
    static void write(TextWriter&, const Tagged&) {}
    static Value to_value(const Tagged&) { return {}; }
};

TEST(CustomForm, ReadsATaggedObjectAndHoldsTheRest) {
    auto read = [](std::string_view text) {
        auto r = read_from_text<Tagged, TaggedForm>(text);
        if (!r) {
            return r.error().to_string();
        }
        // The second pass: the members held back become an object in content form and are read as
        // a plain record, where the undeclared `x` is ignored.
        auto flapping = read_from_content<Single>(Content(r->members));
        return r->tag + ": " + (flapping ? diagnostic(*flapping) : flapping.error().to_string());
    };
    EXPECT_EQ(read(R"({"flag":true,"type":"Flapping","x":[1]})"), "Flapping: Single { flag: true }");
    // The wrong type of `flag` is noticed only in the second pass, so the tag is already known and
    // the failure has no place.
    EXPECT_EQ(read(R"({"flag":1,"type":"Flapping"})"), "Flapping: invalid type: integer `1`, expected a boolean");
    // That `type` is missing is certain only at the end of the object, so the failure is placed at
    // the closing brace, column 13.
    EXPECT_EQ(read(R"({"flag":true})"), "missing field `type` at line 1 column 13");
    EXPECT_EQ(read(R"({"type":"A","type":"A"})"), "duplicate field `type` at line 1 column 18");
    EXPECT_EQ(read(R"({"type":5})"), "type: invalid type: integer `5`, expected variant identifier at line 1 column 9");
    // Malformed JSON in a held member fails in the first pass, with its path and place, although
    // no record has been chosen for it.
    EXPECT_EQ(read(R"({"x":[1,}]})"), "x[1]: expected value at line 1 column 9");
    EXPECT_EQ(read("null"), "invalid type: null, expected internally tagged enum Event at line 1 column 4");
}

}  // namespace
}  // namespace ostrel::json::test
