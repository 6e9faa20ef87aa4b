// Instance files: the authentication rule, reader messages, content-free syntax errors and directory listings.
#include "ostrel/config/instance_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/in_child.hpp"
#include "temp_dir.hpp"

namespace {

namespace inf = ostrel::config::instance_file;
using inf::Icinga2InstanceFile;
using inf::Icinga2InstanceFileAuth;
using inf::Icinga2InstanceFileError;
using ostrel::testing::sparse_file;
using ostrel::testing::TempDir;

// The whole text is compared, trailing newline included. It has no position prefix, because the
// rule judges the keys together and not one place in the file. The directory listing test reuses
// it behind the file path, so a change of wording must hold in both places.
constexpr std::string_view exactly_one =
    "expected exactly one of: username with password, username with password_command, or client_certificate with "
    "client_key\n";
// Expected where the credentials alone would be valid but the environment table stands beside a
// plain password or a certificate. A table without entries triggers it too.
constexpr std::string_view env_needs_command = "password_command_env requires password_command\n";

// How a read ended, as one text a child can hand back: "read" or the failure's kind (ReadFile or another) and
// message.
template <class T>
std::string failure_text(const tl::expected<T, Icinga2InstanceFileError>& result) {
    if (result) {
        return "read";
    }
    const bool read_file = result.error().kind() == Icinga2InstanceFileError::Kind::ReadFile;
    return (read_file ? "ReadFile: " : "another kind: ") + result.error().message();
}

// Folds both outcomes into one string, so a table row needs a single comparison. Success becomes
// "ok", which matches no expected message, so input that is wrongly accepted shows up as a plain
// mismatch and `error()` is not touched on a value.
std::string reader_text(std::string_view toml) {
    auto file = Icinga2InstanceFile::from_toml(toml);
    return file ? std::string("ok") : file.error().text();
}

// Runs each row through `from_toml` and checks which alternative of the `auth` variant was chosen,
// or the exact error text. Two properties matter: a key counts by being there, not by its content,
// and the combination is judged before the environment table. So `password_command_env={}` with
// only a url gives the "exactly one of" text, while the same table next to username and password
// gives the text about the missing command.
TEST(InstanceFileAuth, RuleJudgesPresenceOfKeys) {
    struct Case {
        std::string_view name;
        std::string_view toml;
        std::string_view expected;  // "password", "command", "certificate" or the error text
    };
    // Empty values still select a form: `username=''` with `password=''` is a password login, and
    // `password_command=[]` is a command login. The empty command is refused later, when it is to
    // be run. Mixed forms fail even if one of them is complete, as with a certificate and key plus
    // a username.
    const std::vector<Case> cases = {
        {"user and password", "url='u'\nusername='a'\npassword='p'", "password"},
        {"empty strings count as present", "url=''\nusername=''\npassword=''", "password"},
        {"password with env", "url='u'\nusername='a'\npassword='p'\npassword_command_env={X='1'}", env_needs_command},
        {"password with empty env", "url='u'\nusername='a'\npassword='p'\npassword_command_env={}", env_needs_command},
        {"user and command", "url='u'\nusername='a'\npassword_command=['pass','x']", "command"},
        {"empty command is accepted here", "url='u'\nusername='a'\npassword_command=[]", "command"},
        {"command with env", "url='u'\nusername='a'\npassword_command=['x']\npassword_command_env={A='b'}",
         "command"},
        {"certificate and key", "url='u'\nclient_certificate='c.pem'\nclient_key='k.pem'", "certificate"},
        {"certificate with env", "url='u'\nclient_certificate='c'\nclient_key='k'\n[password_command_env]",
         env_needs_command},
        {"password and command", "url='u'\nusername='a'\npassword='p'\npassword_command=['x']", exactly_one},
        {"command without user", "url='u'\npassword_command=['x']", exactly_one},
        {"certificate without key", "url='u'\nclient_certificate='c'", exactly_one},
        {"key without certificate", "url='u'\nclient_key='k'", exactly_one},
        {"certificate with user", "url='u'\nclient_certificate='c'\nclient_key='k'\nusername='a'", exactly_one},
        {"user alone", "url='u'\nusername='a'", exactly_one},
        {"password alone", "url='u'\npassword='p'", exactly_one},
        {"url alone", "url='u'", exactly_one},
        {"env alone is judged as a combination first", "url='u'\npassword_command_env={}", exactly_one},
        {"all of them", "url='u'\nusername='a'\npassword='p'\npassword_command=['x']\nclient_certificate='c'\n"
                        "client_key='k'",
         exactly_one},
    };
    for (const auto& c : cases) {
        // Every row fails on the same source lines, so the trace is what tells the rows apart. A
        // failed ASSERT also leaves the whole test, and the rows after it are then not run.
        SCOPED_TRACE(c.name);
        auto file = Icinga2InstanceFile::from_toml(c.toml);
        // Three words select the success branch and any other text is taken as the expected error.
        // A misspelt word therefore lands in the error branch and fails there, instead of passing
        // unnoticed.
        if (c.expected == "password" || c.expected == "command" || c.expected == "certificate") {
            // Must end the test on failure: the next line reaches through `file->`, which is
            // undefined when the result holds an error. The streamed error text is evaluated only
            // if the check fails.
            ASSERT_TRUE(file) << file.error().text();
            const auto& auth = file->auth.value;
            if (c.expected == "password") {
                EXPECT_TRUE(std::holds_alternative<Icinga2InstanceFileAuth::Password>(auth));
            } else if (c.expected == "command") {
                EXPECT_TRUE(std::holds_alternative<Icinga2InstanceFileAuth::PasswordCommand>(auth));
            } else {
                EXPECT_TRUE(std::holds_alternative<Icinga2InstanceFileAuth::ClientCertificate>(auth));
            }
        } else {
            ASSERT_FALSE(file);
            // With no position there is no "TOML parse error at line" header, so the text is the
            // bare rule message.
            EXPECT_EQ(file.error().text(), c.expected);
            EXPECT_FALSE(file.error().position) << "rule failures carry no position";
        }
    }
}

// Values pass through the reader without trimming, splitting or resolving. The blanks around the
// url, the username and the variable `A`, and the space inside the argument 'a b', are there to
// reveal any such clean-up.
TEST(InstanceFileAuth, FieldsAreTakenAsWritten) {
    // The `[password_command_env]` header has to come last. In TOML the keys after a table header
    // belong to that table, so a later `username` would be read as an environment variable.
    auto file = Icinga2InstanceFile::from_toml(
        "url = ' https://icinga:5665/ '\nca_certificate = 'certs/ca.pem'\nweb_base_url = 'https://web/icingaweb2'\n"
        "username = ' api '\npassword_command = ['pass', 'show', 'a b']\n"
        "[password_command_env]\nB = '2'\nA = ' 1 '\n");
    ASSERT_TRUE(file) << file.error().text();
    EXPECT_EQ(file->url, " https://icinga:5665/ ");
    EXPECT_EQ(file->ca_certificate, std::filesystem::path("certs/ca.pem")) << "relative paths stay relative";
    EXPECT_EQ(file->web_base_url, "https://web/icingaweb2");
    // `get_if` gives null when the variant holds another form, and the ASSERT after it stops the
    // test before the pointer is used.
    const auto* command = std::get_if<Icinga2InstanceFileAuth::PasswordCommand>(&file->auth.value);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->username, " api ");
    EXPECT_EQ(command->password_command, (std::vector<std::string>{"pass", "show", "a b"}));
    // The file lists B before A, but the map compares by key, so the written order has no effect.
    EXPECT_EQ(command->password_command_env, (std::map<std::string, std::string>{{"A", " 1 "}, {"B", "2"}}));

