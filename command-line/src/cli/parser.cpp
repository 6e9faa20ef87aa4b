// Parses a command line against the command tree: subcommands, global options, long and short options,
// environment fallbacks, defaults, required options and the relations between options.
#include "trelm_quorvix/cli/parser.hpp"

#include "trelm_quorvix/cli/detail/text.hpp"
#include "trelm_quorvix/cli/help.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace trelm_quorvix::cli {

namespace {

namespace dt = detail;

// Marks a value that was not typed, such as a default. It takes no part in ordering, as
// check_relations sorts just the options given on the command line.
constexpr std::size_t no_position = std::numeric_limits<std::size_t>::max();

/// An option visible at the current level and the depth of the command that defines it.
struct Found {
    // Points into the command tree. `def_level` indexes both path_ and levels_, with 0 for the
    // root.
    const ArgDef* arg = nullptr;
    std::size_t def_level = 0;
};

// A lone "-" is not an option and can serve as a separate value. "-5" does count as one, so a
// negative number has to be attached with "=".
bool looks_like_option(std::string_view token) { return token.size() > 1 && token.front() == '-'; }

std::string quoted(std::string_view text) { return "'" + dt::printable(text) + "'"; }

// Handles one command line. path_ and levels_ grow together: entry n holds the command at depth n
// and the matches collected for it. The root and the arguments are held by reference and have to
// outlive the object. levels_ starts with a pointer to the member root_matches_, so a copied or
// moved parser would write into the wrong object. `run` moves the result out and is meant to be
// called once.
class Parser {
public:
    // The test for an empty span comes before front(), which is undefined on one; the name of the
    // root command then stands in for the program name.
    Parser(const CommandDef& root, std::span<const std::string_view> args, std::size_t width)
        : root_(root), args_(args), width_(width),
          bin_(bin_name_of(args.empty() ? std::string_view() : args.front(), root.name)) {
        path_.push_back(&root_);
        levels_.push_back(&root_matches_);
    }

    tl::expected<Matches, ParseExit> run() {
        // Index 0 is the program path. `step` receives the index by reference and moves it forward
        // when an option takes the next argument as its value.
        for (std::size_t i = 1; i < args_.size(); ++i) {
            if (auto r = step(i); !r) {
                return tl::make_unexpected(std::move(r.error()));
            }
        }
        // Asked before `finish`, so that "help" works without the required options and without a
        // subcommand.
        if (help_mode_) {
            return tl::make_unexpected(help_target_exit());
        }
        if (auto r = finish(); !r) {
            return tl::make_unexpected(std::move(r.error()));
        }
        return std::move(root_matches_);
    }

private:
    using Step = tl::expected<void, ParseExit>;

    [[nodiscard]] const CommandDef& current() const { return *path_.back(); }
    // path_ starts with the root and is never shortened, so this cannot wrap below zero.
    [[nodiscard]] std::size_t depth() const { return path_.size() - 1; }

    // ----- texts -----

    [[nodiscard]] ParseExit usage_error(std::string message, const std::vector<std::string>& tips = {}) const {
        std::string text = "error: " + message + "\n";
        for (const auto& tip : tips) {
            text += "\n  tip: " + tip + "\n";
        }
        text += "\n";
        // The usage line shows where `help` was typed, not how far its operands got: an error
        // after "quorvix host help" reads "Usage: quorvix host help [COMMAND]...".
        if (help_mode_) {
            std::string path = bin_;
            for (std::size_t i = 1; i < path_.size(); ++i) {
                path += " " + path_[i]->name;
            }
            text += "Usage: " + path + " help [COMMAND]...";
        } else {
            text += render_usage(path_, bin_, width_);
        }
        text += "\n\nFor more information, try '--help'.\n";
        return ParseExit{ParseExitKind::UsageError, std::move(text)};
    }

