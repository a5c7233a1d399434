/*
 * Checks that Printable writes control bytes, bytes past ASCII and the text's own backslashes as
 * escapes, and cuts a text longer than maxBytes with "...".
 */
#include "TextUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtilTest, PrintableWritesOutWhatATextCannotShow) {
    const struct {
        std::string text;
        std::size_t maxBytes;
        const char* shown;
    } cases[] = {
        {"../gfs.grb", 100, "../gfs.grb"},
        {"gfs 1.grb", 100, "gfs 1.grb"},
        {"a\r\nb\tc", 100, "a\\x0D\\x0Ab\\x09c"},
        {"\x1b[2J\x7f", 100, "\\x1B[2J\\x7F"},
        {std::string("a\0b", 3), 100, "a\\x00b"},
        {"a\\x0D", 100, "a\\\\x0D"},  // a backslash of the text is doubled: no false escape
        {"\xe2\x80\xae" "bz2.exe", 100, "\\xE2\\x80\\xAEbz2.exe"},  // right-to-left override
        {"abcdef", 4, "abcd..."},
        {"abcd", 4, "abcd"},
        {"", 4, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Printable(c.text, c.maxBytes), c.shown) << c.text;
    // Without a limit given, 150 x's come back as the first 100 followed by "...".
    EXPECT_EQ(Printable(std::string(150, 'x')), std::string(100, 'x') + "...") << "100 by default";
}

}  // namespace