    // Leaving the environment table out is valid with a command and gives an empty map. If another
    // form had been chosen, `std::get` would throw and the test would fail.
    auto plain = Icinga2InstanceFile::from_toml("url='u'\nusername='a'\npassword_command=['x']");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(std::get<Icinga2InstanceFileAuth::PasswordCommand>(plain->auth.value).password_command_env.empty());
}

TEST(InstanceFileReader, MessagesNameKeysKindsAndPositions) {
    // Ends every unknown-key message, and its order is part of the comparison. A key added to the
    // format has to be added here at the same position.
    const std::string allowed =
        "one of `url`, `ca_certificate`, `web_base_url`, `username`, `password`, `password_command`, "
        "`password_command_env`, `client_certificate`, `client_key`";
    // `expected` owns its text because several rows build it by concatenation; a view would point
    // into a temporary that is gone after the initialiser.
    struct Case {
        std::string_view toml;
        std::string expected;
    };
    // The rows also fix which problem wins. `Url` is reported as unknown although `url` is then
    // missing, and an empty document reports the missing `url` rather than the missing
    // credentials. A bad entry in a table is named by its full path, `password_command_env.TOKEN`,
    // but a bad array element only by the array's key; there the column finds it, 29 for the `1.5`
    // in the second slot.
    const std::vector<Case> cases = {
        {"Url = 'x'\nusername='a'\npassword='p'",
         "TOML parse error at line 1, column 1\nunknown field `Url`, expected " + allowed + "\n"},
        {"url = 'x'\n  timeout = 5\n",
         "TOML parse error at line 2, column 3\nunknown field `timeout`, expected " + allowed + "\n"},
        {"username='a'\npassword='p'\n", "TOML parse error at line 1, column 1\nmissing field `url`\n"},
        {"", "TOML parse error at line 1, column 1\nmissing field `url`\n"},
        {"url = 5665\n", "TOML parse error at line 1, column 7\ninvalid type: integer, expected a string\nin `url`\n"},
        {"url='u'\nusername='a'\npassword = true\n",
         "TOML parse error at line 3, column 12\ninvalid type: boolean, expected a string\nin `password`\n"},
        {"url='u'\nusername='a'\npassword_command = 'pass show x'\n",
         "TOML parse error at line 3, column 20\ninvalid type: string, expected an array of strings\n"
         "in `password_command`\n"},
        {"url='u'\nusername='a'\npassword_command = ['pass', 1.5]\n",
         "TOML parse error at line 3, column 29\ninvalid type: floating-point number, expected a string\n"
         "in `password_command`\n"},
        {"url='u'\nusername='a'\npassword_command=['x']\npassword_command_env = { TOKEN = 42 }\n",
         "TOML parse error at line 4, column 34\ninvalid type: integer, expected a string\n"
         "in `password_command_env.TOKEN`\n"},
        {"url='u'\nusername='a'\npassword_command=['x']\npassword_command_env = ['A=1']\n",
         "TOML parse error at line 4, column 24\ninvalid type: array, expected a table of strings\n"
         "in `password_command_env`\n"},
        {"url = 1979-05-27T07:32:00Z\n",
         "TOML parse error at line 1, column 7\ninvalid type: date-time, expected a string\nin `url`\n"},
        {"[url]\n", "TOML parse error at line 1, column 1\ninvalid type: table, expected a string\nin `url`\n"},
        // The first offending key in the file is reported, whatever the order of the names.
        {"url='u'\nzzz = 1\naaa = 2\n",
         "TOML parse error at line 2, column 1\nunknown field `zzz`, expected " + allowed + "\n"},
    };
    for (const auto& c : cases) {
        // These rows have no name, so the input itself identifies the failing one.
        SCOPED_TRACE(c.toml);
        EXPECT_EQ(reader_text(c.toml), c.expected);
    }
}

