// Instance directory candidates, directory choice, loading and selection by name.
#include "trelm_quorvix/config/instances.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "temp_dir.hpp"

namespace {

namespace cfg = trelm_quorvix::config;
using trelm_quorvix::error::Error;
using ostrel::testing::TempDir;
using Paths = std::vector<std::filesystem::path>;

// The user's directory comes first and the one under /etc last, so a user's own instances are
// found before the system's.
TEST(DefaultDirs, BasesFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string, std::less<>> env;
        Paths expected;
    };
    // An empty XDG_CONFIG_HOME counts as unset and HOME is used. An empty HOME is still used and
    // gives the relative .config path. With XDG_CONFIG_HOME empty and HOME unset, the user's
    // candidate is left out. A relative XDG_CONFIG_HOME is kept as it is, and /x/ does not lead to
    // a double slash.
    const std::vector<Case> cases = {
        {{{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/home/u"}},
         {"/x/trelm-velnorra/instances", "/etc/trelm-quorvix/instances"}},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}},
         {"/home/u/.config/trelm-velnorra/instances", "/etc/trelm-quorvix/instances"}},
        {{{"HOME", "/home/u"}}, {"/home/u/.config/trelm-velnorra/instances", "/etc/trelm-quorvix/instances"}},
        {{{"XDG_CONFIG_HOME", "/x/"}}, {"/x/trelm-velnorra/instances", "/etc/trelm-quorvix/instances"}},
        {{{"XDG_CONFIG_HOME", "rel"}}, {"rel/trelm-velnorra/instances", "/etc/trelm-quorvix/instances"}},
        {{{"HOME", ""}}, {".config/trelm-velnorra/instances", "/etc/trelm-quorvix/instances"}},
        {{{"XDG_CONFIG_HOME", ""}}, {"/etc/trelm-quorvix/instances"}},
        {{}, {"/etc/trelm-quorvix/instances"}},
    };
    for (const auto& c : cases) {
        // The variables come from the row's map, so the result does not depend on the environment
        // the tests run in.
        const Paths dirs = cfg::default_dirs(cfg::fixed_environment(c.env));
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(dirs.size(), c.expected.size());
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            // Compares the raw text. Path equality works on elements and would accept /x//y for
            // /x/y, hiding a doubled slash.
            EXPECT_EQ(dirs[i].native(), c.expected[i].native());
        }
    }
}

// A directory the user names is returned even if it does not exist, and no candidate is needed.
// Its absence comes to light when the instances are loaded.
TEST(InstancesDir, GivenDirectoryIsTakenUnchecked) {
    auto dir = cfg::instances_dir(std::filesystem::path("/no/such/dir"), Paths{});
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, "/no/such/dir");
}

TEST(InstancesDir, FirstCandidateThatIsADirectory) {
    TempDir tmp;
    const auto file = tmp.write("plain", "x");
    const auto real = tmp.path() / "real";
    ::mkdir(real.c_str(), 0700);
    const auto link = tmp.path() / "link";
    std::filesystem::create_directory_symlink(real, link);
    const auto missing = tmp.path() / "missing";

    // Missing paths and plain files are passed over. The link stands before its own target, so the
    // result shows that the first match wins and that links are not resolved.
    auto chosen = cfg::instances_dir(std::nullopt, Paths{missing, file, link, real});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, link) << "a link to a directory is returned as the link";

    // When no candidate fits, the message lists the ones tried, in their order.
    auto none = cfg::instances_dir(std::nullopt, Paths{missing, file});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "no Icinga instance config directory found (tried " + missing.string() + ", " +
                                          file.string() + "); use --config-dir or TRELM_QUORVIX_CONFIG_DIR");

    // The byte FF is not valid UTF-8. The message replaces it with U+FFFD, whose bytes are EF BF
    // BD, so the text stays valid.
    auto lossy = cfg::instances_dir(std::nullopt, Paths{"/nope/\xff"});
    ASSERT_FALSE(lossy);
    EXPECT_EQ(lossy.error().message(), "no Icinga instance config directory found (tried /nope/\xEF\xBF\xBD); use "
                                       "--config-dir or TRELM_QUORVIX_CONFIG_DIR");
}

