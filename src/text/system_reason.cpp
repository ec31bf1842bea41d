/*
 * Maps an error number to a Japanese phrase, giving related codes one shared text and putting the
 * number into the text only for codes without a phrase of their own.
 */
#include "text/system_reason.h"

#include <cerrno>

std::string system_reason(int error_number) {
    switch (error_number) {
        case ENOENT:
        case ENOTDIR:
            return "フォルダが見つかりません";
        case EACCES:
        case EPERM:
            return "アクセスする権限がありません";
        case EROFS:
            return "読み取り専用のファイルシステムです";
        case ENOSPC:
        case EDQUOT:
            return "ディスクの空きが足りません";
        case EEXIST:
            return "同じ名前のファイルかフォルダがすでにあります";
        default:
            return "システムのエラーです（エラー番号 " + std::to_string(error_number) + "）";
    }
}