    // Describes the command reached so far and ends the parse at once: "--help host" shows the
    // help of the root, "host --help" that of host.
    [[nodiscard]] ParseExit help_exit(HelpKind kind) const {
        return ParseExit{ParseExitKind::Help, render_help(path_, bin_, kind, width_)};
    }

    [[nodiscard]] ParseExit help_target_exit() const {
        if (help_of_help_) {
            return ParseExit{ParseExitKind::Help, render_help_subcommand_help(help_path_, bin_, width_)};
        }
        return ParseExit{ParseExitKind::Help, render_help(help_path_, bin_, HelpKind::Long, width_)};
    }

    // ----- lookups -----

    [[nodiscard]] std::optional<Found> find_option(bool by_long, std::string_view long_name, char short_name) const {
        // `by_long` decides which of the two names counts; the other argument is ignored.
        const auto matches = [&](const ArgDef& a) {
            return by_long ? a.long_name == long_name : (a.short_name && *a.short_name == short_name);
        };
        // The current command comes first, with global and local options alike. Its ancestors
        // follow from the nearest outwards and contribute just their global options, so a nearer
        // definition hides a farther one of the same name.
        for (const auto& a : current().args) {
            if (matches(a)) {
                return Found{&a, depth()};
            }
        }
        // Tests before decrementing, so the unsigned counter stops in time: depth 2 visits levels
        // 1 and 0, and depth 0 visits none.
        for (std::size_t level = depth(); level-- > 0;) {
            for (const auto& a : path_[level]->args) {
                if (a.global && matches(a)) {
                    return Found{&a, level};
                }
            }
        }
        return std::nullopt;
    }

    // The candidates for a spelling tip follow the visibility rules of find_option, so that a tip
    // does not name an option the current command would reject.
    [[nodiscard]] std::vector<std::string> visible_long_names() const {
        std::vector<std::string> out;
        for (const auto& a : current().args) {
            out.push_back("--" + a.long_name);
        }
        for (std::size_t level = 0; level < depth(); ++level) {
            for (const auto& a : path_[level]->args) {
                if (a.global) {
                    out.push_back("--" + a.long_name);
                }
            }
        }
        out.emplace_back("--help");
        if (!current().version.empty()) {
            out.emplace_back("--version");
        }
        return out;
    }

    [[nodiscard]] static std::vector<std::string> subcommand_names(const CommandDef& cmd) {
        std::vector<std::string> out;
        for (const auto& sub : cmd.subcommands) {
            // Hidden commands are kept out of both the tips and the list in the error for a
            // missing subcommand.
            if (!sub.hidden) {
                out.push_back(sub.name);
            }
        }
        if (cmd.help_subcommand && !cmd.subcommands.empty()) {
            out.emplace_back("help");
        }
        return out;
    }

    // ----- values -----

    [[nodiscard]] tl::expected<std::any, ParseExit> convert(const ArgDef& arg, std::string_view raw,
                                                            ValueSource source) const {
        // The type inside the std::any is a contract with the readers of the matches. With listed
        // values it is the std::size_t position: for ok, warn and crit, the text "warn" gives 1.
        // Without a list or a parser it is std::string, and otherwise the result of the option's
        // parser. An error names the environment variable when the text came from there, since the
        // user did not type it.
        const std::string from_env = source == ValueSource::Env && arg.env
                                         ? fmt::format(" (from the environment variable {})", arg.env->name)
                                         : std::string();
        if (!arg.possible_values.empty()) {
            std::vector<std::string> names;
            for (std::size_t i = 0; i < arg.possible_values.size(); ++i) {
                if (arg.possible_values[i].name == raw) {
                    return std::any(i);
                }
                // The names are collected during the search; the list is complete exactly when
                // nothing matched, which is when the error needs it.
                names.push_back(arg.possible_values[i].name);
            }
            std::vector<std::string> tips;
            if (auto near = dt::closest(raw, names)) {
                tips.push_back(fmt::format("a similar value exists: '{}'", *near));
            }
            return tl::make_unexpected(usage_error(
                fmt::format("invalid value {} for '{}'{}\n  [possible values: {}]", quoted(raw), display_arg(arg),
                            from_env, fmt::join(names, ", ")),
                tips));
        }
        if (!arg.parser) {
            return std::any(std::string(raw));
        }
        auto value = arg.parser(raw);
        if (!value) {
            return tl::make_unexpected(usage_error(fmt::format("invalid value {} for '{}'{}: {}", quoted(raw),
                                                               display_arg(arg), from_env, value.error())));
        }
        return std::move(*value);
    }

