// URL texts for logs and messages: user information removed, everything else kept.
#include "ostrel/url.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Url, WithoutUserinfoRemovesOnlyTheCredentials) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"https://user:secret@icinga.example:5665/v1/events?queue=q#x", "https://icinga.example:5665/v1/events?queue=q#x"},
        {"https://user@icinga.example/", "https://icinga.example/"},
        {"https://:secret@icinga.example/", "https://icinga.example/"},
        // The password may hold "@" (percent-encoded or not): the host starts after the last one.
        {"https://user:p@ss@icinga.example/", "https://icinga.example/"},
        {"https://user:p%40ss@[::1]:5665", "https://[::1]:5665"},
        {"HTTP://u:p@h/a@b?c@d#e@f", "HTTP://h/a@b?c@d#e@f"},
        {"//u:p@h/x", "//h/x"},
        // A text that does not parse as a URL still loses its credentials.
        {"https://u:secret@bad host/", "https://bad host/"},
        // No authority, or no user information: unchanged.
        {"https://icinga.example:5665/", "https://icinga.example:5665/"},
        {"https://icinga.example/?user=a@b", "https://icinga.example/?user=a@b"},
        {"icinga.example.com:5665", "icinga.example.com:5665"},
        {"mailto:ops@example.com", "mailto:ops@example.com"},
        {"not a url @ all", "not a url @ all"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ostrel::url::without_userinfo(c.text), c.shown) << c.text;
    }
}

}  // namespace
