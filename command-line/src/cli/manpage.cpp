// The man page writer: NAME, SYNOPSIS, DESCRIPTION, OPTIONS, GLOBAL OPTIONS, SUBCOMMANDS and VERSION in roff.
#include "trelm_quorvix/cli/manpage.hpp"

#include "trelm_quorvix/cli/detail/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace trelm_quorvix::cli {

namespace {

/// The code points of well-formed UTF-8 `text`.
std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        char32_t cp = lead;
        // The lead byte gives the length of the sequence and its payload bits. For E2 82 AC the
        // lead falls in the 0xE0 range, so three bytes are read and 0x2 is kept; the two following
        // bytes add six bits apiece, giving 0x82 and then 0x20AC.
        if (lead >= 0xF0) {
            len = 4;
            cp = lead & 0x07U;
        } else if (lead >= 0xE0) {
            len = 3;
            cp = lead & 0x0FU;
        } else if (lead >= 0xC0) {
            len = 2;
            cp = lead & 0x1FU;
        }
        // The check on i + k keeps a sequence cut off by the end of the text from being read past
        // it.
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k) {
            cp = (cp << 6U) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

/// Text that may stand at the start of a line: a leading control character of roff is neutralised.
std::string line_text(std::string_view text) {
    std::string escaped = roff_escape(text);
    // A line that begins with a dot would be taken as a roff request and vanish from the page; the
    // zero-width \& in front turns it into text, so ".hosts" becomes "\&.hosts".
    if (!escaped.empty() && (escaped.front() == '.' || escaped.front() == '\'')) {
        escaped.insert(0, "\\&");
    }
    return escaped;
}

// A line of nothing but blanks and tabs gives an empty string, which emit_text treats as a
// paragraph break.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

/// Writes `text` as filled roff lines: a blank line in it starts a new paragraph with `paragraph_macro`, a
/// single line break becomes ".br".
void emit_text(std::string& out, std::string_view text, std::string_view paragraph_macro) {
    // With ".IP" as the macro, "a\nb\n\nc" comes out as the lines a, .br, b, .IP, c. The break is
    // remembered and written just before the next line with text, so blank lines at the end of the
    // text leave no trailing macro.
    bool first_line = true;
    bool pending_paragraph = false;
    std::size_t pos = 0;
    // After the last line `end` equals the size and `pos` moves one past it, which ends the loop.
    // An empty text passes once, as one blank line, and writes nothing.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty()) {
            // Blank lines ahead of the first written line are ignored, as the caller has already
            // opened the paragraph; several in a row count as one break.
            pending_paragraph = !first_line;
            continue;
        }
        if (pending_paragraph) {
            out += paragraph_macro;
            out += '\n';
        } else if (!first_line) {
            out += ".br\n";
        }
        out += line_text(line);
        out += '\n';
        first_line = false;
        pending_paragraph = false;
    }
}

// Takes raw text: the font escapes are added after roff_escape, which would otherwise turn their
// backslashes into visible ones. The result is finished roff and must not be escaped again.
std::string bold(std::string_view text) { return "\\fB" + roff_escape(text) + "\\fR"; }

std::string italic(std::string_view text) { return "\\fI" + roff_escape(text) + "\\fR"; }

/// "\fB\-i\fR, \fB\-\-instance\fR \fIINSTANCE\fR": the tag of an option's entry.
std::string option_tag(const ArgDef& arg) {
    std::string tag;
    if (arg.short_name) {
        tag = bold(fmt::format("-{}", *arg.short_name)) + ", ";
    }
    tag += bold("--" + arg.long_name);
    if (arg.takes_value()) {
        tag += " " + italic(arg.value_name);
    }
    return tag;
}

/// "[\fB\-\-state\fR\ \fISTATE\fR]...": an option in the synopsis, kept on one line.
std::string synopsis_item(const ArgDef& arg) {
    std::string names;
    if (arg.short_name) {
        names = bold(fmt::format("-{}", *arg.short_name)) + "|";
    }
    names += bold("--" + arg.long_name);
    if (arg.takes_value()) {
        names += "\\ " + italic(arg.value_name);
    }
    // The brackets depend on `required` alone. An option that is merely required unless another is
    // given stays bracketed here, and relation_notes spells out its condition.
    std::string item = arg.required ? names : "[" + names + "]";
    if (arg.action == ArgAction::Append) {
        item += "...";
    }
    return item;
}

/// "--all-services" for an id of the options of `cmd`, or the id itself when it names none.
std::string option_name_of(const GeneratedCommand& cmd, std::string_view id) {
    for (const ArgDef* a : cmd.all_options()) {
        if (a->id == id) {
            return bold("--" + a->long_name);
        }
    }
    return bold(id);
}

