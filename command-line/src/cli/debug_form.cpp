// The multi-line debug form of the parsed command line.
#include "trelm_quorvix/cli/debug_form.hpp"

#include "trelm_quorvix/debug_quote.hpp"

#include <fmt/format.h>

#include <utility>

namespace trelm_quorvix::cli {

namespace {

/// One value of the debug form: a plain word, a record with named fields, or a wrapper around one value.
struct Node {
    // The kind decides how `write` reads the other members: a leaf ignores `fields`, a record
    // prints them all with their names, and a wrapper prints only the first.
    enum class Kind : std::uint8_t { Leaf, Record, Wrapper };
    Kind kind = Kind::Leaf;
    // For a leaf this is the whole printed text, already quoted where needed; otherwise it is the
    // name before the bracket.
    std::string head;
    // A vector keeps the fields in the order in which they are printed, and its separate storage
    // lets a node contain further nodes.
    std::vector<std::pair<std::string, Node>> fields;  ///< for Wrapper: one entry with an empty name
};

// Takes the text as it is to be printed: nothing is quoted or escaped later on.
Node leaf(std::string text) { return Node{Node::Kind::Leaf, std::move(text), {}}; }

Node record(std::string name, std::vector<std::pair<std::string, Node>> fields) {
    // Without fields only the name is printed, with no empty pair of braces after it.
    if (fields.empty()) {
        return leaf(std::move(name));
    }
    return Node{Node::Kind::Record, std::move(name), std::move(fields)};
}

// Builds the single nameless entry that `write` relies on when it takes the front of a wrapper's
// fields.
Node wrapper(std::string name, Node inner) {
    std::vector<std::pair<std::string, Node>> fields;
    fields.emplace_back(std::string(), std::move(inner));
    return Node{Node::Kind::Wrapper, std::move(name), std::move(fields)};
}

// `indent` counts levels, not spaces. The caller has already placed the cursor, so the first line
// gets no indentation here; only the lines that follow do. No line break is written after the
// node, which lets the caller add its comma.
void write(std::string& out, const Node& node, std::size_t indent) {
    // Children stand one level deeper, at four spaces a level: at indent 1 they start after 8
    // spaces, and the closing bracket after 4.
    const std::string inner((indent + 1) * 4, ' ');
    switch (node.kind) {
        case Node::Kind::Leaf:
            out += node.head;
            return;
        case Node::Kind::Record:
            out += node.head + " {\n";
            for (const auto& [name, child] : node.fields) {
                out += inner + name + ": ";
                write(out, child, indent + 1);
                // The last field gets its comma too, so each field is written the same way.
                out += ",\n";
            }
            out += std::string(indent * 4, ' ') + "}";
            return;
        case Node::Kind::Wrapper:
            out += node.head + "(\n" + inner;
            // Requires a non-empty `fields`, which `wrapper` guarantees for the nodes it makes.
            write(out, node.fields.front().second, indent + 1);
            out += ",\n" + std::string(indent * 4, ' ') + ")";
            return;
    }
}

Node text(const std::string& value) { return leaf(debug_quote(value)); }

// Built as a leaf rather than with `wrapper`, so that a present value stays on one line as
// `Some(...)` instead of being spread over three.
Node optional_text(const std::optional<std::string>& value) {
    return value ? leaf("Some(" + debug_quote(*value) + ")") : leaf("None");
}

Node boolean(bool value) { return leaf(value ? "true" : "false"); }

// Works for an element type that has a `describe` overload whose result carries a `debug_name`.
// The list is one leaf, so it stays on a single line however long it gets, and an empty vector
// prints as `[]`.
template <class E>
Node list(const std::vector<E>& values) {
    std::vector<std::string> names;
    for (const E v : values) {
        names.emplace_back(describe(v).debug_name);
    }
    return leaf(fmt::format("[{}]", fmt::join(names, ", ")));
}

using Fields = std::vector<std::pair<std::string, Node>>;

Node node_of(const InstanceCommand& c) {
    // The visitor needs a call operator for each alternative of the variant; with one lacking,
    // `std::visit` does not compile. The other visitors below depend on this in the same way.
    struct V {
        Node operator()(const InstanceCommand::List&) const { return leaf("List"); }
        Node operator()(const InstanceCommand::MasterOf& v) const {
            return record("MasterOf", Fields{{"host", text(v.host)}, {"refresh", boolean(v.refresh)}});
        }
        Node operator()(const InstanceCommand::RefreshCache&) const { return leaf("RefreshCache"); }
    };
    return std::visit(V{}, c.value);
}

Node node_of(const ProblemCommand& c) {
    // Reads the `List` alternative directly instead of visiting; `std::get` would throw
    // `std::bad_variant_access` for another one.
    const ProblemListParameters& p = std::get<ProblemCommand::List>(c.value).params;
    // Two layers are printed here: `List(` on the outside, and inside it the parameter record with
    // its own name and braces, one level deeper.
    return wrapper("List", record("ProblemListParameters",
                                  Fields{{"host", optional_text(p.host)},
                                         {"service", optional_text(p.service)},
                                         {"state", list(p.state)},
                                         {"acknowledged", leaf(std::string(filter::describe(p.acknowledged).debug_name))},
                                         {"in_downtime", leaf(std::string(filter::describe(p.in_downtime).debug_name))},
                                         {"soft", boolean(p.soft)},
                                         {"include_down_hosts", boolean(p.include_down_hosts)},
                                         {"fail_if_any", boolean(p.fail_if_any)}}));
}

Node node_of(const ServiceCommand& c) {
    struct V {
        Node operator()(const ServiceCommand::List& v) const {
            // Filters that were not given still appear, as `None`, so the set of printed fields
            // does not depend on the input.
            return record("List", Fields{{"host", optional_text(v.host)},
                                         {"service", optional_text(v.service)},
                                         {"group", optional_text(v.group)},
                                         {"state", list(v.state)}});
        }
        Node operator()(const ServiceCommand::Show& v) const {
            // Both members are plain strings here, so they print without the `Some(...)` that the
            // list form above puts around them.
            return record("Show", Fields{{"host", text(v.host)}, {"service", text(v.service)}});
        }
    };
    return std::visit(V{}, c.value);
}

Node node_of(const HostCommand& c) {
    struct V {
        Node operator()(const HostCommand::List& v) const {
            return record("List", Fields{{"host", optional_text(v.host)}, {"group", optional_text(v.group)}});
        }
        Node operator()(const HostCommand::Show& v) const { return record("Show", Fields{{"host", text(v.host)}}); }
    };
    return std::visit(V{}, c.value);
}

Node node_of(const AckCommand& c) {
    struct V {
        Node operator()(const AckCommand::Add& v) const {
            // `expiry` is printed as the text it holds, quoted and not interpreted as a time;
            // `None` means there is none.
            return record("Add", Fields{{"host", text(v.host)},
                                        {"service", optional_text(v.service)},
                                        {"comment", text(v.comment)},
                                        {"expiry", optional_text(v.expiry)},
                                        {"sticky", boolean(v.sticky)},
                                        {"notify", boolean(v.notify)},
                                        {"persistent", boolean(v.persistent)}});
        }
        Node operator()(const AckCommand::Remove& v) const {
            return record("Remove", Fields{{"host", text(v.host)}, {"service", optional_text(v.service)}});
        }
    };
    return std::visit(V{}, c.value);
}

Node node_of(const DowntimeCommand& c) {
    struct V {
        Node operator()(const DowntimeCommand::List& v) const {
            return record("List", Fields{{"host", optional_text(v.host)}, {"service", optional_text(v.service)}});
        }
        Node operator()(const DowntimeCommand::Add& v) const {
            // `start` and `end` are strings as well and appear quoted, just as they are stored.
            return record("Add", Fields{{"host", text(v.host)},
                                        {"service", optional_text(v.service)},
                                        {"all_services", boolean(v.all_services)},
                                        {"child_hosts", boolean(v.child_hosts)},
                                        {"start", text(v.start)},
                                        {"end", text(v.end)},
                                        {"comment", text(v.comment)}});
        }
        Node operator()(const DowntimeCommand::Remove& v) const {
            // The name, host and service are all optional in this form, so each prints as
            // `Some(...)` or `None`, and no combination of them is rejected here.
            return record("Remove", Fields{{"name", optional_text(v.name)},
                                           {"host", optional_text(v.host)},
                                           {"service", optional_text(v.service)},
                                           {"all_services", boolean(v.all_services)}});
        }
    };
    return std::visit(V{}, c.value);
}

Node node_of(const CheckCommand& c) {
    struct V {
        Node operator()(const CheckCommand::Reschedule& v) const {
            return record("Reschedule", Fields{{"host", optional_text(v.host)},
                                               {"service", optional_text(v.service)},
                                               {"all_services", boolean(v.all_services)},
                                               {"all_hosts", boolean(v.all_hosts)},
                                               {"non_ok", boolean(v.non_ok)},
                                               {"quiet_fail", boolean(v.quiet_fail)}});
        }
        Node operator()(const CheckCommand::SubmitResult& v) const {
            // The exit status is formatted directly into a leaf, so it appears without quotes,
            // unlike the plugin output.
            return record("SubmitResult", Fields{{"host", text(v.host)},
                                                 {"service", optional_text(v.service)},
                                                 {"exit_status", leaf(fmt::format("{}", v.exit_status))},
                                                 {"plugin_output", text(v.plugin_output)},
                                                 {"quiet_fail", boolean(v.quiet_fail)}});
        }
    };
    return std::visit(V{}, c.value);
}

Node node_of(const EventCommand& c) {
    // As with the problem command, `std::get` throws if the variant holds something other than
    // `Watch`.
    const auto& v = std::get<EventCommand::Watch>(c.value);
    return record("Watch", Fields{{"host", optional_text(v.host)},
                                  {"service", optional_text(v.service)},
                                  {"types", list(v.types)}});
}

// Adds the outer layer of a command: its group name with one field `cmd`, whose node comes from
// the overload for that group's type. Those overloads must be declared above this function to be
// found.
Node node_of(const Command& c) {
    struct V {
        Node operator()(const Command::Instance& v) const { return record("Instance", Fields{{"cmd", node_of(v.cmd)}}); }
        Node operator()(const Command::Problem& v) const { return record("Problem", Fields{{"cmd", node_of(v.cmd)}}); }
        Node operator()(const Command::Service& v) const { return record("Service", Fields{{"cmd", node_of(v.cmd)}}); }
        Node operator()(const Command::Host& v) const { return record("Host", Fields{{"cmd", node_of(v.cmd)}}); }
        Node operator()(const Command::Ack& v) const { return record("Ack", Fields{{"cmd", node_of(v.cmd)}}); }
        Node operator()(const Command::Downtime& v) const {
            return record("Downtime", Fields{{"cmd", node_of(v.cmd)}});
        }
        Node operator()(const Command::Check& v) const { return record("Check", Fields{{"cmd", node_of(v.cmd)}}); }
        Node operator()(const Command::Event& v) const { return record("Event", Fields{{"cmd", node_of(v.cmd)}}); }
        Node operator()(const Command::GenerateManpage& v) const {
            // `native()` gives the path's own string, which is then quoted like the other texts;
            // formatting the path itself could bring its own quoting.
            return record("GenerateManpage", Fields{{"output_dir", leaf(debug_quote(v.output_dir.native()))}});
        }
        Node operator()(const Command::GenerateShellCompletion& v) const {
            return record("GenerateShellCompletion",
                          Fields{{"output_file", leaf(debug_quote(v.output_file.native()))},
                                 {"shell", leaf(std::string(describe(v.shell).debug_name))}});
        }
    };
    return std::visit(V{}, c.value);
}

}  // namespace

// Expects `nanoseconds` to hold less than one second: with whole seconds present only nine digits
// of the fraction are produced, so anything above that would be lost.
std::string debug_form(const Duration& duration) {
    // The largest unit that keeps a whole part, with the fraction's trailing zeros dropped.
    std::uint64_t whole = duration.seconds;
    // These starting values fit a duration of at least one second; the smaller units replace them
    // below. `scale` is the number of fraction steps in one unit.
    std::uint64_t fraction = duration.nanoseconds;
    std::uint64_t scale = 1'000'000'000;
    std::string_view unit = "s";
    if (duration.seconds == 0) {
        // 1'500'000 ns give a whole part of 1 and a fraction of 500'000 at scale 1'000'000, which
        // prints as `1.5ms`.
        if (duration.nanoseconds >= 1'000'000) {
            whole = duration.nanoseconds / 1'000'000;
            fraction = duration.nanoseconds % 1'000'000;
            scale = 1'000'000;
            unit = "ms";
        } else if (duration.nanoseconds >= 1'000) {
            whole = duration.nanoseconds / 1'000;
            fraction = duration.nanoseconds % 1'000;
            scale = 1'000;
            unit = "µs";
        } else {
            // Nanoseconds are the smallest unit and have no fraction. A zero duration ends up here
            // too and prints as `0ns`.
            whole = duration.nanoseconds;
            fraction = 0;
            unit = "ns";
        }
    }
    std::string out = fmt::format("{}", whole);
    if (fraction != 0) {
        std::string digits;
        // Starting at a tenth of the scale writes one digit per decimal place, including leading
        // zeros: 2 s and 50'000'000 ns give `050000000`, which is trimmed to `05` and printed as
        // `2.05s`. Formatting the fraction as a plain number would lose that first zero.
        for (std::uint64_t s = scale / 10; s > 0; s /= 10) {
            digits += static_cast<char>('0' + (fraction / s) % 10);
        }
        // Only zeros at the end go; those between the point and the first other digit carry value
        // and stay.
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        out += "." + digits;
    }
    out += unit;
    return out;
}

std::string debug_form(const Options& options) {
    // Spelled out here because the directory is a path, while `optional_text` takes an optional
    // string; the printed form is the same.
    const Node config_dir = options.config_dir ? leaf("Some(" + debug_quote(options.config_dir->native()) + ")")
                                               : leaf("None");
    // The fields print in the order listed here, with the command last, as it is the one that
    // nests further.
    const Node root = record(
        "Options", Fields{{"config_dir", config_dir},
                          {"instance", optional_text(options.instance)},
                          {"output", leaf(std::string(output::describe(options.output).debug_name))},
                          {"password_timeout", leaf(debug_form(options.password_timeout))},
                          {"timeout", leaf(debug_form(options.timeout))},
                          {"connect_timeout", leaf(debug_form(options.connect_timeout))},
                          {"command", node_of(options.command)}});
    std::string out;
    // Level 0 puts the closing brace at the start of its line. The text ends with that brace,
    // without a line break.
    write(out, root, 0);
    return out;
}

}  // namespace trelm_quorvix::cli
