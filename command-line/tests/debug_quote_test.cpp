// Debug quoting: quotes, backslashes, control and invisible characters, and bytes that are not UTF-8.
#include "trelm_quorvix/debug_quote.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DebugQuote, EscapesWhatCouldMisleadAndKeepsTheRest) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"it's", "\"it's\""},
        {"\t\r\n", "\"\\t\\r\\n\""},
        {std::string("nul\0end", 7), "\"nul\\0end\""},
        {"\x1b[31mred", "\"\\u{1b}[31mred\""},
        {"\x7f", "\"\\u{7f}\""},
        {"\xC2\x85", "\"\\u{85}\""},
        {"gr\xC3\xBC\xC3\x9F", "\"gr\xC3\xBC\xC3\x9F\""},
        {"\xE2\x80\xAE" "evil", "\"\\u{202e}evil\""},
        {"zero\xE2\x80\x8Bwidth", "\"zero\\u{200b}width\""},
        {"\xEF\xBB\xBF" "bom", "\"\\u{feff}bom\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"bad\xFF", "\"bad\\x{ff}\""},
        {"\xC3", "\"\\x{c3}\""},
        {"\xED\xA0\x80", "\"\\x{ed}\\x{a0}\\x{80}\""},
        {"\xC0\xAF", "\"\\x{c0}\\x{af}\""},
        {"\xE2\x82x", "\"\\x{e2}\\x{82}x\""},
        {"\xF4\x90\x80\x80", "\"\\x{f4}\\x{90}\\x{80}\\x{80}\""},
    };
    for (const auto& [input, quoted] : cases) {
        EXPECT_EQ(trelm_quorvix::debug_quote(input), quoted);
    }
}

}  // namespace