// Gives "", "a", "a and b" or "a, b and c", depending on the number of ids. The names already
// carry roff markup, so callers insert the result as it is.
std::string joined_names(const GeneratedCommand& cmd, const std::vector<std::string>& ids) {
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (const auto& id : ids) {
        names.push_back(option_name_of(cmd, id));
    }
    if (names.size() <= 1) {
        return names.empty() ? std::string() : names.front();
    }
    // The last name is copied out first, because pop_back destroys it.
    const std::string last = names.back();
    names.pop_back();
    return fmt::format("{} and {}", fmt::join(names, ", "), last);
}

/// The conflicts of `arg` in both directions: its own and those that other options of `cmd` declare with it.
std::vector<std::string> conflicts_of(const GeneratedCommand& cmd, const ArgDef& arg) {
    std::vector<std::string> ids = arg.conflicts_with;
    for (const ArgDef* other : cmd.all_options()) {
        const auto& theirs = other->conflicts_with;
        // A conflict may be declared on one side alone, and the parser enforces it in both
        // directions, so the page has to look at both. The second search keeps a pair declared on
        // both sides from being named twice.
        if (std::find(theirs.begin(), theirs.end(), arg.id) != theirs.end() &&
            std::find(ids.begin(), ids.end(), other->id) == ids.end()) {
            ids.push_back(other->id);
        }
    }
    return ids;
}

/// The raw roff lines of the notes under an option: requirement, relations, repetition.
std::vector<std::string> relation_notes(const GeneratedCommand& cmd, const ArgDef& arg) {
    std::vector<std::string> notes;
    if (arg.required) {
        notes.emplace_back("Required.");
    }
    if (!arg.required_unless.empty()) {
        notes.push_back(fmt::format("Required unless {} is given.", joined_names(cmd, arg.required_unless)));
    }
    if (!arg.requires_ids.empty()) {
        notes.push_back(fmt::format("Requires {}.", joined_names(cmd, arg.requires_ids)));
    }
    if (const auto conflicts = conflicts_of(cmd, arg); !conflicts.empty()) {
        notes.push_back(fmt::format("Conflicts with {}.", joined_names(cmd, conflicts)));
    }
    if (arg.action == ArgAction::Append) {
        notes.emplace_back("May be given more than once.");
    }
    return notes;
}

// The tag has to be on the line right after .TP, since roff takes that line as the tag. Each later
// block opens with .IP, which starts a new paragraph at the indentation of the entry instead of
// ending it. The long help replaces the short one when there is one.
void emit_option(std::string& out, const GeneratedCommand& cmd, const ArgDef& arg) {
    out += ".TP\n";
    out += option_tag(arg);
    out += '\n';
    emit_text(out, arg.long_help.empty() ? arg.help : arg.long_help, ".IP");

    // A single value with help switches the whole list to bullets; values without help then show
    // their name alone.
    const bool value_help = std::any_of(arg.possible_values.begin(), arg.possible_values.end(),
                                        [](const PossibleValue& pv) { return !pv.help.empty(); });
    if (value_help) {
        // .RS indents the list and .PD 0 removes the space between its bullets. Both are undone
        // after the loop; otherwise the options that follow would inherit the indentation and the
        // tight spacing.
        out += ".IP\nPossible values:\n.RS\n.PD 0\n";
        for (const auto& pv : arg.possible_values) {
            out += ".IP \\(bu 2\n";
            out += bold(pv.name);
            if (!pv.help.empty()) {
                out += ": " + roff_escape(pv.help);
            }
            out += '\n';
        }
        out += ".PD\n.RE\n";
    } else if (!arg.possible_values.empty()) {
        std::vector<std::string> names;
        for (const auto& pv : arg.possible_values) {
            names.push_back(bold(pv.name));
        }
        out += fmt::format(".IP\nPossible values: {}\n", fmt::join(names, ", "));
    }

    // The facts share one paragraph and are joined with .br, so that filling does not run them
    // together: a default and a variable give two lines with one .br between them.
    std::vector<std::string> facts;
    if (arg.default_value) {
        facts.push_back("Default: " + bold(*arg.default_value));
    }
    if (arg.env) {
        // The variable's value at generation time is no part of the page.
        facts.push_back("Environment variable: " + bold(arg.env->name));
    }
    // The vector returned by relation_notes lives until the loop ends, so its strings can be moved
    // out.
    for (auto& note : relation_notes(cmd, arg)) {
        facts.push_back(std::move(note));
    }
    if (!facts.empty()) {
        out += fmt::format(".IP\n{}\n", fmt::join(facts, "\n.br\n"));
    }
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// the bytes of non-ASCII text can be where char is signed.
std::string upper_ascii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

// Subcommands come before their parent, so the page of the root is the last one. For a root with a
// and b, where a contains a1, the order is a1, a, b, root. The same version goes to every page.
void collect_pages(const GeneratedCommand& cmd, std::string_view version, std::vector<ManPage>& out) {
    for (const auto& sub : cmd.subcommands) {
        collect_pages(sub, version, out);
    }
    out.push_back(ManPage{cmd.display_name() + ".1", render_manpage(cmd, version)});
}

}  // namespace

