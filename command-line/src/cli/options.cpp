// Reads the parse result of the quorvix tree into `cli::Options`.
#include "trelm_quorvix/cli/options.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace trelm_quorvix::cli {

namespace {

// A value, or a message that Options::parse prints as an internal error. Such a message means that
// the reader and the command tree do not fit together, not that the user typed something wrong.
template <class T>
using Read = tl::expected<T, std::string>;

// An absent option becomes nullopt, while a value that is present but empty stays a string of
// length zero.
std::optional<std::string> optional_text(const Matches& m, std::string_view id) {
    if (const auto* v = m.one<std::string>(id)) {
        return *v;
    }
    return std::nullopt;
}

// T has to be the type that Parser::convert stored: std::size_t for an option with listed values,
// std::string for one without a parser, and otherwise whatever the parser of the option produces.
template <class T>
Read<T> needed(const Matches& m, std::string_view id) {
    if (const auto* v = m.one<T>(id)) {
        return *v;
    }
    return tl::make_unexpected(fmt::format("no value for `{}`", id));
}

// The parser stores the position of the chosen value, not its text, so `list` must have the same
// order as the option's possible values: index 1 yields list[1].value. Reordering one without the
// other would silently select a different value.
template <class E, std::size_t N>
Read<E> one_of(const Matches& m, std::string_view id, const ValueList<E, N>& list) {
    const auto index = needed<std::size_t>(m, id);
    // A failed read is tested first, because dereferencing `index` without a value is undefined.
    if (!index || *index >= N) {
        return tl::make_unexpected(fmt::format("no value of the list for `{}`", id));
    }
    return list[*index].value;
}

// The counterpart of one_of for options that may be repeated. The values keep the order in which
// `many` yields them, nothing to read gives an empty vector and not an error, and the first index
// outside the list discards the whole result.
template <class E, std::size_t N>
Read<std::vector<E>> many_of(const Matches& m, std::string_view id, const ValueList<E, N>& list) {
    std::vector<E> out;
    for (const std::size_t index : m.many<std::size_t>(id)) {
        if (index >= N) {
            return tl::make_unexpected(fmt::format("no value of the list for `{}`", id));
        }
        out.push_back(list[index].value);
    }
    return out;
}

/// The matches of the chosen subcommand of `m`, with its name.
Read<std::pair<std::string_view, const Matches*>> chosen(const Matches& m) {
    // The returned pointer refers into `m`, so the pair is usable just as long as the matches are
    // alive.
    if (m.subcommand() == nullptr) {
        return tl::make_unexpected(std::string("no subcommand chosen"));
    }
    return std::pair<std::string_view, const Matches*>{m.subcommand_name(), m.subcommand()};
}

std::string unknown(std::string_view name) { return fmt::format("unknown subcommand `{}`", name); }

// The readers for the namespaces share this shape: take the chosen leaf, compare its name, and
// build the command from the values of the leaf. The names and ids are plain strings that have to
// agree with the command tree; a subcommand renamed there alone ends in `unknown`, and
// Options::parse then terminates the program.
Read<InstanceCommand> read_instance(const Matches& ns) {
    auto sub = chosen(ns);
    if (!sub) {
        return tl::make_unexpected(sub.error());
    }
    const auto [name, m] = *sub;
    if (name == "list") {
        return InstanceCommand{InstanceCommand::List{}};
    }
    if (name == "master-of") {
        auto host = needed<std::string>(*m, "host");
        if (!host) {
            return tl::make_unexpected(host.error());
        }
        return InstanceCommand{InstanceCommand::MasterOf{std::move(*host), m->flag("refresh")}};
    }
    if (name == "refresh-cache") {
        return InstanceCommand{InstanceCommand::RefreshCache{}};
    }
    return tl::make_unexpected(unknown(name));
}

Read<ProblemCommand> read_problem(const Matches& ns) {
    auto sub = chosen(ns);
    if (!sub) {
        return tl::make_unexpected(sub.error());
    }
    const auto [name, m] = *sub;
    if (name != "list") {
        return tl::make_unexpected(unknown(name));
    }
    auto state = many_of(*m, "state", state_arg_values);
    // These two need a value even when the user gives none, so the tree has to supply a default
    // for both. `state` has no such need, since many_of accepts an empty list.
    auto acknowledged = one_of(*m, "acknowledged", filter::yes_no_any_list());
    auto in_downtime = one_of(*m, "in_downtime", filter::yes_no_any_list());
    // The three reads share one message, so the text of the failed one is dropped here.
    if (!state || !acknowledged || !in_downtime) {
        return tl::make_unexpected(std::string("problem list: unreadable value"));
    }
    // The fields are filled by position. The three flags at the end have the same type, as do host
    // and service, so a swapped pair would compile and quietly change the meaning of the command.
    return ProblemCommand{ProblemCommand::List{ProblemListParameters{
        optional_text(*m, "host"), optional_text(*m, "service"), std::move(*state), *acknowledged, *in_downtime,
        m->flag("soft"), m->flag("include_down_hosts"), m->flag("fail_if_any")}}};
}

Read<ServiceCommand> read_service(const Matches& ns) {
    auto sub = chosen(ns);
    if (!sub) {
        return tl::make_unexpected(sub.error());
    }
    const auto [name, m] = *sub;
    if (name == "list") {
        auto state = many_of(*m, "state", state_arg_values);
        if (!state) {
            return tl::make_unexpected(state.error());
        }
        // Host, service and group are optional texts in this fixed order; the compiler cannot
        // notice an exchange.
        return ServiceCommand{ServiceCommand::List{optional_text(*m, "host"), optional_text(*m, "service"),
                                                   optional_text(*m, "group"), std::move(*state)}};
    }
    if (name == "show") {
        auto host = needed<std::string>(*m, "host");
        auto service = needed<std::string>(*m, "service");
        // Unlike the filters of `list`, both names are mandatory here, as they identify the one
        // service to show.
        if (!host || !service) {
            return tl::make_unexpected(std::string("service show: missing value"));
        }
        return ServiceCommand{ServiceCommand::Show{std::move(*host), std::move(*service)}};
    }
    return tl::make_unexpected(unknown(name));
}

// `list` treats host and group as optional filters and cannot fail once it is chosen, whereas
// `show` fails without a host.
Read<HostCommand> read_host(const Matches& ns) {
    auto sub = chosen(ns);
    if (!sub) {
        return tl::make_unexpected(sub.error());
    }
    const auto [name, m] = *sub;
    if (name == "list") {
        return HostCommand{HostCommand::List{optional_text(*m, "host"), optional_text(*m, "group")}};
    }
    if (name == "show") {
        auto host = needed<std::string>(*m, "host");
        if (!host) {
            return tl::make_unexpected(host.error());
        }
        return HostCommand{HostCommand::Show{std::move(*host)}};
    }
    return tl::make_unexpected(unknown(name));
}

Read<AckCommand> read_ack(const Matches& ns) {
    auto sub = chosen(ns);
    if (!sub) {
        return tl::make_unexpected(sub.error());
    }
    const auto [name, m] = *sub;
    // Both subcommands need the host, so it is read before the name is looked at. A subcommand
    // without a host would have to be handled above this line, or it would fail here.
    auto host = needed<std::string>(*m, "host");
    if (!host) {
        return tl::make_unexpected(host.error());
    }
    if (name == "add") {
        auto comment = needed<std::string>(*m, "comment");
        if (!comment) {
            return tl::make_unexpected(comment.error());
        }
        // `expiry` is passed on as the text that was typed and is not interpreted here. The flags
        // sticky, notify and persistent are matched by position.
        return AckCommand{AckCommand::Add{std::move(*host), optional_text(*m, "service"), std::move(*comment),
                                          optional_text(*m, "expiry"), m->flag("sticky"), m->flag("notify"),
                                          m->flag("persistent")}};
    }
    if (name == "remove") {
        return AckCommand{AckCommand::Remove{std::move(*host), optional_text(*m, "service")}};
    }
    return tl::make_unexpected(unknown(name));
}

Read<DowntimeCommand> read_downtime(const Matches& ns) {
    auto sub = chosen(ns);
    if (!sub) {
        return tl::make_unexpected(sub.error());
    }
    const auto [name, m] = *sub;
    if (name == "list") {
        return DowntimeCommand{DowntimeCommand::List{optional_text(*m, "host"), optional_text(*m, "service")}};
    }
    if (name == "add") {
        auto host = needed<std::string>(*m, "host");
        auto start = needed<std::string>(*m, "start");
        auto end = needed<std::string>(*m, "end");
        auto comment = needed<std::string>(*m, "comment");
        // Start and end are checked for presence alone; they travel on as text and are neither
        // parsed nor compared at this point.
        if (!host || !start || !end || !comment) {
            return tl::make_unexpected(std::string("downtime add: missing value"));
        }
        return DowntimeCommand{DowntimeCommand::Add{std::move(*host), optional_text(*m, "service"),
                                                    m->flag("all_services"), m->flag("child_hosts"),
                                                    std::move(*start), std::move(*end), std::move(*comment)}};
    }
    if (name == "remove") {
        // Nothing is mandatory for this reader, so it accepts whatever combination arrives.
        // Relations between options that the tree declares have been checked by the parser before
        // this runs.
        return DowntimeCommand{DowntimeCommand::Remove{optional_text(*m, "name"), optional_text(*m, "host"),
                                                       optional_text(*m, "service"), m->flag("all_services")}};
    }
    return tl::make_unexpected(unknown(name));
}

Read<CheckCommand> read_check(const Matches& ns) {
    auto sub = chosen(ns);
    if (!sub) {
        return tl::make_unexpected(sub.error());
    }
    const auto [name, m] = *sub;
    // There are only optional texts and flags here, so this branch has no error of its own. The
    // four flags follow the order of the fields in Reschedule.
    if (name == "reschedule") {
        return CheckCommand{CheckCommand::Reschedule{optional_text(*m, "host"), optional_text(*m, "service"),
                                                     m->flag("all_services"), m->flag("all_hosts"),
                                                     m->flag("non_ok"), m->flag("quiet_fail")}};
    }
    if (name == "submit-result") {
        auto host = needed<std::string>(*m, "host");
        // The option's parser has to store exactly std::uint64_t. The number is handed on
        // unchanged, with no range check in this function.
        auto status = needed<std::uint64_t>(*m, "exit_status");
        auto output = needed<std::string>(*m, "plugin_output");
        if (!host || !status || !output) {
            return tl::make_unexpected(std::string("check submit-result: missing value"));
        }
        return CheckCommand{CheckCommand::SubmitResult{std::move(*host), optional_text(*m, "service"), *status,
                                                       std::move(*output), m->flag("quiet_fail")}};
    }
    return tl::make_unexpected(unknown(name));
}

Read<EventCommand> read_event(const Matches& ns) {
    auto sub = chosen(ns);
    if (!sub) {
        return tl::make_unexpected(sub.error());
    }
    const auto [name, m] = *sub;
    if (name != "watch") {
        return tl::make_unexpected(unknown(name));
    }
    // The indices refer to event_type_arg_values, which therefore has to keep the order of the
    // possible values of `types`.
    auto types = many_of(*m, "types", event_type_arg_values);
    if (!types) {
        return tl::make_unexpected(types.error());
    }
    return EventCommand{EventCommand::Watch{optional_text(*m, "host"), optional_text(*m, "service"), std::move(*types)}};
}

// Variant is named by the caller and Inner is deduced: wrap<Command::Host>(read_host(*m)) takes a
// Read<HostCommand> and yields a Command holding Command::Host. An error passes through with its
// text unchanged.
template <class Variant, class Inner>
Read<Command> wrap(Read<Inner> inner) {
    if (!inner) {
        return tl::make_unexpected(inner.error());
    }
    return Command{Variant{std::move(*inner)}};
}

// Walks one level per call of `chosen`. For "host show", the root names "host", whose matches go
// to read_host; there the chosen leaf is "show", and its matches hold the host value. The last two
// commands have no second level, so their values are read directly from `m`.
Read<Command> read_command(const Matches& root) {
    auto sub = chosen(root);
    if (!sub) {
        return tl::make_unexpected(sub.error());
    }
    const auto [name, m] = *sub;
    if (name == "instance") {
        return wrap<Command::Instance>(read_instance(*m));
    }
    if (name == "problem") {
        return wrap<Command::Problem>(read_problem(*m));
    }
    if (name == "service") {
        return wrap<Command::Service>(read_service(*m));
    }
    if (name == "host") {
        return wrap<Command::Host>(read_host(*m));
    }
    if (name == "ack") {
        return wrap<Command::Ack>(read_ack(*m));
    }
    if (name == "downtime") {
        return wrap<Command::Downtime>(read_downtime(*m));
    }
    if (name == "check") {
        return wrap<Command::Check>(read_check(*m));
    }
    if (name == "event") {
        return wrap<Command::Event>(read_event(*m));
    }
    if (name == "generate-manpage") {
        // Asking for a path and not a string means that the option needs a parser producing
        // std::filesystem::path; without one the parser stores std::string.
        auto dir = needed<std::filesystem::path>(*m, "output_dir");
        if (!dir) {
            return tl::make_unexpected(dir.error());
        }
        return Command{Command::GenerateManpage{std::move(*dir)}};
    }
    if (name == "generate-shell-completion") {
        auto file = needed<std::filesystem::path>(*m, "output_file");
        auto shell = one_of(*m, "shell", shell_values);
        if (!file || !shell) {
            return tl::make_unexpected(std::string("generate-shell-completion: missing value"));
        }
        return Command{Command::GenerateShellCompletion{std::move(*file), *shell}};
    }
    return tl::make_unexpected(unknown(name));
}

}  // namespace

