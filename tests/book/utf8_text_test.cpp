// Texts from the book on screen: whatever bytes another program stored, the
// user sees them, with a replacement character where they are not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "text/text_rules.h"

namespace {

TEST(BookText, ShowsValidTextAsItIsAndEachBadByteAsAReplacementCharacter) {
    const std::pair<std::string, std::u32string> cases[] = {
        {"", U""},
        {"財布 & 銀行", U"財布 & 銀行"},
        {"😀", U"😀"},  // beyond the basic plane
        {"a\xff"
         "b",
         U"a\uFFFDb"},                            // a byte no sequence starts with
        {"\xe8\xb2", U"\uFFFD\uFFFD"},            // a sequence cut short
        {"\xc0\xaf", U"\uFFFD\uFFFD"},            // an overlong slash
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"x\xe8\xb2\xa1y", U"x財y"},
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},  // a NUL is kept
    };
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(decode_utf8(bytes), shown);
    }
}

}  // namespace
