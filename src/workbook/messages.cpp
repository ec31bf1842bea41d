/*
 * Turns paths and errno values into the Japanese messages shown to the user. The fail functions
 * build a full sentence around a name the caller has already shortened, and leave by throwing
 * WorkbookError.
 */
#include "workbook/messages.h"

#include <cerrno>

#include "workbook/workbook.h"

namespace workbook_detail {

std::string display_name(const std::string& path) {
    // "/home/a/b.xlsx" gives "b.xlsx"; a path that ends in a slash gives an empty name.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// The system's own texts are English: each reason the user may meet is
// given in the program's words instead.
struct Reason {
    int error_number;
    const char* text;
};

// Searched from the top by reason_for. Errors that mean the same to the user share one text, so
// the order matters only if a number is listed twice.
constexpr Reason kReasons[] = {
    {EACCES, "ファイルかフォルダが読み取り専用です"},
    {EPERM, "ファイルかフォルダが読み取り専用です"},
    {EROFS, "ファイルかフォルダが読み取り専用です"},
    {ENOSPC, "ディスクの空きが足りません"},
    {EDQUOT, "ディスクの空きが足りません"},
    {EFBIG, "ファイルが大きすぎます"},
    {EOVERFLOW, "ファイルが大きすぎます"},
    {ENOENT, "フォルダがありません"},
    {ENOTDIR, "フォルダがありません"},
    {EISDIR, "同じ名前のフォルダがあります"},
    {ELOOP, "シンボリックリンクが循環しています"},
    {ENAMETOOLONG, "ファイル名が長すぎます"},
    {EIO, "ディスクの読み書きに失敗しました"},
    {ENOMEM, "メモリが足りません"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "開いているファイルが多すぎます"},
    {EBUSY, "ファイルがほかのプログラムで使われています"},
    {ETXTBSY, "ファイルがほかのプログラムで使われています"},
    {EEXIST, "同じ名前のファイルがすでにあります"},
    {ENXIO, "ドライブが見つかりません"},
    {ENODEV, "ドライブが見つかりません"},
    {ESTALE, "ネットワーク上のファイルに届きません"},
    {ETIMEDOUT, "ネットワーク上のファイルに届きません"},
    {ENOTCONN, "ネットワーク上のファイルに届きません"},
};

}  // namespace

std::string reason_for(int error_number) {
    for (const Reason& reason : kReasons) {
        if (reason.error_number == error_number) return reason.text;
    }
    // An error not in the table still shows its number, so it can be looked up.
    return "エラー番号 " + std::to_string(error_number);
}

void fail_not_workbook(const std::string& name) {
    throw WorkbookError(name + " は Excel のブック（.xlsx）ではありません。");
}

// The 64 MB in the text is kMaxInflatedBytes written out by hand: change both together.
void fail_too_large(const std::string& name) {
    throw WorkbookError(name +
                        " を読み込めませんでした（ブックの中に、展開すると 64 MB "
                        "を超える部分があります）。");
}

void fail_unreadable(const std::string& name, int error_number) {
    throw WorkbookError(name + " を読み込めませんでした（" + reason_for(error_number) + "）。");
}

}  // namespace workbook_detail