TEST(LoadInstances, NamesInOrderAndErrorsWrapped) {
    TempDir tmp;
    tmp.write("test.toml", "url='https://t'\nusername='a'\npassword='p'\n");
    tmp.write("prod.toml", "url='https://p'\nclient_certificate='c'\nclient_key='k'\n");
    auto loaded = cfg::load_instances(tmp.path());
    ASSERT_TRUE(loaded) << loaded.error().message();
    ASSERT_EQ(loaded->size(), 2U);
    // The name is the file name without .toml, and the list is sorted: prod comes before test
    // although test.toml was written first.
    EXPECT_EQ((*loaded)[0].name, "prod");
    EXPECT_EQ((*loaded)[0].file.url, "https://p");
    EXPECT_EQ((*loaded)[1].name, "test");

    TempDir other;
    // A file without the .toml ending is no instance, so this directory counts as empty. That is
    // an error of its own, different from the one for a directory that cannot be read.
    other.write("notes.txt", "x");
    auto empty = cfg::load_instances(other.path());
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message(), "no Icinga instances configured in " + other.path().string());

    auto missing = cfg::load_instances(other.path() / "gone");
    ASSERT_FALSE(missing);
    ASSERT_TRUE(missing.error().is<Error::InstanceConfig>());
    EXPECT_EQ(missing.error().message(), "instance config error: could not read instance config directory: failed to "
                                         "read directory `" +
                                             (other.path() / "gone").string() + "`: No such file or directory");

    // This file has a URL but no credentials. It makes the whole load fail although prod.toml and
    // test.toml beside it are still valid.
    tmp.write("bad.toml", "url='u'\n");
    auto bad = cfg::load_instances(tmp.path());
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().message().starts_with("instance config error: could not parse instance config file "));
}

TEST(LoadInstances, FileNamesThatAreNotUtf8NameNoInstance) {
    // Both names would be the instance "a\u{fffd}" with the invalid bytes replaced; the message shows the name of
    // the refused file with those bytes escaped.
    TempDir tmp;
    const std::string body = "url='https://t'\nusername='a'\npassword='p'\n";
    tmp.write("a\xff.toml", body);
    tmp.write("a\xfe.toml", body);
    tmp.write("good.toml", body);
    auto loaded = cfg::load_instances(tmp.path());
    ASSERT_FALSE(loaded) << loaded->size() << " instances, the first named " << loaded->front().name;
    ASSERT_TRUE(loaded.error().is<Error::InstanceConfig>());
    const auto shown = [&](std::string_view escaped) {
        return "instance config error: could not read instance config file: failed to open file `" +
               tmp.path().string() + "/" + std::string(escaped) + "`: file name is not valid UTF-8";
    };
    const std::string message = loaded.error().message();
    EXPECT_TRUE(message == shown("a\\x{ff}.toml") || message == shown("a\\x{fe}.toml")) << message;
}

// Puts the name into the URL as well, so a test can tell that a chosen instance came with its own
// file. Names must therefore fit into a quoted TOML string.
std::vector<cfg::Instance> instances(std::initializer_list<std::string_view> names) {
    std::vector<cfg::Instance> out;
    for (const auto name : names) {
        auto file = ostrel::config::instance_file::Icinga2InstanceFile::from_toml(
            fmt::format("url='https://{}'\nusername='a'\npassword='p'\n", name));
        out.push_back(cfg::Instance{std::string(name), std::move(*file)});
    }
    return out;
}

TEST(SelectInstance, ExactThenUniquePart) {
    const auto all = instances({"prod", "prod-eu", "test"});
    struct Case {
        std::string_view selection;
        std::string_view result;  // the chosen name, or the message
    };
    // An exact name wins even if it is also part of another, so "prod" is not ambiguous while
    // "pro" is. The empty text is part of all three names. Case counts, * has no special meaning,
    // spaces are not trimmed, and quotes inside the selection are escaped in the message.
    const std::vector<Case> cases = {
        {"prod", "prod"},
        {"eu", "prod-eu"},
        {"tes", "test"},
        {"pro", "\"pro\" matches several Icinga instances: prod, prod-eu"},
        {"Prod", "no Icinga instance matches \"Prod\" (known: prod, prod-eu, test)"},
        {"", "\"\" matches several Icinga instances: prod, prod-eu, test"},
        {"p*", "no Icinga instance matches \"p*\" (known: prod, prod-eu, test)"},
        {" prod", "no Icinga instance matches \" prod\" (known: prod, prod-eu, test)"},
        {"a\"b", "no Icinga instance matches \"a\\\"b\" (known: prod, prod-eu, test)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        auto chosen = cfg::select_instance(all, c.selection);
        if (chosen) {
            EXPECT_EQ(chosen->name, c.result);
            EXPECT_EQ(chosen->file.url, "https://" + std::string(c.result));
        } else {
            // In these rows the result column holds the full message instead of a name.
            EXPECT_EQ(chosen.error().message(), c.result);
        }
    }
    // Several matches and no match are separate error kinds, so callers can tell them apart
    // without reading the text.
    EXPECT_TRUE(cfg::select_instance(all, "pro").error().is<Error::AmbiguousInstance>());
    EXPECT_TRUE(cfg::select_instance(all, "x").error().is<Error::UnknownInstance>());
}

TEST(SelectInstance, SingleInstanceAndEmptySelection) {
    const auto one = instances({"only"});
    // The empty text matches the one name there is, which makes it unique. With several instances
    // the same selection is ambiguous.
    auto chosen = cfg::select_instance(one, "");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, "only");

    // With no instances at all the error is the usual one for an unknown name, with an empty list
    // of known names.
    auto none = cfg::select_instance({}, "x");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "no Icinga instance matches \"x\" (known: )");
}

}  // namespace
