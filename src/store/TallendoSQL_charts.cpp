// The charts' sums: read-only, no cache.
#include <SQLiteCpp/Exception.h>

#include "store/TallendoSQL.h"
#include "store/store_sql.h"

std::vector<MonthChange> TallendoSQL::read_month_changes(std::optional<int64_t> sisan_no) {
    std::vector<MonthChange> months;
    read_op("Items テーブルからの月別の合計の読み込みエラー", ErrorText::is_message, [&] {
        months.clear();
        store_sql::RawQuery q(DBCON, sisan_no ? store_sql::kSelectMonthChangesOfAsset
                                              : store_sql::kSelectMonthChanges);
        if (sisan_no) q.bind(1, *sisan_no);
        while (q.step()) {
            sqlite3_stmt* st = q.get();
            months.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                              sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 3)});
        }
    });
    return months;
}
