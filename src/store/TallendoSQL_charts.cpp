// The charts' sums: read-only, no cache.
#include <SQLiteCpp/Exception.h>

#include <algorithm>

#include "store/TallendoSQL.h"
#include "store/store_sql.h"

namespace {

void read_changes(store_sql::RawQuery& q, std::vector<MonthChange>& out) {
    while (q.step()) {
        sqlite3_stmt* st = q.get();
        out.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                       sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 3),
                       sqlite3_column_int64(st, 4)});
    }
}

// Takes the months of `gone` out of `months`, both in month order; a month
// left without entries is dropped.
void take_away(std::vector<MonthChange>& months, const std::vector<MonthChange>& gone) {
    auto at = months.begin();
    for (const MonthChange& g : gone) {
        at = std::find_if(at, months.end(),
                          [&](const MonthChange& m) { return m.Nen == g.Nen && m.Tuki == g.Tuki; });
        if (at == months.end()) return;
        at->plus = static_cast<int64_t>(static_cast<uint64_t>(at->plus) - g.plus);
        at->minus = static_cast<int64_t>(static_cast<uint64_t>(at->minus) - g.minus);
        at->entries -= g.entries;
    }
    months.erase(std::remove_if(months.begin(), months.end(),
                                [](const MonthChange& m) { return m.entries <= 0; }),
                 months.end());
}

}  // namespace

// Of every asset: the sums of every entry, less those of the assets that
// are not in the book (almost always none), which count in no balance.
std::vector<MonthChange> TallendoSQL::read_month_changes(std::optional<int64_t> sisan_no) {
    std::vector<MonthChange> months;
    read_op("Items テーブルからの月別の合計の読み込みエラー", ErrorText::is_message, [&] {
        months.clear();
        if (sisan_no) {
            store_sql::RawQuery q(DBCON, store_sql::kSelectMonthChangesOfAsset);
            q.bind(1, *sisan_no);
            read_changes(q, months);
            return;
        }
        store_sql::RawQuery all(DBCON, store_sql::kSelectMonthChanges);
        read_changes(all, months);
        store_sql::RawQuery missing(DBCON, store_sql::kSelectAssetsNotInBook);
        while (missing.step()) {
            store_sql::RawQuery of_asset(DBCON, store_sql::kSelectMonthChangesOfAsset);
            sqlite3_bind_value(of_asset.get(), 1, sqlite3_column_value(missing.get(), 0));
            std::vector<MonthChange> gone;
            read_changes(of_asset, gone);
            take_away(months, gone);
        }
    });
    return months;
}