    /// Records one occurrence of an option given on the command line; `raw` is absent for a flag.
    [[nodiscard]] Step store(const Found& found, std::optional<std::string_view> raw, std::size_t position) {
        const ArgDef& arg = *found.arg;
        // The entry goes to the level that defines the option, whereas its `level` field records
        // the depth at which it was typed.
        auto& slot = levels_[found.def_level]->args();
        auto it = slot.find(arg.id);
        // Repetition is an error just within one level. In "--timeout 5 host --timeout 9", with a
        // global timeout, the first entry has level 0 and the current depth is 1, so 9 replaces 5.
        // In "--timeout 5 --timeout 9" both are at level 0 and the second is refused. Append
        // options are exempt.
        if (it != slot.end() && it->second.level == depth() && arg.action != ArgAction::Append) {
            return tl::make_unexpected(
                usage_error(fmt::format("the argument '{}' cannot be used multiple times", display_arg(arg))));
        }
        std::optional<std::any> value;
        // Conversion follows the duplicate check, so a repeated option is reported as repeated
        // even if its second value is invalid too.
        if (raw) {
            auto converted = convert(arg, *raw, ValueSource::CommandLine);
            if (!converted) {
                return tl::make_unexpected(std::move(converted.error()));
            }
            value = std::move(*converted);
        }
        if (it == slot.end()) {
            // A flag leaves an entry without values; that the entry exists is the information. An
            // option that is overridden later keeps the position of its first occurrence.
            it = slot.emplace(arg.id, ArgMatch{{}, ValueSource::CommandLine, depth(), position}).first;
        } else if (arg.action != ArgAction::Append) {
            // The same global option at a deeper level: the deeper one wins.
            it->second.values.clear();
        }
        // Moving the level along makes another repetition at this same depth an error again.
        it->second.level = depth();
        if (value) {
            it->second.values.push_back(std::move(*value));
        }
        return {};
    }

    [[nodiscard]] ParseExit missing_value(const ArgDef& arg, std::size_t next) const {
        std::vector<std::string> tips;
        // `next` may lie past the last argument, hence the bounds check. For "--comment -x" the
        // tip suggests '--comment=-x'.
        if (next < args_.size() && looks_like_option(args_[next])) {
            tips.push_back(fmt::format("to pass a value that begins with '-', attach it with '=': '--{}={}'",
                                       arg.long_name, dt::printable(args_[next])));
        }
        return usage_error(
            fmt::format("a value is required for '{}' but none was supplied", display_arg(arg)), tips);
    }

    // ----- tokens -----

    [[nodiscard]] Step step(std::size_t& i) {
        // Help mode is tested first, because words after `help` name commands and no longer enter
        // them. The bare "--" has to be caught before the test for a "--" prefix, or it would be
        // read as a long option with an empty name.
        const std::string_view token = args_[i];
        if (help_mode_) {
            return help_operand(token);
        }
        // Counted for the current command, options and "--" included; `operand` sets the count
        // back to zero on entering a subcommand.
        ++tokens_here_;
        // Operands can only be subcommand names, and none are accepted behind the separator, so
        // whatever follows "--" is an error.
        if (after_separator_) {
            return tl::make_unexpected(usage_error(fmt::format("unexpected argument {} found", quoted(token))));
        }
        if (token == "--") {
            after_separator_ = true;
            return {};
        }
        if (token.starts_with("--")) {
            return long_option(i);
        }
        if (looks_like_option(token)) {
            return short_options(i);
        }
        return operand(token);
    }