// Escaping twice is not harmless: "-" becomes "\-", and a second pass would make "\e\-" of it.
// Line breaks are dropped along with other control characters, so the result is a single line;
// text with several lines has to go through emit_text, which splits it first.
std::string roff_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : code_points(detail::lossy_utf8(text))) {
        switch (cp) {
            case U'\\':
                out += "\\e";
                break;
            // A bare hyphen may be typeset as a typographic one; \- keeps option names searchable
            // and fit for copying into a shell.
            case U'-':
                out += "\\-";
                break;
            // Besides keeping the quote straight, this means that an escaped text cannot begin
            // with roff's second control character.
            case U'\'':
                out += "\\(aq";
                break;
            case U'`':
                out += "\\(ga";
                break;
            case U'"':
                out += "\\(dq";
                break;
            case U'\t':
                out += ' ';
                break;
            default:
                if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
                    break;
                }
                if (cp >= 0x80) {
                    // At least four hexadecimal digits are written: U+00E9 becomes \[u00E9] and
                    // U+1F600 becomes \[u1F600].
                    out += fmt::format("\\[u{:04X}]", static_cast<std::uint32_t>(cp));
                } else {
                    out += static_cast<char>(cp);
                }
                break;
        }
    }
    return out;
}

std::string render_manpage(const GeneratedCommand& cmd, std::string_view version) {
    // The first entry of `names` serves as the program name, so the list must not be empty.
    const std::string& program = cmd.names.front();
    std::string out;
    out += fmt::format(".\\\" Generated by {} {}.\n", roff_escape(program), roff_escape(version));
    // The date argument is left empty, so the page does not change with the day it is generated. A
    // double quote in the program name or version cannot end the quoted argument, as roff_escape
    // writes it as \(dq.
    out += fmt::format(".TH {} 1 \"\" \"{} {}\"\n", roff_escape(upper_ascii(cmd.display_name())),
                       roff_escape(program), roff_escape(version));

    out += ".SH NAME\n";
    out += roff_escape(cmd.display_name());
    if (!cmd.about.empty()) {
        // "name \- summary" on one line is the form that whatis and apropos index.
        out += " \\- " + roff_escape(cmd.about);
    }
    out += '\n';

    out += ".SH SYNOPSIS\n";
    out += bold(cmd.command_line());
    out += '\n';
    for (const auto& arg : cmd.options) {
        out += synopsis_item(arg);
        out += '\n';
    }
    if (!cmd.globals.empty()) {
        out += "[" + italic("GLOBAL OPTIONS") + "]\n";
    }
    if (!cmd.subcommands.empty()) {
        out += cmd.subcommand_required ? italic("COMMAND") : "[" + italic("COMMAND") + "]";
        out += '\n';
    }

    if (!cmd.about.empty()) {
        out += ".SH DESCRIPTION\n";
        emit_text(out, cmd.about, ".PP");
    }

    out += ".SH OPTIONS\n";
    for (const auto& arg : cmd.options) {
        emit_option(out, cmd, arg);
    }
    if (!cmd.globals.empty()) {
        out += ".SH \"GLOBAL OPTIONS\"\n";
        out += fmt::format("Accepted before and after the subcommands of {}.\n", bold(program));
        for (const auto& arg : cmd.globals) {
            emit_option(out, cmd, arg);
        }
    }

    if (!cmd.subcommands.empty()) {
        out += ".SH SUBCOMMANDS\n";
        for (const auto& sub : cmd.subcommands) {
            out += ".TP\n";
            // The reference matches the file name that collect_pages gives the page of the
            // subcommand: its display name with the suffix ".1".
            out += bold(sub.display_name()) + "(1)\n";
            emit_text(out, sub.about, ".IP");
        }
    }

    if (!version.empty()) {
        out += ".SH VERSION\n";
        // The version starts a line of its own here, hence line_text and not just roff_escape.
        out += line_text(version);
        out += '\n';
    }
    return out;
}

std::vector<ManPage> render_manpages(const CommandDef& root) {
    const GeneratedCommand tree = complete_tree(root, root.name, HelpSubcommands::Off);
    std::vector<ManPage> out;
    collect_pages(tree, root.version, out);
    return out;
}

}  // namespace trelm_quorvix::cli
