#include "workbook/messages.h"

#include <cerrno>
#include <cstring>

#include "workbook/workbook.h"

namespace workbook_detail {

std::string display_name(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string reason_for(int error_number) {
    switch (error_number) {
        case EACCES:
        case EPERM:
        case EROFS:
            return "ファイルかフォルダが読み取り専用です";
        case ENOSPC:
        case EDQUOT:
            return "ディスクの空きが足りません";
        case EFBIG:
            return "ファイルが大きすぎます";
        case ENOENT:
        case ENOTDIR:
            return "フォルダがありません";
        default:
            return std::strerror(error_number);
    }
}

void fail_not_workbook(const std::string& name) {
    throw WorkbookError(name + " は Excel のブック（.xlsx）ではありません。");
}

void fail_unreadable(const std::string& name, int error_number) {
    throw WorkbookError(name + " を読み込めませんでした（" + reason_for(error_number) + "）。");
}

}  // namespace workbook_detail