    [[nodiscard]] Step long_option(std::size_t& i) {
        const std::string_view body = args_[i].substr(2);
        const std::size_t eq = body.find('=');
        // Splits at the first "=": "--state=a=b" gives the name "state" and the value "a=b".
        // Without "=", substr up to npos takes the whole body. "--state=" attaches an empty value,
        // which is different from attaching none.
        const std::string_view name = body.substr(0, eq);
        const std::optional<std::string_view> attached =
            eq == std::string_view::npos ? std::nullopt : std::optional(body.substr(eq + 1));
        // Both are recognised ahead of the option lookup, so an option of the same name in the
        // tree would not be reached. "--version" is special just where the current command has a
        // version, yet the text is rendered from the root.
        const bool is_help = name == "help";
        const bool is_version = name == "version" && !current().version.empty();
        if (is_help || is_version) {
            if (attached) {
                return tl::make_unexpected(usage_error(fmt::format(
                    "unexpected value {} for '--{}' found; no more were expected", quoted(*attached), name)));
            }
            if (is_help) {
                return tl::make_unexpected(help_exit(HelpKind::Long));
            }
            return tl::make_unexpected(ParseExit{ParseExitKind::Version, render_version(root_)});
        }
        const auto found = find_option(true, name, '\0');
        if (!found) {
            // Cuts the token off before "=", so that the value is neither shown nor compared with
            // the known names.
            const std::string_view shown = args_[i].substr(0, 2 + name.size());
            std::vector<std::string> tips;
            if (auto near = dt::closest(shown, visible_long_names())) {
                tips.push_back(fmt::format("a similar argument exists: '{}'", *near));
            }
            return tl::make_unexpected(usage_error(fmt::format("unexpected argument {} found", quoted(shown)), tips));
        }
        return option_value(*found, attached, i);
    }

    /// Reads the value of an option that was named at argument `i`: attached, or the next argument.
    [[nodiscard]] Step option_value(const Found& found, std::optional<std::string_view> attached, std::size_t& i) {
        // Remembered before `i` moves on, so the position is that of the option's name and not of
        // its value.
        const std::size_t position = i;
        if (!found.arg->takes_value()) {
            if (attached) {
                return tl::make_unexpected(
                    usage_error(fmt::format("unexpected value {} for '{}' found; no more were expected",
                                            quoted(*attached), display_arg(*found.arg))));
            }
            return store(found, std::nullopt, position);
        }
        if (attached) {
            return store(found, attached, position);
        }
        // The next argument is refused as a value if it looks like an option, so a forgotten value
        // does not swallow the option after it.
        if (i + 1 >= args_.size() || looks_like_option(args_[i + 1])) {
            return tl::make_unexpected(missing_value(*found.arg, i + 1));
        }
        // Advances the index of the loop in `run`, which keeps the value from being parsed as a
        // token of its own.
        ++i;
        return store(found, args_[i], position);
    }

