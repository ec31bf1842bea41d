// The yearly report's sums: read-only, no cache.
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include "store/TallendoSQL.h"
#include "store/store_sql.h"

// Lists the years found in Items and, for one year, collects its rows of sums in two lists: first
// for kind_sisyutu, second for kind_syuunyuu.
std::vector<int64_t> TallendoSQL::read_nen_from_items() {
    std::vector<int64_t> years;
    read_op("Items テーブルからのNen 読み込みエラー", ErrorText::is_message, [&] {
        SQLite::Statement q(DBCON, store_sql::kSelectYears);
        while (q.executeStep()) years.push_back(q.getColumn(0).getInt64());
    });
    return years;
}

std::pair<std::vector<YearSums>, std::vector<YearSums>> TallendoSQL::read_items_sum_kingaku_of_nen(
    const std::string& nen_s) {
    std::pair<std::vector<YearSums>, std::vector<YearSums>> lists;
    int64_t nen = 0;
    try {
        // Text without a leading number, or a number beyond long long, throws and gives two empty
        // lists.
        nen = std::stoll(nen_s);
    } catch (const std::exception&) {
        return lists;  // not a year: no entries
    }
    read_op("sql error in read_item", ErrorText::is_message, [&] {
        SQLite::Statement q(DBCON, store_sql::kSelectYearSums);
        for (int64_t kind : {kind_sisyutu, kind_syuunyuu}) {
            auto& out = kind == kind_sisyutu ? lists.first : lists.second;
            // The second kind reuses the statement, and SQLite refuses new bindings until a
            // stepped statement is reset.
            q.reset();
            q.bind(1, nen);
            q.bind(2, kind);
            while (q.executeStep()) {
                YearSums row;
                for (int c = 0; c < 14; ++c) {
                    // A NULL leaves row[c] as YearSums initialised it.
                    if (!q.getColumn(c).isNull()) row[c] = q.getColumn(c).getInt64();
                }
                out.push_back(row);
            }
        }
    });
    return lists;
}