// A broken line can hold a password, so the message may say where and what kind of error it is but
// must not quote the input. Each line is put into an otherwise sound document, and the message is
// then searched for traces of it.
TEST(InstanceFileReader, SyntaxErrorsShowNoContentOfTheFile) {
    // Q, J, W, K and Z occur in none of the reader's own texts: any of them in a message came from the file.
    const std::string canary = "QJWKZsecretQJWKZ";
    // The rows break the syntax at different stages: open strings, bad escapes, half-finished
    // numbers, dates, arrays and tables, stray keys, a duplicate key and a control character. The
    // rows with the long run of nines and with `\UFFFFFFFF` lack the marker letters and depend on
    // the later searches.
    const std::vector<std::string> lines = {
        "password = " + canary,
        "password = \"" + canary,
        "password = '" + canary,
        "password = \"\"\"" + canary,
        "password = '''" + canary,
        "password = \"" + canary + "\\q\"",
        "password = \"\\" + canary + "\"",
        "password = \"" + canary + "\" trailing",
        "password = " + canary + " " + canary,
        "password = 1" + canary,
        "password = 0x" + canary,
        "password = 0o" + canary,
        "password = 0b" + canary,
        "password = t" + canary,
        "password = f" + canary,
        "password = +" + canary,
        "password = i" + canary,
        "password = 1." + canary,
        "password = 1e" + canary,
        "password = 1979-" + canary,
        "password = 1979-05-27T" + canary,
        "password = 99999999999999999999999",
        "password = [\"" + canary + "\" \"x\"]",
        "password = {" + canary + " = 1 x}",
        "password = \"\\u" + canary + "\"",
        "password = \"\\UFFFFFFFF\"",
        "password " + canary,
        canary + " secret = 1",
        "[" + canary,
        "[[" + canary + "]",
        "password = \"a\"\npassword = \"" + canary + "\"",
        "password = {a=1}\n[password]\n" + canary + "=1",
        "password = \"" + canary + "\x01\"",
    };
    for (const auto& line : lines) {
        const std::string toml = "url = 'https://icinga:5665'\nusername = 'api'\n" + line + "\n";
        SCOPED_TRACE(line);
        auto file = Icinga2InstanceFile::from_toml(toml);
        ASSERT_FALSE(file);
        const std::string text = file.error().text();
        // The position is optional, and the following check reads through it, so its absence has
        // to stop the test here.
        ASSERT_TRUE(file.error().position) << text;
        EXPECT_GE(file.error().position->line, 3U) << text;
        EXPECT_TRUE(text.starts_with("TOML parse error at line ")) << text;
        // Searching for single letters rather than the whole marker also catches a message that
        // quotes just one offending character.
        for (const char c : std::string_view("QJWKZ")) {
            EXPECT_EQ(file.error().message.find(c), std::string::npos) << text;
        }
        // Covers the integer that is too large for 64 bits, whose text consists of digits only.
        EXPECT_EQ(file.error().message.find("99999"), std::string::npos) << text;
        // Looks for the wording that would introduce quoted input. This works even for a row such
        // as `\UFFFFFFFF`, where neither the marker letters nor the nines could appear.
        EXPECT_EQ(file.error().message.find("saw"), std::string::npos) << text;
    }
}