    [[nodiscard]] Step short_options(std::size_t& i) {
        const std::string_view token = args_[i];
        if (token.size() > 2) {
            // "-host" is a long option with one hyphen too few, not -h followed by "ost".
            const std::string_view word = token.substr(1, token.find('=') - 1);
            // A one-letter word is let through, so "-o=json" still counts as a short option with a
            // value. Longer words that spell a visible long option are rejected, even if their
            // letters would also form a valid cluster.
            if (word.size() > 1 && find_option(true, word, '\0')) {
                return tl::make_unexpected(usage_error(
                    fmt::format("unexpected argument {} found", quoted(token.substr(0, word.size() + 1))),
                    {fmt::format("long options begin with two hyphens: '--{}'", word)}));
            }
        }
        // Flags can be combined, and the first option that takes a value claims the rest of the
        // token. If -o takes one, "-ojson" and "-o=json" both give "json", and "-o json" is left
        // to option_value.
        for (std::size_t j = 1; j < token.size(); ++j) {
            const char c = token[j];
            // Comes before the lookup, so -h wins over an option with that letter. Letters are
            // read from left to right, so an unknown one ahead of it is reported instead.
            if (c == 'h') {
                return tl::make_unexpected(help_exit(HelpKind::Short));
            }
            if (c == 'V' && !current().version.empty()) {
                return tl::make_unexpected(ParseExit{ParseExitKind::Version, render_version(root_)});
            }
            const auto found = find_option(false, {}, c);
            if (!found) {
                // A byte with the high bit set is one part of a multi-byte character and would be
                // broken text by itself, so the whole token is shown.
                const std::string shown = (static_cast<unsigned char>(c) & 0x80U) != 0 ? std::string(token)
                                                                                         : fmt::format("-{}", c);
                return tl::make_unexpected(usage_error(fmt::format("unexpected argument {} found", quoted(shown))));
            }
            if (!found->arg->takes_value()) {
                if (auto r = store(*found, std::nullopt, i); !r) {
                    return r;
                }
                continue;
            }
            std::string_view rest = token.substr(j + 1);
            // Drops a single "=": "-o=" gives an empty value and "-o==x" gives "=x".
            if (rest.starts_with('=')) {
                return store(*found, rest.substr(1), i);
            }
            if (!rest.empty()) {
                return store(*found, rest, i);
            }
            return option_value(*found, std::nullopt, i);
        }
        return {};
    }

    [[nodiscard]] Step operand(std::string_view token) {
        const CommandDef& cmd = current();
        if (cmd.subcommands.empty()) {
            return tl::make_unexpected(usage_error(fmt::format("unexpected argument {} found", quoted(token))));
        }
        // Tested before the subcommands, so a command of the tree called "help" would be hidden
        // here. The words that follow extend the copy in help_path_; path_ stays at the command
        // where `help` was typed, and usage errors rely on that.
        if (token == "help" && cmd.help_subcommand) {
            help_mode_ = true;
            help_path_ = path_;
            return {};
        }
        if (const CommandDef* sub = cmd.find_subcommand(token)) {
            // The matches of the new level are owned by those of its parent, so the stored pointer
            // stays valid while deeper levels are added. Both vectors have to grow here together,
            // as they are indexed by the same level.
            Matches& next = levels_.back()->set_subcommand(sub->name);
            path_.push_back(sub);
            levels_.push_back(&next);
            tokens_here_ = 0;
            return {};
        }
        std::vector<std::string> tips;
        if (auto near = dt::closest(token, subcommand_names(cmd))) {
            tips.push_back(fmt::format("a similar subcommand exists: '{}'", *near));
        }
        return tl::make_unexpected(usage_error(fmt::format("unrecognized subcommand {}", quoted(token)), tips));
    }

    /// One word after `help`: the next command of the path whose help is wanted.
    [[nodiscard]] Step help_operand(std::string_view token) {
        // "help host show" moves from the root to host and on to show, without touching the
        // matches. "help help" asks about the help command itself, and no further word may follow
        // it.
        const CommandDef& target = *help_path_.back();
        if (!looks_like_option(token) && !help_of_help_) {
            if (token == "help" && target.help_subcommand && !target.subcommands.empty()) {
                help_of_help_ = true;
                return {};
            }
            if (const CommandDef* sub = target.find_subcommand(token)) {
                help_path_.push_back(sub);
                return {};
            }
        }
        // Below a command without subcommands no name could be right, so the word is called
        // unexpected; where there are subcommands it is called unrecognized and may earn a tip.
        if (looks_like_option(token) || help_of_help_ || target.subcommands.empty()) {
            return tl::make_unexpected(usage_error(fmt::format("unexpected argument {} found", quoted(token))));
        }
        std::vector<std::string> tips;
        if (auto near = dt::closest(token, subcommand_names(target))) {
            tips.push_back(fmt::format("a similar subcommand exists: '{}'", *near));
        }
        return tl::make_unexpected(usage_error(fmt::format("unrecognized subcommand {}", quoted(token)), tips));
    }