tl::expected<Options, std::string> Options::from_matches(const Matches& matches) {
    // Global options are read from the root even if they were typed after a subcommand, because
    // Parser::store files them under the level that defines them. These four must end up with a
    // value, so each depends on a default in the tree when neither the command line nor the
    // environment provides one.
    auto output = one_of(matches, "output", output::output_format_values);
    auto password_timeout = needed<Duration>(matches, "password_timeout");
    auto timeout = needed<Duration>(matches, "timeout");
    auto connect_timeout = needed<Duration>(matches, "connect_timeout");
    if (!output || !password_timeout || !timeout || !connect_timeout) {
        return tl::make_unexpected(std::string("global options: missing value"));
    }
    auto command = read_command(matches);
    if (!command) {
        return tl::make_unexpected(command.error());
    }
    std::optional<std::filesystem::path> config_dir;
    // This value is stored as a path, so optional_text, which asks for a string, does not fit. An
    // absent option leaves config_dir empty and is no error.
    if (const auto* dir = matches.one<std::filesystem::path>("config_dir")) {
        config_dir = *dir;
    }
    // The three durations have one type and are told apart by their order alone: password,
    // general, connect.
    return Options{std::move(config_dir), optional_text(matches, "instance"), *output, *password_timeout,
                   *timeout, *connect_timeout, std::move(*command)};
}

// The first element of `args` is the program path, which the parser skips. The tree is built per
// call with `env` and has to stay alive while the parser runs, since the parser holds references
// to it. Help and version requests also leave through the error side of the result.
ParseOutcome Options::parse(std::span<const std::string_view> args, const EnvLookup& env, std::size_t width) {
    const CommandDef tree = command_def(env);
    auto matches = parse_matches(tree, args, width);
    if (!matches) {
        return tl::make_unexpected(std::move(matches.error()));
    }
    auto options = from_matches(*matches);
    if (!options) {
        // The tree and the reader disagree: a defect, not a usage error.
        std::fputs(fmt::format("internal error reading the command line: {}\n", options.error()).c_str(), stderr);
        std::terminate();
    }
    return std::move(*options);
}

ParseOutcome parse(std::span<const std::string_view> args, const EnvLookup& env, std::size_t width) {
    return Options::parse(args, env, width);
}

EnvLookup process_env() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the
        // temporary. The value is copied on return because a later change to the environment may
        // invalidate the pointer. A variable that is set but empty gives an empty string, not
        // nullopt.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    };
}

}  // namespace trelm_quorvix::cli
