// Texts from the book on screen: whatever bytes another program stored, the
// user sees them, with a replacement character where they are not UTF-8.
#include "ui_support/wx_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BookText, ShowsValidTextAsItIsAndEachBadByteAsAReplacementCharacter) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"", L""},
        {"財布 & 銀行", L"財布 & 銀行"},
        {"😀", L"😀"},  // beyond the basic plane
        {"a\xff"
         "b",
         L"a\uFFFDb"},                            // a byte no sequence starts with
        {"\xe8\xb2", L"\uFFFD\uFFFD"},            // a sequence cut short
        {"\xc0\xaf", L"\uFFFD\uFFFD"},            // an overlong slash
        {"\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"x\xe8\xb2\xa1y", L"x財y"},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},  // a NUL is kept
    };
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(to_wx(bytes).ToStdWstring(), shown);
    }
}

}  // namespace