    // ----- after the last argument -----

    [[nodiscard]] bool any_env_set() const {
        // Looks at the options in force for the current command: its own, and the global ones of
        // its ancestors. A variable for another command's local option has no influence.
        for (std::size_t level = 0; level < path_.size(); ++level) {
            for (const auto& a : path_[level]->args) {
                if ((a.global || level == depth()) && a.env && a.env->value) {
                    return true;
                }
            }
        }
        return false;
    }

    [[nodiscard]] Step finish() {
        const CommandDef& cmd = current();
        // Comes before the required options, so a command line without its subcommand is reported
        // as that.
        if (!cmd.subcommands.empty() && cmd.subcommand_required) {
            // Typing nothing after the command shows its short help. Once there is a token or a
            // set variable, the user has started something, and the error about the missing
            // subcommand is given instead.
            if (cmd.help_when_empty && tokens_here_ == 0 && !any_env_set()) {
                return tl::make_unexpected(
                    ParseExit{ParseExitKind::HelpOnEmpty, render_help(path_, bin_, HelpKind::Short, width_)});
            }
            return tl::make_unexpected(usage_error(fmt::format(
                "'{}' requires a subcommand but one was not provided\n  [subcommands: {}]",
                usage_path(), fmt::join(subcommand_names(cmd), ", "))));
        }
        // Fills every level before a relation is checked, because an environment value or a
        // default can satisfy a required option. It also means that an invalid variable at a deep
        // level is reported before a conflict at the root.
        for (std::size_t level = 0; level < path_.size(); ++level) {
            if (auto r = fill_absent(level); !r) {
                return r;
            }
        }
        for (std::size_t level = 0; level < path_.size(); ++level) {
            if (auto r = check_relations(level); !r) {
                return r;
            }
        }
        return {};
    }

    [[nodiscard]] std::string usage_path() const {
        std::string out = bin_;
        for (std::size_t i = 1; i < path_.size(); ++i) {
            out += " " + path_[i]->name;
        }
        return out;
    }

    /// Environment fallbacks, then defaults, for the options of one level that were not given.
    [[nodiscard]] Step fill_absent(std::size_t level) {
        auto& slot = levels_[level]->args();
        for (const auto& a : path_[level]->args) {
            // The command line comes first, then the environment, then the default. An option with
            // none of these stays absent, which is how check_relations recognises it as missing.
            if (slot.contains(a.id)) {
                continue;
            }
            ValueSource source = ValueSource::Default;
            std::optional<std::string_view> raw;
            if (a.env && a.env->value) {
                source = ValueSource::Env;
                raw = *a.env->value;
            } else if (a.default_value) {
                raw = *a.default_value;
            } else {
                continue;
            }
            // The source recorded here keeps the value from counting as given, so it cannot cause
            // a conflict or demand another option.
            ArgMatch m{{}, source, level, no_position};
            if (a.takes_value()) {
                auto value = convert(a, *raw, source);
                if (!value) {
                    return tl::make_unexpected(std::move(value.error()));
                }
                m.values.push_back(std::move(*value));
            }
            slot.emplace(a.id, std::move(m));
        }
        return {};
    }

