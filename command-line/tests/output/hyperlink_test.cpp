// Hyperlink detection from the environment, and the OSC 8 cell text.
#include "trelm_quorvix/output/hyperlink.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using trelm_quorvix::output::detect_hyperlinks;

// Checks the rule that decides from environment variables and a terminal flag whether links are
// written, and the escape text of a link. Cases bring their own map behind a lookup function, so
// the environment of the test process plays no part.
TEST(Hyperlinks, DetectionRules) {
    struct Case {
        std::map<std::string, std::string> env;
        bool terminal;
        bool expected;
    };
    // FORCE_HYPERLINK overrides the rest when set: "0", even with blanks around it, turns links
    // off on a capable terminal, and an empty value turns them on without one. Otherwise a
    // terminal is required.
    const Case cases[] = {
        {{}, true, false},
        {{{"FORCE_HYPERLINK", "1"}}, false, true},
        {{{"FORCE_HYPERLINK", " 0 "}}, true, false},
        {{{"FORCE_HYPERLINK", ""}}, false, true},
        {{{"FORCE_HYPERLINK", "0"}, {"TERM", "xterm-kitty"}}, true, false},
        {{{"TERM", "xterm-kitty"}}, false, false},
        {{{"TERM", "xterm-kitty"}}, true, true},
        {{{"TERM", "xterm-256color"}}, true, false},
        {{{"VTE_VERSION", "6003"}}, true, true},
        {{{"VTE_VERSION", "4205"}}, true, false},
        {{{"VTE_VERSION", "x"}}, true, false},
        {{{"TERM_PROGRAM", "iTerm.app"}}, true, true},
        {{{"WT_SESSION", "abc"}}, true, true},
    };
    for (const Case& c : cases) {
        const auto env = [&](std::string_view name) -> std::optional<std::string> {
            const auto it = c.env.find(std::string(name));
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        // The failure text shows just the first variable, and an empty map has none to show.
        EXPECT_EQ(detect_hyperlinks(env, c.terminal), c.expected)
            << (c.env.empty() ? "" : c.env.begin()->first + "=" + c.env.begin()->second);
    }
}

TEST(Hyperlinks, CellWithoutLinkIsTheLabel) {
    EXPECT_EQ(trelm_quorvix::output::linked_cell("web01", std::nullopt), "web01");
    // The closing sequence is the opening one with an empty address.
    EXPECT_EQ(trelm_quorvix::output::hyperlink("web01", "https://w/h"), "\x1b]8;;https://w/h\x1b\\web01\x1b]8;;\x1b\\");
}

}  // namespace
