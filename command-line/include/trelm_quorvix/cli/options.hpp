// The parsed command line of quorvix: the global options and the chosen command with its parameters,
// as plain values. `Options::command` builds the command tree; `Options::parse` reads a command line.
#pragma once

#include "trelm_quorvix/cli/command_def.hpp"
#include "trelm_quorvix/cli/duration.hpp"
#include "trelm_quorvix/cli/event_type_arg.hpp"
#include "trelm_quorvix/cli/parser.hpp"
#include "trelm_quorvix/cli/shell.hpp"
#include "trelm_quorvix/cli/state_arg.hpp"
#include "trelm_quorvix/filter/yes_no_any.hpp"
#include "trelm_quorvix/output/output_format.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trelm_quorvix::cli {

/// Looks up an environment variable: its value, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

/// `instance` subcommands.
struct InstanceCommand {
    struct List {};
    struct MasterOf {
        std::string host;
        bool refresh = false;
    };
    struct RefreshCache {};
    std::variant<List, MasterOf, RefreshCache> value;
};

/// Parameters of `problem list`.
struct ProblemListParameters {
    std::optional<std::string> host;
    std::optional<std::string> service;
    std::vector<StateArg> state;
    filter::YesNoAny acknowledged = filter::YesNoAny::Any;
    filter::YesNoAny in_downtime = filter::YesNoAny::Any;
    bool soft = false;
    bool include_down_hosts = false;
    bool fail_if_any = false;
};

/// `problem` subcommands.
struct ProblemCommand {
    struct List {
        ProblemListParameters params;
    };
    std::variant<List> value;
};

/// `service` subcommands.
struct ServiceCommand {
    struct List {
        std::optional<std::string> host;
        std::optional<std::string> service;
        std::optional<std::string> group;
        std::vector<StateArg> state;
    };
    struct Show {
        std::string host;
        std::string service;
    };
    std::variant<List, Show> value;
};

/// `host` subcommands.
struct HostCommand {
    struct List {
        std::optional<std::string> host;
        std::optional<std::string> group;
    };
    struct Show {
        std::string host;
    };
    std::variant<List, Show> value;
};

/// `ack` subcommands.
struct AckCommand {
    struct Add {
        std::string host;
        std::optional<std::string> service;
        std::string comment;
        std::optional<std::string> expiry;  ///< a time expression, parsed by the command
        bool sticky = false;
        bool notify = false;
        bool persistent = false;
    };
    struct Remove {
        std::string host;
        std::optional<std::string> service;
    };
    std::variant<Add, Remove> value;
};

/// `downtime` subcommands.
struct DowntimeCommand {
    struct List {
        std::optional<std::string> host;
        std::optional<std::string> service;
    };
    struct Add {
        std::string host;
        std::optional<std::string> service;
        bool all_services = false;
        bool child_hosts = false;
        std::string start = "now";  ///< a time expression, parsed by the command
        std::string end;            ///< a duration from the start or a time expression
        std::string comment;
    };
    struct Remove {
        std::optional<std::string> name;
        std::optional<std::string> host;
        std::optional<std::string> service;
        bool all_services = false;
    };
    std::variant<List, Add, Remove> value;
};

/// `check` subcommands.
struct CheckCommand {
    struct Reschedule {
        std::optional<std::string> host;
        std::optional<std::string> service;
        bool all_services = false;
        bool all_hosts = false;
        bool non_ok = false;
        bool quiet_fail = false;
    };
    struct SubmitResult {
        std::string host;
        std::optional<std::string> service;
        std::uint64_t exit_status = 0;
        std::string plugin_output;
        bool quiet_fail = false;
    };
    std::variant<Reschedule, SubmitResult> value;
};

/// `event` subcommands.
struct EventCommand {
    struct Watch {
        std::optional<std::string> host;
        std::optional<std::string> service;
        std::vector<EventTypeArg> types;  ///< in command-line order; empty: the command's default kinds
    };
    std::variant<Watch> value;
};

/// The chosen first-level subcommand.
struct Command {
    struct Instance {
        InstanceCommand cmd;
    };
    struct Problem {
        ProblemCommand cmd;
    };
    struct Service {
        ServiceCommand cmd;
    };
    struct Host {
        HostCommand cmd;
    };
    struct Ack {
        AckCommand cmd;
    };
    struct Downtime {
        DowntimeCommand cmd;
    };
    struct Check {
        CheckCommand cmd;
    };
    struct Event {
        EventCommand cmd;
    };
    struct GenerateManpage {
        std::filesystem::path output_dir;
    };
    struct GenerateShellCompletion {
        std::filesystem::path output_file;
        Shell shell = Shell::Bash;
    };
    std::variant<Instance, Problem, Service, Host, Ack, Downtime, Check, Event, GenerateManpage,
                 GenerateShellCompletion>
        value;
};

struct Options;

/// The options, or a parse that ended without them: the text to print, where, and the exit status.
using ParseOutcome = tl::expected<Options, ParseExit>;

/// The parsed command line.
struct Options {
    std::optional<std::filesystem::path> config_dir;
    std::optional<std::string> instance;
    output::OutputFormat output = output::OutputFormat::Human;
    Duration password_timeout{60, 0};
    Duration timeout{30, 0};
    Duration connect_timeout{10, 0};
    Command command;

    /// The complete command tree of quorvix. The environment fallbacks take the values `env` gives now.
    [[nodiscard]] static CommandDef command_def(const EnvLookup& env);

    /// Parses `args` (the program path first) with the tree built from `env`; help and error texts are wrapped
    /// to `width` columns. Returns the options, or the help, version or usage error text with its exit status.
    [[nodiscard]] static ParseOutcome parse(std::span<const std::string_view> args, const EnvLookup& env,
                                            std::size_t width);

    /// Reads matches of the quorvix tree into options. Fails only when the matches do not come from that tree.
    [[nodiscard]] static tl::expected<Options, std::string> from_matches(const Matches& matches);
};

/// The entry point of the program, the same as `Options::parse`. `args` are all process arguments, the program
/// path first (it names the program in usage lines). On success the options are returned; otherwise the caller
/// writes `exit.text` as it is to standard output when `exit.to_stdout()` (help, version) or else to standard
/// error, and ends the process with `exit.exit_status()` (0 for help and version, 2 for usage errors and for
/// help shown in place of a missing subcommand). `width` is usually `help_width(env)` (terminal.hpp).
/// Nothing is printed here; an inconsistency between the tree and the reader is a defect and terminates.
[[nodiscard]] ParseOutcome parse(std::span<const std::string_view> args, const EnvLookup& env, std::size_t width);

/// An environment lookup over the process environment.
[[nodiscard]] EnvLookup process_env();

}  // namespace trelm_quorvix::cli
