// Small records declared only for the tests of the JSON layer.
#pragma once

#include "ostrel/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ostrel::json::test {

// Pairs small structs and enums with constexpr descriptions of their JSON form, so that tests can
// read and write them. An enum is described by a free json_enum function, a struct by a static
// json_record or json_untagged member. The structs nest: Outer flattens Middle, which flattens
// Base. The defaulted comparisons let a test check a whole record at once.
enum class Color : std::uint8_t { Red = 0, Green = 1, Blue = 2 };
// The unnamed argument only selects the overload by enum type; its value is not used.
constexpr auto json_enum(Color) {
    using enum Color;
    // EnumWire::number makes the number the JSON form, so Green is 1 there, while Shape below goes
    // by name.
    return enum_table<Color>("Color", EnumWire::number, {{Red, "Red"}, {Green, "Green"}, {Blue, "Blue"}});
}

enum class Shape : std::uint8_t { Circle, Square };
constexpr auto json_enum(Shape) {
    using enum Shape;
    // The empty third member is there so that "CIRCLE" can be given as the fourth; Square leaves
    // both at their defaults.
    return enum_table<Shape>("Shape", EnumWire::name, {{Circle, "Circle", {}, "CIRCLE"}, {Square, "Square"}});
}

struct Location {
    std::string path;
    std::uint64_t first_line = 0;
    std::uint64_t first_column = 0;
    std::uint64_t last_line = 0;
    std::uint64_t last_column = 0;
    friend bool operator==(const Location&, const Location&) = default;

    static constexpr auto json_record() {
        using R = Location;
        return record("Location", field<&R::path>("path"), field<&R::first_line>("first_line"),
                      field<&R::first_column>("first_column"), field<&R::last_line>("last_line"),
                      field<&R::last_column>("last_column"));
    }
};

struct Base {
    std::string full_name;
    std::optional<bool> active;
    std::vector<std::string> templates;
    Location location;
    std::optional<Shape> shape;
    friend bool operator==(const Base&, const Base&) = default;

    static constexpr auto json_record() {
        using R = Base;
        // The member is full_name, but its JSON key is "__name": key() overrides the name given to
        // field().
        return record("Base", field<&R::full_name>("full_name").key("__name"), field<&R::active>("active"),
                      field<&R::templates>("templates"), field<&R::location>("location"),
                      field<&R::shape>("shape"));
    }
};

struct Middle {
    std::optional<Value::Object> vars;
    Base base;
    friend bool operator==(const Middle&, const Middle&) = default;

    static constexpr auto json_record() {
        using R = Middle;
        // Base's keys stand beside "vars" in the same object, not under "base", so a key added
        // here must differ from Base's.
        return record("Middle", field<&R::vars>("vars"), flatten<&R::base>("base"));
    }
};

struct Param {
    std::variant<std::string, bool, std::int64_t> value;
    friend bool operator==(const Param&, const Param&) = default;
    static constexpr auto json_untagged() {
        // A bare JSON value picks the alternative: "x" is the string, true the bool, 7 the
        // integer. A default Param holds an empty string, the variant's first type.
        return untagged("Param", alternative<std::string>("String"), alternative<bool>("Boolean"),
                        alternative<std::int64_t>("Integer"));
    }
};

struct Outer {
    Shape kind = Shape::Circle;
    Middle middle;
    Color color = Color::Red;
    std::optional<Param> param;
    friend bool operator==(const Outer&, const Outer&) = default;

    static constexpr auto json_record() {
        using R = Outer;
        // Two levels of flattening put "type", "vars", "__name", "active", "templates",
        // "location", "shape", "color" and "param" in one object.
        return record("Outer", field<&R::kind>("kind").key("type"), flatten<&R::middle>("middle"),
                      field<&R::color>("color"), field<&R::param>("param"));
    }
};

/// A record whose second field may be missing from the array form.
struct Pair {
    std::string a;
    std::optional<std::int64_t> b;
    std::optional<bool> c;
    friend bool operator==(const Pair&, const Pair&) = default;

    static constexpr auto json_record() {
        using R = Pair;
        // The std::optional type and the optional() mark are separate: b has both, c has only the
        // type.
        return record("Pair", field<&R::a>("a"), field<&R::b>("b").optional(), field<&R::c>("c"));
    }
};

/// A record of one field.
struct Single {
    bool flag = false;
    friend bool operator==(const Single&, const Single&) = default;
    static constexpr auto json_record() { return record("Single", field<&Single::flag>("flag")); }
};

}  // namespace ostrel::json::test