TEST(InstanceFileReader, MalformedPasswordLineNamesItsPositionOnly) {
    TempDir dir;
    const auto path = dir.write("prod.toml", "url = 'https://icinga:5665'\nusername = 'api'\npassword = hunter2QJWKZ\n");
    auto file = Icinga2InstanceFile::from_file(path);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind(), Icinga2InstanceFileError::Kind::Parse);
    const std::string message = file.error().message();
    EXPECT_EQ(message, "could not parse instance config file " + path.string() +
                           ": TOML parse error at line 3, column 12\nError while parsing value: could not determine "
                           "value type\n");
    // Implied by the exact text above, but kept apart so that it still holds if that expected
    // wording is ever updated.
    EXPECT_EQ(message.find("hunter2"), std::string::npos);
}

TEST(InstanceFileReader, NestingIsBoundedBeforeParsing) {
    // Each text runs in a child: one that reached the TOML library unbounded would end with a crash, not a text.
    const auto repeat = [](std::string_view piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) {
            out += piece;
        }
        return out;
    };
    const auto dotted = [&](std::size_t parts) { return "a" + repeat(".a", parts - 1); };
    const auto arrays = [&](std::size_t levels) { return repeat("[", levels) + "1" + repeat("]", levels); };
    const auto tables = [&](std::size_t levels) { return repeat("{a=", levels) + "1" + repeat("}", levels); };
    const std::string head = "url='u'\nusername='a'\npassword='p'\n";
    const std::string allowed =
        "one of `url`, `ca_certificate`, `web_base_url`, `username`, `password`, `password_command`, "
        "`password_command_env`, `client_certificate`, `client_key`";
    const auto unknown_a = [&](std::size_t column) {
        return "TOML parse error at line 4, column " + std::to_string(column) + "\nunknown field `a`, expected " +
               allowed + "\n";
    };
    const auto too_many_parts = [](std::size_t line, std::size_t column) {
        return "TOML parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
               "\nkey with more than 64 dotted parts\n";
    };
    const auto too_deep = [](std::size_t column) {
        return "TOML parse error at line 4, column " + std::to_string(column) +
               "\narrays and inline tables nested more than 64 levels deep\n";
    };
    // The deepest text within both bounds: a header of 64 parts, then 64 inline tables, each under a key of 64.
    std::string deepest = "[" + dotted(64) + "]\n" + dotted(64) + " = ";
    for (int i = 0; i < 64; ++i) {
        deepest += "{" + dotted(64) + " = ";
    }
    deepest += "1" + repeat("}", 64) + "\n";
    struct Case {
        std::string_view name;
        std::string toml;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"key at the bound", head + dotted(64) + " = 1\n", unknown_a(1)},
        {"key past the bound", head + dotted(65) + " = 1\n", too_many_parts(4, 128)},
        {"key of tens of thousands of parts", head + dotted(50'000) + " = 1\n", too_many_parts(4, 128)},
        {"spaced and quoted parts count alike", head + "a" + repeat(" . 'q'", 64) + " = 1\n",
         too_many_parts(4, 63 * 6 + 3)},
        {"inline table key past the bound", head + "a = {" + dotted(65) + " = 1}\n", too_many_parts(4, 133)},
        {"header at the bound", head + "[" + dotted(64) + "]\n", unknown_a(2)},
        {"header past the bound", head + "[" + dotted(65) + "]\n", too_many_parts(4, 129)},
        {"array of tables header of tens of thousands of parts", head + "[[" + dotted(50'000) + "]]\n",
         too_many_parts(4, 130)},
        {"arrays at the bound", head + "a = " + arrays(64) + "\n", unknown_a(1)},
        {"arrays past the bound", head + "a = " + arrays(65) + "\n", too_deep(69)},
        {"inline tables at the bound", head + "a = " + tables(64) + "\n", unknown_a(1)},
        {"inline tables past the bound", head + "a = " + tables(65) + "\n", too_deep(5 + 64 * 3)},
        {"arrays and tables count together", head + "a = " + repeat("[{a=", 33) + "1" + repeat("}]", 33) + "\n",
         too_deep(5 + 32 * 4)},
        {"tens of thousands of inline tables", head + "a = " + tables(50'000) + "\n", too_deep(5 + 64 * 3)},
        {"both bounds at once", head + deepest, unknown_a(2)},
        // Dots and brackets inside strings and comments are text, not structure.
        {"strings and comments are not scanned",
         "url = '" + repeat(".[{", 100) + "' # " + repeat(".[", 100) + "\nusername = \"" + repeat(".\\\"[", 100) +
             "\"\npassword = \"\"\"\n" + repeat(".{\n", 100) + "\"\"\"\nweb_base_url = '''" + repeat("''.[", 100) +
             "'''\n",
         "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ostrel::test::in_child([&] { return reader_text(c.toml); }), c.expected);
    }

    // From a file, the bound is the Parse error of that file.
    TempDir dir;
    const auto path = dir.write("deep.toml", head + dotted(50'000) + " = 1\n");
    EXPECT_EQ(ostrel::test::in_child([&] { return failure_text(Icinga2InstanceFile::from_file(path)); }),
              "another kind: could not parse instance config file " + path.string() + ": " + too_many_parts(4, 128));
}

// Builds the errors directly, so no file or process takes part, and checks the kind, the message
// and the formatted output of each.
TEST(InstanceFileError, EveryKindHasItsMessage) {
    using E = Icinga2InstanceFileError;
    using ostrel::fs::FileError;
    using ostrel::fs::Operation;
    const auto enoent = std::error_code(ENOENT, std::generic_category());
    // Taken from the error code instead of being written out, so the rows do not depend on how the
    // system words it.
    const std::string none = enoent.message();
    struct Case {
        E error;
        E::Kind kind;
        std::string message;
    };
    // A byte that is not UTF-8 in a path is shown as U+FFFD: `\xff` becomes the three bytes EF BF
    // BD. An exit code prints as `Some(1)`, and its absence as `None`. For bad output the first
    // number is the byte index; the second is the length of the bad sequence, and without it the
    // sequence was cut off at the end.
    const std::vector<Case> cases = {
        {E::ReadDir{FileError{Operation::ReadDirectory, "/etc/x", enoent}}, E::Kind::ReadDir,
         "could not read instance config directory: failed to read directory `/etc/x`: " + none},
        {E::ReadFile{FileError{Operation::OpenFile, "/etc/x/a.toml", enoent}}, E::Kind::ReadFile,
         "could not read instance config file: failed to open file `/etc/x/a.toml`: " + none},
        {E::Parse{"/d/\xff.toml", inf::TomlError{inf::TomlPosition{2, 5}, "missing field `url`", {}}},
         E::Kind::Parse,
         "could not parse instance config file /d/\xEF\xBF\xBD.toml: TOML parse error at line 2, column 5\n"
         "missing field `url`\n"},
        {E::PasswordCommandEmpty{}, E::Kind::PasswordCommandEmpty, "password_command is empty"},
        {E::PasswordCommandExec{"nope a", enoent}, E::Kind::PasswordCommandExec,
         "could not run password command `nope a`: " + none},
        {E::PasswordCommandFailed{"pass x", 1}, E::Kind::PasswordCommandFailed,
         "password command `pass x` failed with exit code Some(1)"},
        {E::PasswordCommandFailed{"pass x", -3}, E::Kind::PasswordCommandFailed,
         "password command `pass x` failed with exit code Some(-3)"},
        {E::PasswordCommandFailed{"pass x", std::nullopt}, E::Kind::PasswordCommandFailed,
         "password command `pass x` failed with exit code None"},
        {E::PasswordCommandTimeout{"pass x", std::chrono::seconds(60)}, E::Kind::PasswordCommandTimeout,
         "password command `pass x` timed out after 60s"},
        {E::PasswordCommandOutput{"pass x", ostrel::utf8::Utf8Error{4, 1}}, E::Kind::PasswordCommandOutput,
         "password command `pass x` printed invalid UTF-8: invalid utf-8 sequence of 1 bytes from index 4"},
        {E::PasswordCommandOutput{"pass x", ostrel::utf8::Utf8Error{7, std::nullopt}}, E::Kind::PasswordCommandOutput,
         "password command `pass x` printed invalid UTF-8: incomplete utf-8 byte sequence from index 7"},
        {E::PasswordCommandNoPassword{"pass x"}, E::Kind::PasswordCommandNoPassword,
         "password command `pass x` printed no password"},
        {E::ReadClientCertificate{FileError{Operation::OpenFile, "c.pem", enoent}}, E::Kind::ReadClientCertificate,
         "could not read client certificate or key: failed to open file `c.pem`: " + none},
        {E::Client{ostrel::error::Error::CouldNotParseUrlInConfig{"relative URL without a base"}}, E::Kind::Client,
         "could not parse URL in config: relative URL without a base"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.kind(), c.kind);
        EXPECT_EQ(c.error.message(), c.message);
        // Formatting and `message()` have to agree, since either may be used to show the error.
        EXPECT_EQ(fmt::format("{}", c.error), c.message);
    }
}

// The largest unit that gives at least 1 is used, with a fraction only as long as needed: 1500ms
// becomes "1.5s" and 200ms stays "200ms". Seconds are the top unit, so an hour is "3600s", and
// zero falls to "0ns".
TEST(InstanceFileError, DurationsInShortForm) {
    using namespace std::chrono_literals;
    // Nanoseconds hold all these literals exactly, so the mixed units convert without rounding.
    // The microsecond sign is U+00B5, which is not the same character as the Greek letter mu.
    const std::vector<std::pair<std::chrono::nanoseconds, std::string_view>> cases = {
        {60s, "60s"},           {1500ms, "1.5s"},     {1s + 1ns, "1.000000001s"}, {200ms, "200ms"},
        {1ms + 500us, "1.5ms"}, {12us, "12\u00B5s"},  {1500ns, "1.5\u00B5s"},     {7ns, "7ns"},
        {0ns, "0ns"},           {3600s, "3600s"},
    };
    for (const auto& [duration, text] : cases) {
        EXPECT_EQ(inf::format_duration(duration), text);
    }
}

// Whatever goes wrong before parsing is a read error, and the nested text tells whether opening or
// reading failed.
TEST(InstanceFileRead, UnreadableFilesAreReadFileErrors) {
    TempDir dir;
    auto missing = Icinga2InstanceFile::from_file(dir.path() / "missing.toml");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "could not read instance config file: failed to open file `" +
                                             (dir.path() / "missing.toml").string() + "`: No such file or directory");

    // 0xC3 announces a two-byte character, but 0x28 cannot be its second byte. The line is
    // otherwise well-formed TOML, so the encoding is what fails, and it is reported as a read
    // error and not as a parse error.
    const auto bad = dir.write("bad.toml", "url = '\xC3\x28'\n");
    auto not_utf8 = Icinga2InstanceFile::from_file(bad);
    ASSERT_FALSE(not_utf8);
    EXPECT_EQ(not_utf8.error().message(), "could not read instance config file: failed to read from file `" +
                                              bad.string() + "`: stream did not contain valid UTF-8");

    auto directory = Icinga2InstanceFile::from_file(dir.path());
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error().kind(), Icinga2InstanceFileError::Kind::ReadFile);
}

// The name is what stands before a final `.toml`, matched with case. Only that last part is
// removed, so `x.y.toml` gives "x.y". Nothing may be left empty: `.toml` alone is no instance,
// while `..toml` gives ".".
TEST(InstanceFileNames, ExtensionRule) {
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases = {
        {"prod.toml", "prod"},
        {"x.y.toml", "x.y"},
        {".hidden.toml", ".hidden"},
        {"..toml", "."},
        {".toml", std::nullopt},
        {"x.TOML", std::nullopt},
        {"README", std::nullopt},
        {"prod.toml.bak", std::nullopt},
        {"prod.tom", std::nullopt},
        {"prod.", std::nullopt},
        {"..", std::nullopt},
        {"b\xff.toml", "b\xEF\xBF\xBD"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(inf::instance_name_of(name), expected) << name;
    }
}

// Eleven files are written and seven are listed; the other four fail the name rule. `A.toml` and
// `a.toml` must be two files, so the temporary directory needs a file system that tells case
// apart.
TEST(InstanceFileDir, ListsTomlFilesSortedByName) {
    TempDir dir;
    // Valid in every file, so a name missing from the result was skipped for its name and not for
    // its content.
    const std::string body = "url='u'\nusername='a'\npassword='p'\n";
    for (const auto* name : {"b.toml", "A.toml", "a.toml", "x.y.toml", ".hidden.toml", ".toml", "x.TOML", "README",
                             "prod.toml.bak", "\xC3\xA9.toml", "Z.toml"}) {
        dir.write(name, body);
    }
    ::mkdir((dir.path() / "sub").c_str(), 0700);
    // `sub` lacks the extension and is passed over. A directory whose name does end in `.toml` is
    // treated differently and makes the listing fail.
    auto listed = Icinga2InstanceFile::load_dir(dir.path());
    ASSERT_TRUE(listed) << listed.error().message();
    std::vector<std::string> names;
    for (const auto& [name, file] : *listed) {
        names.push_back(name);
        EXPECT_EQ(file.url, "u");
    }
    // The order is by bytes, not by language: the dot (0x2E) comes before capitals, capitals
    // before small letters, and the accented letter last because it starts with 0xC3.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A", "Z", "a", "b", "x.y", "\xC3\xA9"}));
}

// Finding nothing is a success with an empty list, unlike a directory that does not exist.
TEST(InstanceFileDir, EmptyAndIrrelevantDirectoriesGiveNothing) {
    TempDir empty;
    auto none = Icinga2InstanceFile::load_dir(empty.path());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    TempDir other;
    other.write("README", "x");
    // The content would not parse, so success shows that files with other names are not parsed at
    // all.
    other.write("prod.toml.bak", "not toml at all = = =");
    auto skipped = Icinga2InstanceFile::load_dir(other.path());
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(skipped->empty());
}

// The result is either the complete list or an error; the valid `good.toml` does not come back
// when a neighbour fails.
TEST(InstanceFileDir, FailuresEndTheListing) {
    TempDir dir;
    dir.write("good.toml", "url='u'\nusername='a'\npassword='p'\n");
    ::mkdir((dir.path() / "lab.toml").c_str(), 0700);
    // `lab.toml` passes the name rule but is a directory, so reading it fails and the message has
    // to name it.
    auto sub = Icinga2InstanceFile::load_dir(dir.path());
    ASSERT_FALSE(sub);
    EXPECT_EQ(sub.error().kind(), Icinga2InstanceFileError::Kind::ReadFile);
    EXPECT_NE(sub.error().message().find((dir.path() / "lab.toml").string()), std::string::npos);

    TempDir broken;
    // A username without a password parses as TOML but breaks the authentication rule, and that
    // too is reported as a parse error with the file's path.
    broken.write("a.toml", "url='u'\nusername='a'\n");
    auto invalid = Icinga2InstanceFile::load_dir(broken.path());
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().message(),
              "could not parse instance config file " + (broken.path() / "a.toml").string() + ": " +
                  std::string(exactly_one));

    auto missing = Icinga2InstanceFile::load_dir(dir.path() / "nope");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "could not read instance config directory: failed to read directory `" +
                                             (dir.path() / "nope").string() + "`: No such file or directory");
}

TEST(InstanceFileDir, OnlyRegularFilesAreReadAndNothingWaits) {
    // A FIFO without a writer would hold an ordinary open forever; a device reads as whatever it yields, and
    // /dev/zero or a huge file without end. Each read runs in a child with a deadline, so a wait fails the test.
    struct Case {
        std::string_view name;
        bool (*make)(const std::filesystem::path&);
        std::string_view reason;
    };
    const Case cases[] = {
        {"fifo", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, "not a regular file"},
        {"device", [](const std::filesystem::path& p) { return ::symlink("/dev/null", p.c_str()) == 0; },
         "not a regular file"},
        {"endless device", [](const std::filesystem::path& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
         "not a regular file"},
        {"one byte past the ceiling",
         [](const std::filesystem::path& p) {
             return sparse_file(p, static_cast<off_t>(inf::max_instance_file_bytes) + 1);
         },
         "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("good.toml", "url='u'\nusername='a'\npassword='p'\n");
        const auto special = dir.path() / "lab.toml";
        ASSERT_TRUE(c.make(special));
        const std::string expected = "ReadFile: could not read instance config file: failed to read from file `" +
                                     special.string() + "`: " + std::string(c.reason);
        EXPECT_EQ(ostrel::test::in_child([&] { return failure_text(Icinga2InstanceFile::load_dir(dir.path())); }),
                  expected);
        EXPECT_EQ(ostrel::test::in_child([&] { return failure_text(Icinga2InstanceFile::from_file(special)); }),
                  expected);
    }
}

TEST(InstanceFileRead, AFileAtTheCeilingIsRead) {
    TempDir dir;
    std::string text = "url='u'\nusername='a'\npassword='p'\n#";
    text.append(inf::max_instance_file_bytes - text.size() - 1, 'x');
    text.push_back('\n');
    ASSERT_EQ(text.size(), inf::max_instance_file_bytes);
    auto file = Icinga2InstanceFile::from_file(dir.write("big.toml", text));
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(file->url, "u");
}

TEST(InstanceFileDir, NamesThatAreNotUtf8AreRefused) {
    // Shown with replacement characters both names would be "a\u{fffd}": one instance for two files.
    TempDir dir;
    const std::string body = "url='u'\nusername='a'\npassword='p'\n";
    dir.write("good.toml", body);
    const auto ff = dir.write("a\xff.toml", body);
    const auto fe = dir.write("a\xfe.toml", body);
    auto listed = Icinga2InstanceFile::load_dir(dir.path());
    ASSERT_FALSE(listed) << "listed " << listed->size() << " instances";
    EXPECT_EQ(listed.error().kind(), Icinga2InstanceFileError::Kind::ReadFile);
    const auto refused = [](const std::filesystem::path& p) {
        return "could not read instance config file: failed to open file `" + p.string() +
               "`: file name is not valid UTF-8";
    };
    const std::string message = listed.error().message();
    EXPECT_TRUE(message == refused(ff) || message == refused(fe)) << message;

    // Only names that would be instances are judged: other entries are skipped as before.
    TempDir other;
    other.write("good.toml", body);
    other.write("notes\xff.txt", "x");
    other.write("a.t\xffml", "x");
    auto kept = Icinga2InstanceFile::load_dir(other.path());
    ASSERT_TRUE(kept) << kept.error().message();
    ASSERT_EQ(kept->size(), 1U);
    EXPECT_EQ(kept->front().first, "good");
}

// The instance name comes from the link and the content from its target. `real.conf` is not listed
// itself because of its extension, which leaves exactly one entry.
TEST(InstanceFileDir, SymbolicLinksAreFollowed) {
    TempDir dir;
    const auto target = dir.write("real.conf", "url='linked'\nusername='a'\npassword='p'\n");
    std::filesystem::create_symlink(target, dir.path() / "link.toml");
    auto listed = Icinga2InstanceFile::load_dir(dir.path());
    ASSERT_TRUE(listed) << listed.error().message();
    ASSERT_EQ(listed->size(), 1U);
    EXPECT_EQ(listed->front().first, "link");
    EXPECT_EQ(listed->front().second.url, "linked");
}

}  // namespace
