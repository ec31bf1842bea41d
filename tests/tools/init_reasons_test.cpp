// Why tallendo-init could not make a book, in Japanese whatever messages the
// system has installed: the usual reasons in words, any other with its number.
#include "init_reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct ReasonCase {
    int error_number;
    std::string reason;
};

TEST(InitReasons, EachErrorNumberHasItsJapaneseReason) {
    const ReasonCase cases[] = {
        {ENOENT, "フォルダが見つかりません"},
        {ENOTDIR, "フォルダが見つかりません"},
        {EACCES, "アクセスする権限がありません"},
        {EPERM, "アクセスする権限がありません"},
        {EROFS, "読み取り専用のファイルシステムです"},
        {ENOSPC, "ディスクの空きが足りません"},
        {EDQUOT, "ディスクの空きが足りません"},
        {EEXIST, "同じ名前のファイルかフォルダがすでにあります"},
        {EIO, "システムのエラーです（エラー番号 " + std::to_string(EIO) + "）"},
        {ENAMETOOLONG, "システムのエラーです（エラー番号 " + std::to_string(ENAMETOOLONG) + "）"},
    };
    for (const ReasonCase& c : cases) {
        EXPECT_EQ(init_reason(c.error_number), c.reason) << "errno " << c.error_number;
    }
}

}  // namespace
