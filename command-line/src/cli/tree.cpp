// The command tree of quorvix: every command, option, value list, relation, default and help text.
#include "trelm_quorvix/about.hpp"
#include "trelm_quorvix/cli/options.hpp"
#include "trelm_quorvix/cli/value_parsers.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace trelm_quorvix::cli {

namespace {

// Builds the whole command tree as plain data. Small builders make an argument from its id, and
// wrappers such as `required` or `conflicts_with` take an argument by value and return it changed,
// so they can be nested freely. `leaf` and `namespace_of` join arguments into commands, and
// `Options::command_def` hangs these under the root. An id is written with underscores and gives
// the other spellings: "config_dir" becomes `--config-dir <CONFIG_DIR>`. Relations between
// arguments refer to ids, so renaming an id means changing each relation that names it.
std::string kebab(std::string_view id) {
    std::string out(id);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

std::string upper(std::string_view id) {
    std::string out(id);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return out;
}

// The common base of all options that take a value. The strings are copied into the argument, so
// the views only need to last for the call.
ArgDef value_arg(std::string_view id, std::string_view help, ValueParser parser, ValueHint hint) {
    ArgDef a;
    a.id = std::string(id);
    a.long_name = kebab(id);
    a.value_name = upper(id);
    a.help = std::string(help);
    a.parser = std::move(parser);
    a.hint = hint;
    return a;
}

ArgDef text(std::string_view id, std::string_view help) { return value_arg(id, help, text_value(), ValueHint::Text); }

// A flag takes no value, so it gets neither a parser nor a value name; its action marks it as a
// switch.
ArgDef flag(std::string_view id, std::string_view help) {
    ArgDef a;
    a.id = std::string(id);
    a.long_name = kebab(id);
    a.help = std::string(help);
    a.action = ArgAction::SetTrue;
    a.hint = ValueHint::None;
    return a;
}

template <class E, std::size_t N>
ArgDef choice(std::string_view id, std::string_view help, const ValueList<E, N>& list) {
    // No parser is given, because the list of possible values describes what is accepted. That
    // list also feeds the help text and the shell completion.
    ArgDef a = value_arg(id, help, nullptr, ValueHint::Other);
    a.possible_values = possible_values_of(list);
    return a;
}

ArgDef required(ArgDef a) {
    a.required = true;
    return a;
}

// Append also matters to the zsh completion: it marks the option with "*" and does not exclude its
// own spellings, so it is offered again after its first use.
ArgDef repeatable(ArgDef a) {
    a.action = ArgAction::Append;
    return a;
}

// The default is kept as text, just as a user would type it, and the help prints it in that form.
ArgDef with_default(ArgDef a, std::string_view value) {
    a.default_value = std::string(value);
    return a;
}

// The relation is stored only on this argument. The zsh completion looks it up from both sides, so
// naming it on one of the two is enough there. Ids are compared as they stand: "all_services"
// matches, the command-line spelling "all-services" would not.
ArgDef conflicts_with(ArgDef a, std::initializer_list<std::string_view> ids) {
    for (auto id : ids) {
        a.conflicts_with.emplace_back(id);
    }
    return a;
}

// One-sided by nature: this argument needs the listed ones, but they can be used without it.
ArgDef requires_args(ArgDef a, std::initializer_list<std::string_view> ids) {
    for (auto id : ids) {
        a.requires_ids.emplace_back(id);
    }
    return a;
}

// Kept apart from `required`, so the usage line does not show the argument as mandatory.
ArgDef required_unless(ArgDef a, std::initializer_list<std::string_view> ids) {
    for (auto id : ids) {
        a.required_unless.emplace_back(id);
    }
    return a;
}

// An empty `variable` means that the option has no environment fallback at all. Otherwise the
// variable is read now, while the tree is built, and later changes to the environment do not reach
// this tree.
ArgDef global(ArgDef a, const EnvLookup& env, std::string_view variable) {
    a.global = true;
    if (!variable.empty()) {
        // An empty lookup function or an unset variable leaves the value empty but keeps the name,
        // so the help still mentions the variable.
        a.env = EnvFallback{std::string(variable), env ? env(variable) : std::nullopt};
    }
    return a;
}

// The name is used as it stands, without the change from underscores to dashes that option ids
// get, so it has to be written with dashes here ("master-of").
CommandDef leaf(std::string_view name, std::string_view about, std::vector<ArgDef> args) {
    CommandDef c;
    c.name = std::string(name);
    c.about = std::string(about);
    c.args = std::move(args);
    return c;
}

// A namespace does nothing by itself: it has no options of its own, and the usage line shows its
// subcommand as "<COMMAND>" and not as "[COMMAND]".
CommandDef namespace_of(std::string_view name, std::string_view about, std::vector<CommandDef> subcommands) {
    CommandDef c = leaf(name, about, {});
    c.subcommands = std::move(subcommands);
    c.subcommand_required = true;
    c.help_when_empty = true;
    return c;
}

// These texts are shared, so that the same option reads the same in each command that uses it.
constexpr std::string_view host_name_help = "the host name";
constexpr std::string_view service_name_help = "the service name";
constexpr std::string_view state_help = "only these states (repeatable)";
constexpr std::string_view quiet_fail_help =
    "always exit with status 0 (for hooks that must not fail), errors are still printed";

// These options belong to the root. Its own help lists them under "Options", while the help of the
// commands below it lists them under "Global options", in the order given here. Only the config
// directory and the instance can come from the environment.
std::vector<ArgDef> global_options(const EnvLookup& env) {
    // Built apart from the list because its short name has to be set in a separate step.
    ArgDef instance = global(text("instance",
                                  "the Icinga instance to use, its name or a unique part of it (e.g. `corvane`, "
                                  "`vrek`); without it commands with `--host` use the instance monitoring that host "
                                  "and other commands use all instances"),
                             env, "TRELM_QUORVIX_INSTANCE");
    instance.short_name = 'i';
    return {
        global(value_arg("config_dir",
                         "directory of the shared Icinga instance config files (one `<master>.toml` each); defaults "
                         "to `~/.config/trelm-velnorra/instances`, else `/etc/trelm-quorvix/instances`",
                         path_value(), ValueHint::DirPath),
               env, "TRELM_QUORVIX_CONFIG_DIR"),
        std::move(instance),
        global(with_default(choice("output", "output format", output::output_format_values),
                            output::describe(output::default_output_format).name),
               env, ""),
        global(with_default(value_arg("password_timeout",
                                      "how long a password command may take, e.g. while waiting for a pinentry prompt",
                                      duration_value(), ValueHint::Other),
                            "60s"),
               env, ""),
        global(with_default(value_arg("timeout", "how long a whole API request may take; does not apply to `event watch`",
                                      duration_value(), ValueHint::Other),
                            "30s"),
               env, ""),
        global(with_default(value_arg("connect_timeout", "how long connecting to the Icinga API may take",
                                      duration_value(), ValueHint::Other),
                            "10s"),
               env, ""),
    };
}

// Only `master-of` needs a host. It can rebuild the host cache on the way with `--refresh`, which
// `refresh-cache` does as a command of its own.
CommandDef instance_namespace() {
    return namespace_of(
        "instance", "the configured Icinga instances and which one monitors a host",
        {
            leaf("list", "list the configured instances (without connecting)", {}),
            leaf("master-of", "show which instance monitors a host",
                 {required(text("host", host_name_help)), flag("refresh", "rebuild the host cache first")}),
            leaf("refresh-cache", "rebuild the host cache from all reachable instances", {}),
        });
}

CommandDef problem_namespace() {
    // The default is taken from the value list itself, so it stays a valid choice if the value's
    // name changes there.
    const std::string_view any = filter::describe(filter::YesNoAny::Any).name;
    return namespace_of(
        "problem", "problems: hosts that are not up and services that are not OK",
        {
            leaf("list", "list problems in a hard state (with `--soft` also soft ones)",
                 {
                     text("host", "only problems of this host (`*` and `?` are wildcards)"),
                     text("service", "only service problems of services with this name (`*` and `?` are wildcards)"),
                     repeatable(choice("state", state_help, state_arg_values)),
                     with_default(choice("acknowledged", "acknowledged problems", filter::yes_no_any_list()), any),
                     with_default(choice("in_downtime", "problems in a downtime", filter::yes_no_any_list()), any),
                     flag("soft", "also problems in a soft state (still being retried)"),
                     flag("include_down_hosts", "also services of hosts that are down"),
                     flag("fail_if_any", "exit with status 2 if there are problems"),
                 }),
        });
}

// `list` filters are all optional and narrow the result, while `show` needs both host and service
// to name exactly one object.
CommandDef service_namespace() {
    return namespace_of(
        "service", "services",
        {
            leaf("list", "list services in any state",
                 {
                     text("host", "only services of this host (`*` and `?` are wildcards)"),
                     text("service", "only services with this name (`*` and `?` are wildcards)"),
                     text("group", "only services in this service group"),
                     repeatable(choice("state", state_help, state_arg_values)),
                 }),
            leaf("show", "show a service with its full check output, times and custom vars",
                 {required(text("host", host_name_help)), required(text("service", service_name_help))}),
        });
}

// A host is identified by its name alone, so `show` needs one argument here, where the service
// command needs two.
CommandDef host_namespace() {
    return namespace_of("host", "hosts",
                        {
                            leaf("list", "list hosts in any state",
                                 {
                                     text("host", "only hosts with this name (`*` and `?` are wildcards)"),
                                     text("group", "only hosts in this host group"),
                                 }),
                            leaf("show", "show a host with its full check output, times and custom vars",
                                 {required(text("host", host_name_help))}),
                        });
}

// In both commands leaving out `--service` widens the action from one service to the host and its
// services. It is therefore optional, while the host is required. Only `add` needs a comment.
CommandDef ack_namespace() {
    return namespace_of(
        "ack", "acknowledgements of problems",
        {
            leaf("add",
                 "acknowledge a service problem, or without `--service` all unacknowledged problems of a host (the "
                 "host and its services)",
                 {
                     required(text("host", host_name_help)),
                     text("service", service_name_help),
                     required(text("comment", "the acknowledgement comment")),
                     text("expiry",
                          "when the acknowledgement expires: `next-workday`, `next-week` (07:45 local time), a "
                          "duration (`2h`, `1d`) or a time (`2026-11-26 08:00`); without it it never expires"),
                     flag("sticky",
                          "keep the acknowledgement until the problem fully recovers, not just until the state "
                          "changes"),
                     flag("notify", "send an acknowledgement notification"),
                     flag("persistent", "keep the comment after the acknowledgement ends"),
                 }),
            leaf("remove",
                 "remove the acknowledgement of a service problem, or without `--service` of a host and all its "
                 "services",
                 {required(text("host", host_name_help)), text("service", service_name_help)}),
        });
}

// In `add`, `--service` and `--all-services` exclude each other. `remove` has two forms: by
// `--name` alone, or by `--host` with at most one of `--service` and `--all-services`. The name is
// required unless a host is given and conflicts with it, so exactly one of the two has to be
// there.
CommandDef downtime_namespace() {
    return namespace_of(
        "downtime", "downtimes",
        {
            leaf("list", "list downtimes",
                 {
                     text("host", "only downtimes of this host (`*` and `?` are wildcards)"),
                     text("service", "only downtimes of this service (`*` and `?` are wildcards)"),
                 }),
            leaf("add",
                 "schedule a fixed downtime for a service, or a host (with `--all-services` also all its services)",
                 {
                     required(text("host", host_name_help)),
                     conflicts_with(text("service", service_name_help), {"all_services"}),
                     flag("all_services", "also schedule downtimes for all services of the host"),
                     flag("child_hosts", "also schedule downtimes for the child hosts (e.g. VMs and containers of the host)"),
                     with_default(text("start", "when it starts: `now` (default), a duration from now or a time"),
                                  "now"),
                     required(text("end", "when it ends: a duration from the start (`2h`) or a time")),
                     required(text("comment", "the downtime comment")),
                 }),
            leaf("remove",
                 "remove downtimes: one by name, all of a service, or all of a host (with `--all-services` also "
                 "those of its services)",
                 {
                     conflicts_with(required_unless(text("name", "the downtime name, as `downtime list` shows it"),
                                                    {"host"}),
                                    {"host", "service", "all_services"}),
                     text("host", host_name_help),
                     conflicts_with(requires_args(text("service", service_name_help), {"host"}), {"all_services"}),
                     requires_args(flag("all_services", "also remove the downtimes of all services of the host"),
                                   {"host"}),
                 }),
        });
}

// The relations of `reschedule` leave four forms: a host alone, a host with `--service`, a host
// with `--all-services`, and `--service` with `--all-hosts`. `--all-hosts` together with
// `--all-services` is ruled out, because the first needs `--service`, which conflicts with the
// second. A change to one relation should be checked against all four forms.
CommandDef check_namespace() {
    return namespace_of(
        "check", "checks: rescheduling and submitting results",
        {
            leaf("reschedule",
                 "reschedule active checks to run now; passive checks are refused, since a reschedule replaces their "
                 "submitted result",
                 {
                     required_unless(text("host", "the host name; without `--service` its host check"), {"all_hosts"}),
                     conflicts_with(text("service", "the service name (`*` and `?` are wildcards)"), {"all_services"}),
                     requires_args(flag("all_services", "all active services of the host"), {"host"}),
                     conflicts_with(requires_args(flag("all_hosts",
                                                       "the service on all hosts that have it (passive ones skipped)"),
                                                  {"service"}),
                                    {"host"}),
                     flag("non_ok", "only services in a non-OK state"),
                     flag("quiet_fail", quiet_fail_help),
                 }),
            leaf("submit-result", "submit a passive check result",
                 [] {
                     // The id is not "output", since the global format option already has that id
                     // and the spelling `--output`. The argument is built in a lambda because its
                     // long help is derived from its help in a second step.
                     ArgDef output = required(text("plugin_output",
                                                   "the plugin output; Icinga shows the first line as the summary and "
                                                   "the rest as the long output"));
                     // Only the long help carries this note; `-h` shows the plain text. It has to
                     // be set before the argument is moved into the list below.
                     output.long_help = output.help + "\n\n(not `--output`, that is the global output format)";
                     return std::vector<ArgDef>{
                         required(text("host", host_name_help)),
                         text("service", "the service name; without it the result is for the host check"),
                         required(value_arg("exit_status",
                                            "the exit status: for services 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN; for "
                                            "hosts 0 UP, 1 DOWN",
                                            u64_value(), ValueHint::Other)),
                         std::move(output),
                         flag("quiet_fail", quiet_fail_help),
                     };
                 }()),
        });
}

// `--service` needs `--host` here, because a service name alone does not tell which host is meant.
CommandDef event_namespace() {
    ArgDef types = repeatable(choice("types",
                                     "event types (repeatable); defaults to state changes, acknowledgements and "
                                     "downtimes",
                                     event_type_arg_values));
    // Only the spelling on the command line changes to `--type`, which reads better when repeated.
    // The id stays "types", and so does the value name made from it, so the help shows `--type
    // <TYPES>`.
    types.long_name = "type";
    return namespace_of("event",
                        "the live event stream (Icinga 2 has no history API; `service show` has the last state change)",
                        {
                            leaf("watch", "print events from the live event stream until interrupted",
                                 {
                                     text("host", "only events of this host"),
                                     requires_args(text("service", "only events of this service"), {"host"}),
                                     std::move(types),
                                 }),
                        });
}

// A plain command directly under the root. The directory is a required option and has no default,
// so nothing is written to a place the user did not name.
CommandDef generators_manpage() {
    return leaf("generate-manpage", "Generate man pages for all commands",
                {required(value_arg("output_dir", "directory to write the generated man pages into", path_value(),
                                    ValueHint::DirPath))});
}

// The shell has to be named as well; it is not derived from the file name or the environment.
CommandDef generators_completion() {
    return leaf("generate-shell-completion", "Generate a shell completion script",
                {
                    required(value_arg("output_file", "target file for the completion script", path_value(),
                                       ValueHint::FilePath)),
                    required(choice("shell", "which shell", shell_values)),
                });
}

}  // namespace

// Environment access goes through `env`, so a caller can build the tree with any set of variables,
// or with an empty function for none. Each call builds a new, independent tree.
CommandDef Options::command_def(const EnvLookup& env) {
    CommandDef root;
    root.name = std::string(program_name);
    root.about = std::string(about_text);
    // Among the commands built here only the root is given a version, and the help adds the `-V`
    // row just where one is set.
    root.version = std::string(program_version);
    root.args = global_options(env);
    root.subcommand_required = true;
    root.help_when_empty = true;
    // The order of these calls is the order of the commands in the help.
    root.subcommands.push_back(instance_namespace());
    root.subcommands.push_back(problem_namespace());
    root.subcommands.push_back(service_namespace());
    root.subcommands.push_back(host_namespace());
    root.subcommands.push_back(ack_namespace());
    root.subcommands.push_back(downtime_namespace());
    root.subcommands.push_back(check_namespace());
    root.subcommands.push_back(event_namespace());
    root.subcommands.push_back(generators_manpage());
    root.subcommands.push_back(generators_completion());
    return root;
}

}  // namespace trelm_quorvix::cli