    [[nodiscard]] Step check_relations(std::size_t level) {
        const CommandDef& cmd = *path_[level];
        // Relations are resolved within one level: ids that belong to another command of the path
        // are not found here.
        const Matches& m = *levels_[level];
        const auto conflict = [&](const ArgDef& x, const ArgDef& y) {
            const auto has = [](const ArgDef& a, const std::string& id) {
                return std::find(a.conflicts_with.begin(), a.conflicts_with.end(), id) != a.conflicts_with.end();
            };
            // A conflict declared by either option is enough.
            return has(x, y.id) || has(y, x.id);
        };
        std::vector<const ArgDef*> given;
        for (const auto& a : cmd.args) {
            if (m.given(a.id)) {
                given.push_back(&a);
            }
        }
        // Sorted by place on the command line, so that the error names the option typed first
        // before the one that clashes with it. `find` cannot return null here, since just the
        // given options are in the list.
        std::sort(given.begin(), given.end(),
                  [&](const ArgDef* x, const ArgDef* y) { return m.find(x->id)->position < m.find(y->id)->position; });
        for (std::size_t x = 0; x < given.size(); ++x) {
            for (std::size_t y = x + 1; y < given.size(); ++y) {
                if (conflict(*given[x], *given[y])) {
                    return tl::make_unexpected(usage_error(fmt::format("the argument '{}' cannot be used with '{}'",
                                                                       display_arg(*given[x]),
                                                                       display_arg(*given[y]))));
                }
            }
        }
        // Missing options are collected so that one error names them together, in the order of the
        // command's definition.
        std::vector<std::string> missing;
        for (const auto& a : cmd.args) {
            if (m.contains(a.id)) {
                continue;
            }
            bool needed = a.required;
            if (!a.required_unless.empty()) {
                // Asks `given` and not `contains`: an alternative that merely has a default, or
                // comes from the environment, does not lift the requirement.
                needed = needed || std::none_of(a.required_unless.begin(), a.required_unless.end(),
                                                [&](const std::string& id) { return m.given(id); });
            }
            // An option demands its companions just when it was typed itself, but a companion is
            // satisfied by a value from the environment or a default, as the `contains` test above
            // has then skipped it.
            for (const ArgDef* g : given) {
                if (std::find(g->requires_ids.begin(), g->requires_ids.end(), a.id) != g->requires_ids.end()) {
                    needed = true;
                }
            }
            if (needed) {
                missing.push_back("  " + display_arg(a));
            }
        }
        if (!missing.empty()) {
            return tl::make_unexpected(usage_error(fmt::format(
                "the following required arguments were not provided:\n{}", fmt::join(missing, "\n"))));
        }
        return {};
    }

    const CommandDef& root_;
    std::span<const std::string_view> args_;
    std::size_t width_;
    std::string bin_;
    Matches root_matches_;
    std::vector<const CommandDef*> path_;
    std::vector<Matches*> levels_;
    // Zero at the end of the arguments means that nothing followed the current command, which
    // `finish` needs to tell an empty call from an incomplete one.
    std::size_t tokens_here_ = 0;
    bool after_separator_ = false;
    bool help_mode_ = false;
    bool help_of_help_ = false;
    // Starts as a copy of path_ when help mode begins and is empty before that, so it may be read
    // in help mode alone.
    std::vector<const CommandDef*> help_path_;
};

}  // namespace

int ParseExit::exit_status() const noexcept {
    switch (kind) {
        case ParseExitKind::Help:
        case ParseExitKind::Version:
            return 0;
        case ParseExitKind::HelpOnEmpty:
        case ParseExitKind::UsageError:
            return 2;
    }
    // Reached just for a value outside the enumerators. The switch has no default, so compilers
    // can warn when a new kind is not handled.
    return 2;
}

// Derived from the exit status: requested help and version go to standard output, while the help
// shown for an empty command has status 2 and does not. Giving a kind another status therefore
// changes its stream as well.
bool ParseExit::to_stdout() const noexcept { return exit_status() == 0; }

// "/usr/bin/quorvix" gives "quorvix" and "tools/" gives "tools". A path that is empty or consists
// of slashes leaves nothing, and the fallback is used.
std::string bin_name_of(std::string_view program_path, std::string_view fallback) {
    while (program_path.ends_with('/')) {
        program_path.remove_suffix(1);
    }
    const std::size_t slash = program_path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? program_path : program_path.substr(slash + 1);
    return last.empty() ? std::string(fallback) : dt::printable(last);
}

tl::expected<Matches, ParseExit> parse_matches(const CommandDef& root, std::span<const std::string_view> args,
                                               std::size_t width) {
    return Parser(root, args, width).run();
}

}  // namespace trelm_quorvix::cli
